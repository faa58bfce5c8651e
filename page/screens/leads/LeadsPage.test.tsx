import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { renderAt, storageSnapshot, storeList, writtenScript } from '../../app/testing/renderRoute';
import { catalogueForKind, moduleListFromJson, moduleListToJson } from '../../model';
import { limitStorage, storedLength } from '../../shell/testing/storageQuota';
import { loadDragBoard } from '../reorder';
import { storageRefusedText } from './texts';

// The board's chunk is fetched on demand; here it is fetched once ahead, so that no test waits on
// its first transform.
beforeAll(async () => {
  await loadDragBoard();
});
afterEach(() => {
  vi.restoreAllMocks();
});

const curso = catalogueForKind('curso')!;

/** The module bars, in list order. */
const bars = () => screen.getAllByRole('button').filter((b) => b.hasAttribute('aria-expanded'));

/** The open panel body of module `slot`. */
function panel(slot: number) {
  const content = document.getElementById(bars()[slot].getAttribute('aria-controls')!)!;
  return within(content);
}

function openKind(kind: 'curso' | 'noticias' = 'curso') {
  localStorage.setItem('selectedItem', kind);
  return renderAt('/leads');
}

const advance = () => screen.getByText('Avançar');

describe('module editor', () => {
  it('a kind chosen afresh shows its seven panels closed, nothing ticked and "Avançar" disabled', async () => {
    const user = userEvent.setup();
    openKind();
    expect(bars().map((b) => b.textContent)).toEqual(curso.map((m) => m.title));
    expect(bars().every((b) => b.getAttribute('aria-expanded') === 'false')).toBe(true);
    expect(screen.queryByRole('checkbox')).toBeNull();
    expect(advance().tagName).toBe('BUTTON');
    expect((advance() as HTMLButtonElement).disabled).toBe(true);
    expect(bars()[2].className.split(' ')).toContain('bg-orange-500');

    for (const bar of bars()) await user.click(bar);
    const boxes = screen.getAllByRole('checkbox');
    expect(boxes).toHaveLength(curso.reduce((n, m) => n + m.options.length, 0));
    expect(boxes.every((b) => b.getAttribute('aria-checked') === 'false')).toBe(true);
    expect(screen.getAllByText('Palavras chave')).toHaveLength(7);
    expect(document.querySelectorAll('.rounded-full.text-\\[12px\\]')).toHaveLength(0);
    // Every box has an identity of its own, named by its own label.
    const ids = boxes.map((b) => b.id);
    expect(new Set(ids).size).toBe(ids.length);
    for (const box of boxes) expect(document.querySelector(`label[for="${box.id}"]`)!.textContent).not.toBe('');
    expect(screen.getAllByRole('textbox').map((t) => t.getAttribute('rows'))).toEqual(Array(7).fill('8'));
  });

  it('drafts of a single blank enable "Avançar"; emptying one disables it again', async () => {
    const user = userEvent.setup();
    openKind();
    for (const bar of bars()) await user.click(bar);
    const drafts = screen.getAllByRole('textbox');
    for (const draft of drafts.slice(0, 6)) await user.type(draft, ' ');
    expect(advance().tagName).toBe('BUTTON');
    fireEvent.change(drafts[6], { target: { value: '\n' } });
    expect(advance().tagName).toBe('A');
    expect(advance().getAttribute('href')).toBe('/reorder');
    await user.clear(drafts[3]);
    expect((advance() as HTMLButtonElement).disabled).toBe(true);
  });

  it('shows the keywords of the ticked options in option order, an option without keywords adding none', async () => {
    const user = userEvent.setup();
    openKind();
    await user.click(bars()[0]);
    const pills = () => [...document.querySelectorAll('.rounded-full.text-\\[12px\\]')].map((p) => p.textContent);
    const [superior, , posGraduacao] = curso[0].options;
    await user.click(panel(0).getByLabelText('Pós-Graduação'));
    await user.click(panel(0).getByLabelText('Superior'));
    expect(pills()).toEqual([...superior.keywords, ...posGraduacao.keywords]);
    await user.click(panel(0).getByLabelText('Outros'));
    expect(pills()).toEqual([...superior.keywords, ...posGraduacao.keywords]);
    await user.click(panel(0).getByLabelText('Superior'));
    expect(pills()).toEqual([...posGraduacao.keywords]);
    expect(panel(0).getByText('Palavras chave')).toBeTruthy();
  });

  it('"Outros" in two open panels ticks the option of its own panel only', async () => {
    const user = userEvent.setup();
    openKind();
    await user.click(bars()[0]);
    await user.click(bars()[4]);
    await user.click(panel(4).getByText('Outros'));
    expect(panel(4).getByRole('checkbox', { name: 'Outros' }).getAttribute('aria-checked')).toBe('true');
    expect(panel(0).getByRole('checkbox', { name: 'Outros' }).getAttribute('aria-checked')).toBe('false');
  });

  it('closing and reopening a panel keeps its ticks and its draft', async () => {
    const user = userEvent.setup();
    openKind();
    await user.click(bars()[1]);
    await user.click(panel(1).getByLabelText('Servidores'));
    await user.type(panel(1).getByRole('textbox'), 'Para os <servidores> & "alunos"');
    await user.click(bars()[1]);
    expect(screen.queryByRole('textbox')).toBeNull();
    await user.click(bars()[1]);
    expect(panel(1).getByRole('checkbox', { name: 'Servidores' }).getAttribute('aria-checked')).toBe('true');
    expect((panel(1).getByRole('textbox') as HTMLTextAreaElement).value).toBe('Para os <servidores> & "alunos"');
  });

  it('ticks and closed panels between keystrokes keep every draft typed, on screen and in the stored list', async () => {
    const user = userEvent.setup();
    openKind();
    for (const bar of bars()) await user.click(bar);
    const boxes = () => screen.getAllByRole('textbox') as HTMLTextAreaElement[];
    for (const [slot, box] of boxes().entries()) await user.type(box, `rascunho ${slot}`);
    await user.click(panel(1).getByLabelText('Servidores'));
    await user.type(boxes()[1], ' e mais');
    await user.click(bars()[0]); // closed: its box goes
    await user.click(panel(2).getByLabelText('Externo'));
    await user.click(bars()[0]); // opened again: a new box
    await user.type(boxes()[0], '!');

    const typed = curso.map((_, slot) => `rascunho ${slot}` + (slot === 0 ? '!' : slot === 1 ? ' e mais' : ''));
    expect(boxes().map((box) => box.value)).toEqual(typed);
    await user.click(advance());
    const stored = moduleListFromJson(localStorage.getItem('leadsData')!)!;
    expect(stored.map((m) => m.sketch)).toEqual(typed);
    expect(stored[1].options.find((o) => o.title === 'Servidores')?.selected).toBe(true);
    expect(stored[2].options.find((o) => o.title === 'Externo')?.selected).toBe(true);
  });

  it('"Avançar" removes "finalOrder" and stores the edited list before the board opens on it', async () => {
    const user = userEvent.setup();
    localStorage.setItem('finalOrder', 'an earlier order');
    const router = openKind();
    for (const bar of bars()) await user.click(bar);
    await user.click(panel(2).getByLabelText('Externo'));
    const drafts = screen.getAllByRole('textbox');
    for (const [slot, draft] of drafts.entries()) fireEvent.change(draft, { target: { value: `texto ${slot}` } });

    const calls: string[] = [];
    const realRemove = Storage.prototype.removeItem;
    const realSet = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'removeItem').mockImplementation(function (this: Storage, key) {
      calls.push(`remove ${key} on ${router.state.location.pathname}`);
      realRemove.call(this, key);
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, text) {
      calls.push(`write ${key} on ${router.state.location.pathname}`);
      realSet.call(this, key, text);
    });
    fireEvent.click(advance(), { button: 0 });

    expect(calls).toEqual(['remove finalOrder on /leads', 'write leadsData on /leads']);
    expect(router.state.location.pathname).toBe('/reorder');
    const expected = curso.map((m, slot) => ({
      ...m,
      sketch: `texto ${slot}`,
      options: slot === 2 ? m.options.map((o, i) => (i === 3 ? { ...o, selected: true } : o)) : m.options,
    }));
    expect(storageSnapshot()).toEqual({ selectedItem: 'curso', leadsData: moduleListToJson(expected) });
    expect(await screen.findByText('texto 0')).toBeTruthy(); // the board shows the drafts
  });

  it('never changes the catalogue: the same kind chosen again shows nothing ticked and no draft', async () => {
    const user = userEvent.setup();
    const before = JSON.stringify(curso);
    openKind();
    for (const bar of bars()) await user.click(bar);
    for (const box of screen.getAllByRole('checkbox')) await user.click(box);
    for (const draft of screen.getAllByRole('textbox')) fireEvent.change(draft, { target: { value: 'x' } });
    fireEvent.click(advance(), { button: 0 });
    expect(JSON.stringify(curso)).toBe(before);

    fireEvent.click(screen.getByRole('link', { name: 'voltar' }), { button: 0 }); // board → editor
    fireEvent.click(screen.getByRole('link', { name: 'voltar' }), { button: 0 }); // editor → "/"
    fireEvent.click(screen.getByRole('link', { name: 'Curso' }), { button: 0 });
    for (const bar of bars()) await user.click(bar);
    expect(screen.getAllByRole('checkbox').every((b) => b.getAttribute('aria-checked') === 'false')).toBe(true);
    expect(screen.getAllByRole('textbox').every((t) => (t as HTMLTextAreaElement).value === '')).toBe(true);
    expect(JSON.stringify(curso)).toBe(before);
  });

  it('takes "leadsData" before the chosen kind, ticks and drafts included', async () => {
    const user = userEvent.setup();
    const saved = writtenScript('noticias').map((m, slot) =>
      slot === 3 ? { ...m, options: m.options.map((o, i) => ({ ...o, selected: i === 1 })) } : m,
    );
    storeList('leadsData', saved);
    openKind('curso');
    expect(bars().map((b) => b.textContent)).toEqual(saved.map((m) => m.title));
    expect(advance().tagName).toBe('A');
    await user.click(bars()[3]);
    expect(panel(3).getByRole('checkbox', { name: 'Orvalis' }).getAttribute('aria-checked')).toBe('true');
    expect((panel(3).getByRole('textbox') as HTMLTextAreaElement).value).toBe('rascunho 3');
    expect(moduleListFromJson(localStorage.getItem('leadsData'))).toEqual(saved);
  });

  it('with no list stored the module area stays empty and "Avançar" disabled', () => {
    localStorage.setItem('selectedItem', 'Curso');
    renderAt('/leads');
    expect(document.querySelector('main')!.childElementCount).toBe(0);
    expect((advance() as HTMLButtonElement).disabled).toBe(true);
  });

  it('"Avançar" past the storage limit stays on the editor with every draft and tick, says so, and removes nothing', async () => {
    const user = userEvent.setup();
    storeList('leadsData', writtenScript('curso'));
    localStorage.setItem('finalOrder', 'an earlier order');
    const router = renderAt('/leads');
    const before = storageSnapshot();
    const refused = limitStorage(storedLength() + 100);
    vi.spyOn(console, 'error').mockImplementation(() => {});

    await user.click(bars()[1]);
    await user.click(panel(1).getAllByRole('checkbox')[0]);
    const long = 'endereço '.repeat(50);
    fireEvent.change(panel(1).getByRole('textbox'), { target: { value: long } });
    expect(fireEvent.click(advance(), { button: 0 })).toBe(false);

    expect(refused).toEqual(['leadsData']);
    expect(router.state.location.pathname).toBe('/leads');
    expect(screen.getByRole('alert').textContent).toBe(storageRefusedText);
    expect(storageSnapshot()).toEqual(before); // "finalOrder" is back
    expect((panel(1).getByRole('textbox') as HTMLTextAreaElement).value).toBe(long);
    expect(panel(1).getAllByRole('checkbox')[0].getAttribute('aria-checked')).toBe('true');

    // Shortened, the drafts fit.
    fireEvent.change(panel(1).getByRole('textbox'), { target: { value: 'curto' } });
    fireEvent.click(advance(), { button: 0 });
    expect(router.state.location.pathname).toBe('/reorder');
    const stored = moduleListFromJson(localStorage.getItem('leadsData'))!;
    expect(stored[1].sketch).toBe('curto');
    expect(stored[1].options[0].selected).toBe(true);
    expect(localStorage.getItem('finalOrder')).toBeNull();
  });
});
