import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { renderAt, storageSnapshot, storeList, writtenScript } from '../../app/testing/renderRoute';
import type { ExportReport } from '../../export';
import type { ModuleList } from '../../model';

// The export itself is the Word writer's and has its own tests; here it only has to settle when
// the test says so, so that the dialog can be seen waiting for it.
const exportCalls = vi.hoisted(() => [] as Array<{ list: ModuleList; report: ExportReport }>);
vi.mock('../../export', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../export')>()),
  buildScriptDocument: (list: ModuleList, report: ExportReport) => {
    exportCalls.push({ list, report });
    return Promise.resolve();
  },
}));

afterEach(() => {
  exportCalls.length = 0;
  vi.restoreAllMocks();
});

/** A reordered "curso" script: a conclusion module first, drafts of known lengths. */
function reviewedScript(): ModuleList {
  const list = writtenScript('curso', (slot) => `${'ab'.repeat(50)}`.slice(0, 100 - slot) + 'ç'.repeat(slot));
  return [
    list[4],
    list[0],
    list[1],
    list[2],
    list[3],
    list[5],
    { ...list[6], sketch: 'Linha <b>1</b> & "2"\nlinha 2' },
  ];
}

function openReview(list = reviewedScript()) {
  storeList('finalOrder', list);
  localStorage.setItem('selectedItem', 'curso');
  return renderAt('/script');
}

async function exportAndSettle(user: ReturnType<typeof userEvent.setup>) {
  await user.click(screen.getByRole('button', { name: 'Gerar word' }));
  expect(screen.queryByRole('alertdialog')).toBeNull();
  await act(async () => exportCalls.at(-1)!.report.saved({ name: 'quillory_final-script-14_12_2026.docx' }));
  return screen.getByRole('alertdialog');
}

