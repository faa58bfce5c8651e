import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { renderAt, storageSnapshot, storeList, writtenScript } from '../../app/testing/renderRoute';
import { moduleListFromJson, type ModuleList } from '../../model';
import { limitStorage, storedLength } from '../../shell/testing/storageQuota';
import { loadDragBoard } from './loadDragBoard';
import { storageRefusedText } from './texts';

// The drag list measures the page: give the three drop areas and their cards a board's layout,
// and the document the main window's size.
const columnKeys = ['introducao', 'desenvolvimento', 'conclusao'];
function boardLayout(this: Element): DOMRect {
  const rect = (x: number, y: number, width: number, height: number) =>
    ({ x, y, width, height, top: y, left: x, right: x + width, bottom: y + height, toJSON() {} }) as DOMRect;
  const drop = this.getAttribute('data-rfd-droppable-id');
  if (drop) return rect(columnKeys.indexOf(drop) * 400, 100, 380, 600);
  if (this.hasAttribute('data-rfd-draggable-id')) {
    const column = this.closest('[data-rfd-droppable-id]')!;
    const index = [...column.querySelectorAll(':scope > [data-rfd-draggable-id]')].indexOf(this);
    return rect(
      columnKeys.indexOf(column.getAttribute('data-rfd-droppable-id')!) * 400 + 10,
      110 + index * 60,
      360,
      50,
    );
  }
  return rect(0, 0, 0, 0);
}

beforeEach(() => {
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(boardLayout);
  vi.spyOn(document.documentElement, 'clientWidth', 'get').mockReturnValue(1280);
  vi.spyOn(document.documentElement, 'clientHeight', 'get').mockReturnValue(720);
});
// The board's chunk is fetched on demand; here it is fetched once ahead, so that no test waits on
// its first transform.
beforeAll(async () => {
  await loadDragBoard();
});
afterEach(() => {
  vi.restoreAllMocks();
});

const dropArea = (key: string) => document.querySelector(`[data-rfd-droppable-id="${key}"]`) as HTMLElement;
const drafts = (key: string) =>
  [...dropArea(key).querySelectorAll('[data-rfd-draggable-id]')].map((card) => card.textContent);

/** The entries of a column's image (0) or audio (1) suggestion card. */
function suggestions(key: string, which: 0 | 1) {
  const column = dropArea(key).closest('.rounded-lg')!;
  const card = column.querySelectorAll(':scope > .items-center')[which];
  return [...card.querySelectorAll('.gap-1 > p')].map((p) => p.textContent);
}

async function openBoard() {
  const router = renderAt('/reorder');
  await screen.findAllByRole('button', { name: /rascunho/ });
  return router;
}

const space = 32;
const left = 37;
const down = 40;
const right = 39;
/**
 * Sends a key to a card and lets the drag list finish with it: it moves its store at once and
 * calls the board's listeners from zero-delay timers queued then, which run before one queued
 * after them; act then draws what they changed.
 */
async function press(card: HTMLElement, keyCode: number) {
  fireEvent.keyDown(card, { keyCode });
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}
const cardOf = (draft: string) => screen.getByText(draft).closest('[data-rfd-drag-handle-draggable-id]') as HTMLElement;