describe('script review', () => {
  it('shows the drafts in the stored order, in their colours, with image lines, audio line and reading time', () => {
    const list = reviewedScript();
    openReview(list);
    const card = document.querySelector('main > .rounded-lg')!;
    const blocks = [...card.querySelectorAll('.mb-5')];
    expect(blocks.map((b) => b.firstElementChild!.textContent)).toEqual(list.map((m) => m.sketch));
    expect(blocks.map((b) => b.firstElementChild!.className)).toEqual(list.map((m) => m.text_color));
    expect(blocks[0].firstElementChild!.className).toBe('text-yellow-950');
    expect(blocks.map((b) => b.lastElementChild!.className)).toEqual(list.map((m) => `text-xs ${m.text_color}`));
    // Slot 1 has no image; slot 2 lists ten, its image-less option leaving no gap.
    expect(blocks[2].lastElementChild!.textContent).toBe('sugestão de imagem: ');
    expect(blocks[3].lastElementChild!.textContent).toBe(
      'sugestão de imagem: ' + list[3].options.flatMap((o) => o.images).join(', '),
    );
    expect(list[3].options.flatMap((o) => o.images)).toHaveLength(10);
    expect(within(card as HTMLElement).getByText(/^Sugestão de áudio:/).textContent).toBe(
      'Sugestão de áudio: Locução do apresentador em destaque, Trilha sonora animada e sutil',
    );
    // 6 × 100 characters plus the 28 of the last draft: 628 × 60 / 200 = 188.4.
    expect(screen.getByText(/^Tempo de leitura:/).textContent).toBe('Tempo de leitura: 188 segundos');
    expect(screen.getByRole('button', { name: 'Criar novo roteiro' }).className).toContain('border-input');
  });

  it('opens the dialog once the document has landed; Escape and the overlay leave it open, "Cancelar" closes it', async () => {
    const user = userEvent.setup();
    const list = reviewedScript();
    openReview(list);
    const before = storageSnapshot();
    const dialog = await exportAndSettle(user);
    expect(exportCalls).toHaveLength(1);
    expect(exportCalls[0].list).toEqual(list);
    expect(within(dialog).getByRole('heading', { level: 2 }).textContent).toBe('Seu roteiro foi gerado com sucesso!');
    expect(dialog.getAttribute('aria-describedby')).toBeTruthy();
    expect(document.getElementById(dialog.getAttribute('aria-describedby')!)!.textContent).toBe(
      'Obrigado por utilizar o Quillory. Esperamos que ele tenha sido uma ferramenta útil no desenvolvimento do seu projeto. Estamos sempre aqui para auxiliá-lo em suas futuras criações. Até breve!',
    );
    const cancel = within(dialog).getByRole('button', { name: 'Cancelar' });
    expect(document.activeElement).toBe(cancel);

    await user.keyboard('{Escape}');
    const overlay = document.body.querySelector('.fixed.inset-0.bg-black\\/80') as HTMLElement;
    fireEvent.pointerDown(overlay);
    await user.click(overlay);
    expect(screen.getByRole('alertdialog')).toBe(dialog);

    await user.click(cancel);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(storageSnapshot()).toEqual(before);

    // The review stays usable: a second export opens the dialog again.
    await exportAndSettle(user);
    expect(exportCalls).toHaveLength(2);
  });

  it.each([
    [
      { stage: 'loading', detail: 'Failed to fetch dynamically imported module' },
      /^Não foi possível gerar o documento Word: o gerador de documentos não pôde ser carregado \(Failed to fetch/,
    ],
    [
      { stage: 'packing', detail: 'out of memory' },
      /^Não foi possível gerar o documento Word: o gerador de documentos falhou \(out of memory\)/,
    ],
    [
      { stage: 'saving', name: 'n.docx', folder: '/home/ana/Downloads', reason: 'Permission denied' },
      /^Não foi possível salvar o documento Word na pasta \/home\/ana\/Downloads: Permission denied\. .*verifique a pasta/,
    ],
  ] as const)('a failed export (%o) opens no dialog, says why, and keeps the script', async (failure, text) => {
    const user = userEvent.setup();
    const list = reviewedScript();
    openReview(list);
    const before = storageSnapshot();
    await user.click(screen.getByRole('button', { name: 'Gerar word' }));
    await act(async () => exportCalls.at(-1)!.report.failed(failure));
    expect(screen.getByRole('alert').textContent).toMatch(text);
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(storageSnapshot()).toEqual(before);
    expect([...document.querySelectorAll('main .mb-5 > p:first-child')].map((p) => p.textContent)).toEqual(
      list.map((m) => m.sketch),
    );

    // A new attempt takes the message away; its success opens the dialog.
    await exportAndSettle(user);
    expect(document.querySelector('[role="alert"]')).toBeNull();
  });

  it.each(['screen', 'dialog'])(
    '"Criar novo roteiro" of the %s clears the storage, then moves to "/"',
    async (where) => {
      const user = userEvent.setup();
      const router = openReview();
      const scope = where === 'dialog' ? within(await exportAndSettle(user)) : screen;
      const realClear = Storage.prototype.clear;
      const pathAtClear: string[] = [];
      vi.spyOn(Storage.prototype, 'clear').mockImplementation(function (this: Storage) {
        pathAtClear.push(router.state.location.pathname);
        realClear.call(this);
      });
      await user.click(scope.getByRole('button', { name: 'Criar novo roteiro' }));
      expect(pathAtClear).toEqual(['/script']);
      expect(localStorage.length).toBe(0);
      expect(router.state.location.pathname).toBe('/');
      expect(router.state.historyAction).toBe('PUSH');
      expect(screen.queryByRole('alertdialog')).toBeNull();
    },
  );

  it.each([
    ['nothing stored', null],
    ['an empty list', '[]'],
    ['text that is no list', 'not json'],
  ])('returns to the kind choice with %s under "finalOrder", "leadsData" not serving instead', async (_, text) => {
    storeList('leadsData', writtenScript('curso'));
    if (text !== null) localStorage.setItem('finalOrder', text);
    const router = renderAt('/script');
    await screen.findByRole('navigation');
    expect(router.state.location.pathname).toBe('/');
  });
});