describe('ordering board', () => {
  it('opens from the edited list with one column per module type, each card showing its draft', async () => {
    storeList(
      'leadsData',
      writtenScript('curso', (slot) => `rascunho ${slot}\n  segunda   linha`),
    );
    await openBoard();
    expect(screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent)).toEqual([
      'Introdução',
      'Desenvolvimento',
      'Conclusão',
    ]);
    expect(drafts('introducao')).toEqual(['rascunho 0\n  segunda   linha', 'rascunho 1\n  segunda   linha']);
    expect(drafts('desenvolvimento')).toHaveLength(2);
    expect(drafts('conclusao')).toHaveLength(3);
    const card = document.querySelector('[data-rfd-draggable-id="Qual o cronograma?"]') as HTMLElement;
    expect(card.textContent).toBe('rascunho 4\n  segunda   linha');
    expect(card.className.split(' ')).toEqual(expect.arrayContaining(['bg-white', 'p-4', 'mb-2', 'text-yellow-950']));
    expect(card.getAttribute('tabindex')).toBe('0');
    expect(card.getAttribute('role')).toBe('button');
    const instructions = document.getElementById(card.getAttribute('aria-describedby')!)!.textContent!;
    expect(
      instructions
        .split('\n')
        .map((l) => l.trim())
        .filter(Boolean),
    ).toEqual([
      'Press space bar to start a drag.',
      'When dragging you can use the arrow keys to move the item around and escape to cancel.',
      'Some screen readers may require you to be in focus mode or to use your pass through key',
    ]);
    expect(screen.queryByText('Qual o cronograma?')).toBeNull();
    // Images of every option, ticked or not, and the audio pair of slots 0, 2 and 4, repeats kept.
    const [curso0, , curso2] = writtenScript('curso');
    expect(suggestions('introducao', 0)).toEqual(curso0.options.flatMap((o) => o.images));
    expect(suggestions('desenvolvimento', 0).slice(0, 2)).toEqual(curso2.options[0].images);
    expect(suggestions('introducao', 1)).toEqual(curso0.audios);
    expect(suggestions('conclusao', 1)).toEqual(curso0.audios);
  });

  it('takes "finalOrder" before "leadsData", split by type again', async () => {
    const list = writtenScript('edital');
    storeList('leadsData', list);
    // Coming back from the review: the first introduction module had been put last.
    storeList('finalOrder', [list[1], list[2], list[3], list[6], list[5], list[4], list[0]]);
    await openBoard();
    expect(drafts('introducao')).toEqual(['rascunho 1', 'rascunho 0']);
    expect(drafts('conclusao')).toEqual(['rascunho 6', 'rascunho 5', 'rascunho 4']);
  });

  it('a keyboard drag across columns carries the suggestions along; "Avançar" stores the order', async () => {
    storeList('leadsData', writtenScript('curso'));
    const router = await openBoard();
    const [curso0] = writtenScript('curso');
    const card = cardOf('rascunho 0');
    card.focus();
    await press(card, space);
    await press(card, right);
    await press(card, right);
    await press(card, down);
    await press(card, down);
    await press(card, down);
    await press(card, space);
    await waitFor(() => expect(drafts('conclusao')).toEqual(['rascunho 4', 'rascunho 5', 'rascunho 6', 'rascunho 0']));
    expect(drafts('introducao')).toEqual(['rascunho 1']);
    expect(document.activeElement).toBe(cardOf('rascunho 0'));
    expect(suggestions('introducao', 0)).toEqual([]);
    expect(suggestions('introducao', 1)).toEqual([]);
    expect(suggestions('conclusao', 0).slice(-curso0.options[0].images.length)).toEqual(curso0.options[0].images);
    expect(suggestions('conclusao', 1)).toEqual([...curso0.audios!, ...curso0.audios!]);

    // Within a column, then a drag cancelled with Escape.
    const other = cardOf('rascunho 2');
    other.focus();
    await press(other, space);
    await press(other, down);
    await press(other, space);
    await waitFor(() => expect(drafts('desenvolvimento')).toEqual(['rascunho 3', 'rascunho 2']));
    await press(other, space);
    await press(other, left);
    await press(other, 27);
    expect(drafts('desenvolvimento')).toEqual(['rascunho 3', 'rascunho 2']);

    fireEvent.click(screen.getByRole('link', { name: 'Avançar' }), { button: 0 });
    expect(router.state.location.pathname).toBe('/script');
    const stored = moduleListFromJson(storageSnapshot().finalOrder) as ModuleList;
    expect(stored.map((m) => m.sketch)).toEqual([
      'rascunho 1',
      'rascunho 3',
      'rascunho 2',
      'rascunho 4',
      'rascunho 5',
      'rascunho 6',
      'rascunho 0',
    ]);
    expect(stored.at(-1)!.type).toBe('introducao');
    expect(Object.keys(storageSnapshot()).sort()).toEqual(['finalOrder', 'leadsData']);
  });

  it('a column emptied by drags keeps its drop area and takes cards back', async () => {
    storeList('leadsData', writtenScript('noticias'));
    await openBoard();
    for (const draft of ['rascunho 0', 'rascunho 1']) {
      const card = cardOf(draft);
      card.focus();
      await press(card, space);
      await press(card, right);
      await press(card, space);
    }
    await waitFor(() => expect(drafts('introducao')).toEqual([]));
    expect(dropArea('introducao').className.split(' ')).toContain('min-h-[205px]');
    expect(suggestions('introducao', 0)).toEqual([]);
    const card = cardOf('rascunho 2');
    card.focus();
    await press(card, space);
    await press(card, left);
    await press(card, space);
    await waitFor(() => expect(drafts('introducao')).toEqual(['rascunho 2']));
  });

  it.each([
    ['nothing stored', {}],
    ['a list without a conclusion module', { leadsData: writtenScript('curso').slice(0, 4) }],
    ['text that is no list', { finalOrder: '{"type":"introducao"}' }],
  ])('returns to the kind choice with %s', async (_, stored: Record<string, ModuleList | string>) => {
    for (const [key, value] of Object.entries(stored))
      if (typeof value === 'string') localStorage.setItem(key, value);
      else storeList(key as 'leadsData', value);
    const router = renderAt('/reorder');
    await screen.findByRole('navigation');
    expect(router.state.location.pathname).toBe('/');
  });

  it('"Avançar" past the storage limit stays on the board in the order set, says so, and stores nothing', async () => {
    storeList(
      'leadsData',
      writtenScript('curso', (slot) => `rascunho ${slot} ${'x'.repeat(200)}`),
    );
    const router = await openBoard();
    const before = storageSnapshot();
    // Room for less than a second copy of the drafts.
    const refused = limitStorage(storedLength() * 1.5);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const card = cardOf(`rascunho 0 ${'x'.repeat(200)}`);
    card.focus();
    await press(card, space);
    await press(card, right);
    await press(card, space);
    const moved = columnKeys.map(drafts);

    expect(fireEvent.click(screen.getByRole('link', { name: 'Avançar' }), { button: 0 })).toBe(false);
    expect(refused).toEqual(['finalOrder']);
    expect(router.state.location.pathname).toBe('/reorder');
    expect(screen.getByRole('alert').textContent).toBe(storageRefusedText);
    expect(columnKeys.map(drafts)).toEqual(moved);
    expect(drafts('desenvolvimento')[0]).toMatch(/^rascunho 0 /);
    expect(storageSnapshot()).toEqual(before);
  });
});
