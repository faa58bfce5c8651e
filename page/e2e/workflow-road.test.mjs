// The road of one script on the built page in Chromium, once by pointer and once by keyboard:
// kind choice, editor, board, review, with the storage checked at every step, the back links,
// and page loads on the workflow routes that keep the screens working.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { suiteSession } from './support/session.mjs';
import { screenshotDir } from './support/screenshots.mjs';
import { sampleScript, storeScriptAtLoad } from './support/scripts.mjs';
import {
  boardColumns,
  boardSuggestions,
  card,
  editorBars,
  fillEditorByPointer,
  focused,
  parsedStorage,
  pointerDrag,
  readingTime,
  readStorage,
  reviewBlocks,
  screenImageLine,
  tabUntil,
  waitForPath,
} from './support/workflow.mjs';
import { WAIT_MS, afterPendingTasks, animationsFinished, eventually } from './support/waits.mjs';

const session = suiteSession();

const shot = (page, name) => page.screenshot({ path: path.join(screenshotDir(), `workflow-${name}.png`) });

const cultural = [
  'A Semana Cultural & Esportiva do câmpus começa em março.',
  'Aberta à comunidade "interna" e externa.',
  'No ginásio <principal>.',
  'Organização do departamento.',
  'De 10 a 14 de março.',
  'Integrar os estudantes.',
  'Jogos, teatro e música.',
];

describe('the road by pointer', () => {
  it('goes from the kind choice to the review, the storage following each step', async () => {
    const { page, errors } = await session.open('/');
    await page.waitForSelector('nav');
    assert.deepEqual(await readStorage(page), {});
    await shot(page, 'home');

    await page.click('nav >> text=Evento cultural/esportivo');
    await waitForPath(page, '/leads');
    assert.deepEqual(await readStorage(page), { selectedItem: 'eventoCulturalEsportivo' });
    const titles = await editorBars(page);
    assert.equal(titles.length, 7);
    assert.equal(titles[0], 'Especifique o "evento cultural/esportivo"');
    assert.equal(await page.getByRole('button', { name: 'Avançar' }).isDisabled(), true);

    // Tick two options of the first module and one of the third; write every draft.
    await fillEditorByPointer(page, cultural, [
      [0, 2],
      [0, 0],
      [2, 0],
    ]);
    const pills = await page.$$eval('main [data-state="open"] .rounded-full', (p) => p.map((e) => e.textContent));
    assert.ok(pills.length > 0);
    await shot(page, 'leads');
    assert.deepEqual(await readStorage(page), { selectedItem: 'eventoCulturalEsportivo' }, 'editing stores nothing');

    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/reorder');
    const edited = await parsedStorage(page);
    assert.deepEqual(Object.keys(edited).sort(), ['leadsData', 'selectedItem']);
    assert.deepEqual(
      edited.leadsData.map((m) => m.sketch),
      cultural,
    );
    assert.deepEqual(
      edited.leadsData.map((m) => m.options.map((o) => o.selected)),
      edited.leadsData.map((m, i) =>
        m.options.map((_, j) => (i === 0 && (j === 0 || j === 2)) || (i === 2 && j === 0)),
      ),
    );
    assert.equal(edited.leadsData[0].title, titles[0]);

    assert.deepEqual(await boardColumns(page), {
      introducao: cultural.slice(0, 2),
      desenvolvimento: cultural.slice(2, 4),
      conclusao: cultural.slice(4),
    });
    // Images of every option, ticked or not.
    assert.deepEqual(
      (await boardSuggestions(page, 'introducao')).images.entries,
      edited.leadsData.slice(0, 2).flatMap((m) => m.options.flatMap((o) => o.images)),
    );
    await shot(page, 'reorder');

    // Drag the first introduction card to the top of "Conclusão".
    const target = await card(page, cultural[4]).boundingBox();
    await pointerDrag(page, card(page, cultural[0]), target.x + target.width / 2, target.y + 4);
    await eventually(() => boardColumns(page), {
      introducao: [cultural[1]],
      desenvolvimento: cultural.slice(2, 4),
      conclusao: [cultural[0], ...cultural.slice(4)],
    });
    await eventually(
      async () => (await boardSuggestions(page, 'conclusao')).audios.entries,
      [...edited.leadsData[0].audios, ...edited.leadsData[4].audios],
      'the moved module takes its audio directions along',
    );
    assert.deepEqual(await parsedStorage(page), edited, 'dragging stores nothing');

    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/script');
    const ordered = await parsedStorage(page);
    assert.deepEqual(ordered.leadsData, edited.leadsData);
    const order = [1, 2, 3, 0, 4, 5, 6];
    assert.deepEqual(
      ordered.finalOrder,
      order.map((i) => edited.leadsData[i]),
    );
    assert.equal(ordered.finalOrder[3].type, 'introducao');

    const blocks = await reviewBlocks(page);
    assert.deepEqual(
      blocks,
      ordered.finalOrder.map((m) => ({ draft: m.sketch, colour: m.text_color, images: screenImageLine(m) })),
    );
    assert.equal(await page.textContent('main p.font-semibold'), `Tempo de leitura: ${readingTime(cultural)} segundos`);
    await animationsFinished(page); // the tip box's shake
    await shot(page, 'script');

    // Back links: the board from "finalOrder" (split by type again), the editor from "leadsData".
    await page.click('header >> text=voltar');
    await waitForPath(page, '/reorder');
    assert.deepEqual(await boardColumns(page), {
      introducao: [cultural[1], cultural[0]],
      desenvolvimento: cultural.slice(2, 4),
      conclusao: cultural.slice(4),
    });
    await page.click('header >> text=voltar');
    await waitForPath(page, '/leads');
    assert.deepEqual(await parsedStorage(page), ordered, 'the back links store nothing');
    for (const bar of await page.$$('main button[aria-expanded="false"]')) await bar.click();
    assert.deepEqual(await page.$$eval('main textarea', (t) => t.map((e) => e.value)), cultural);
    assert.deepEqual(await page.$$eval('main [role="checkbox"][aria-checked="true"]', (b) => b.map((e) => e.id)), [
      'option-0-0',
      'option-0-2',
      'option-2-0',
    ]);

    // "Avançar" again drops the order chosen on the board.
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/reorder');
    assert.deepEqual(Object.keys(await readStorage(page)).sort(), ['leadsData', 'selectedItem']);
    assert.deepEqual((await boardColumns(page)).introducao, cultural.slice(0, 2));

    // Back to the kind choice; the same kind again starts from a clean catalogue.
    await page.click('header >> text=voltar');
    await waitForPath(page, '/leads');
    await page.click('header >> text=voltar');
    await waitForPath(page, '/');
    assert.deepEqual(Object.keys(await readStorage(page)).sort(), ['leadsData', 'selectedItem']);
    await page.click('nav >> text=Evento cultural/esportivo');
    await waitForPath(page, '/leads');
    assert.deepEqual(await readStorage(page), { selectedItem: 'eventoCulturalEsportivo' });
    for (const bar of await page.$$('main button[aria-expanded="false"]')) await bar.click();
    assert.equal(await page.$$eval('main [role="checkbox"][aria-checked="true"]', (b) => b.length), 0);
    assert.ok((await page.$$eval('main textarea', (t) => t.map((e) => e.value))).every((v) => v === ''));
    assert.deepEqual(errors, []);
  });
});

describe('the road by keyboard', () => {
  it('chooses, ticks, writes, drags, reviews, exports and starts anew without the pointer', async () => {
    const { page, errors } = await session.open('/');
    await page.waitForSelector('nav');

    await tabUntil(page, (el) => el.textContent === 'Notícias');
    await page.keyboard.press('Enter');
    await waitForPath(page, '/leads');
    assert.deepEqual(await readStorage(page), { selectedItem: 'noticias' });

    // One pass of Tab through the editor: open each bar, tick the wanted boxes with Space, type
    // each draft; the pass ends on "Avançar", which exists as a link only once all are written.
    const ticks = new Set(['option-0-1', 'option-3-0', 'option-3-2']);
    let draft = 0;
    for (let presses = 0; presses < 200; presses++) {
      await page.keyboard.press('Tab');
      const el = await focused(page);
      if (el.expanded === 'false') await page.keyboard.press('Enter');
      else if (el.role === 'checkbox' && ticks.has(el.id)) await page.keyboard.press('Space');
      else if (el.tag === 'TEXTAREA') await page.keyboard.type(`Notícia ${draft++}: texto.`);
      else if (el.tag === 'A' && el.text === 'Avançar') break;
    }
    assert.equal(draft, 7);
    assert.equal((await focused(page)).text, 'Avançar');
    await page.keyboard.press('Enter');
    await waitForPath(page, '/reorder');
    const edited = await parsedStorage(page);
    assert.deepEqual(
      edited.leadsData.map((m) => m.sketch),
      Array.from({ length: 7 }, (_, i) => `Notícia ${i}: texto.`),
    );
    assert.deepEqual(
      edited.leadsData.flatMap((m, i) => m.options.flatMap((o, j) => (o.selected ? [`option-${i}-${j}`] : []))),
      [...ticks],
    );

    // The first card of "Desenvolvimento" goes to the top of "Introdução".
    await tabUntil(page, (el) => el.textContent === 'Notícia 2: texto.');
    for (const key of ['Space', 'ArrowLeft', 'ArrowUp', 'ArrowUp', 'Space']) {
      await page.keyboard.press(key);
      await afterPendingTasks(page);
    }
    await eventually(
      async () => (await boardColumns(page)).introducao,
      ['Notícia 2: texto.', 'Notícia 0: texto.', 'Notícia 1: texto.'],
    );
    await eventually(async () => (await focused(page)).text, 'Notícia 2: texto.', 'the moved card keeps the focus');
    await tabUntil(page, (el) => el.textContent === 'Avançar');
    await page.keyboard.press('Enter');
    await waitForPath(page, '/script');
    const ordered = await parsedStorage(page);
    assert.deepEqual(
      ordered.finalOrder.map((m) => m.sketch.slice(8, 9)),
      ['2', '0', '1', '3', '4', '5', '6'],
    );

    // "Gerar word", then the dialog: the focus on "Cancelar", Escape leaves it open.
    await tabUntil(page, (el) => el.textContent === 'Gerar word');
    const download = page.waitForEvent('download');
    await page.keyboard.press('Enter');
    assert.match((await download).suggestedFilename(), /^quillory_final-script-\d{2}_\d{2}_\d{4}\.docx$/);
    await page.waitForSelector('[role="alertdialog"]');
    assert.equal((await focused(page)).text, 'Cancelar');
    await page.keyboard.press('Escape');
    // Closing would turn the dialog's state at once and draw it closing in the next frame.
    await afterPendingTasks(page);
    assert.equal(await page.locator('[role="alertdialog"]').count(), 1);
    assert.equal(await page.getAttribute('[role="alertdialog"]', 'data-state'), 'open');
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).text, 'Criar novo roteiro');
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).text, 'Cancelar', 'Tab stays inside the dialog');
    await page.keyboard.press('Shift+Tab');
    assert.deepEqual(await parsedStorage(page), ordered, 'the export stores nothing');
    await page.keyboard.press('Enter');
    await waitForPath(page, '/');
    assert.deepEqual(await readStorage(page), {});
    // The dialog leaves with the review (under load its exit may take a moment).
    await page.locator('[role="alertdialog"]').waitFor({ state: 'detached', timeout: WAIT_MS });
    assert.deepEqual(errors, []);
  });
});

describe("the screens' looks", () => {
  /** Computed values of the first element matching `selector`. */
  const styleOf = (page, selector, props) =>
    page.$eval(
      selector,
      (el, props) => Object.fromEntries(props.map((p) => [p, getComputedStyle(el).getPropertyValue(p)])),
      props,
    );

  it('give the kind choices their border, spacing and hover slide, and the editor its panels', async () => {
    const { page } = await session.open('/');
    await page.waitForSelector('nav');
    assert.deepEqual(await styleOf(page, 'h1.text-lg', ['font-size', 'line-height', 'font-weight']), {
      'font-size': '18px',
      'line-height': '28px',
      'font-weight': '700',
    });
    assert.equal(await page.$eval('nav', (n) => n.getBoundingClientRect().width), 320);
    const link = 'nav a >> nth=0';
    const rest = await styleOf(page, 'nav a', [
      'border-top-width',
      'border-left-width',
      'border-left-color',
      'border-top-color',
      'padding-top',
      'padding-right',
      'padding-left',
      'font-size',
      'font-weight',
      'text-decoration-line',
      'transform',
      'transition-duration',
      'transition-timing-function',
      'background-color',
      'border-top-left-radius',
    ]);
    assert.deepEqual(rest, {
      'border-top-width': '1px',
      'border-left-width': '4px',
      'border-left-color': 'rgb(47, 53, 110)',
      'border-top-color': 'rgb(229, 229, 229)',
      'padding-top': '12px',
      'padding-right': '16px',
      'padding-left': '24px',
      'font-size': '14px',
      'font-weight': '600',
      'text-decoration-line': 'none',
      transform: 'matrix(1, 0, 0, 1, 0, 0)',
      'transition-duration': '0.15s',
      'transition-timing-function': 'cubic-bezier(0.4, 0, 0.2, 1)',
      'background-color': 'rgb(255, 255, 255)',
      'border-top-left-radius': '0px',
    });
    const gap = await page.$$eval(
      'nav a',
      (a) => a[1].getBoundingClientRect().top - a[0].getBoundingClientRect().bottom,
    );
    assert.equal(gap, 12);
    await page.hover(link);
    // The slide is a 0.15 s transition.
    await eventually(async () => (await styleOf(page, 'nav a', ['transform'])).transform, 'matrix(1, 0, 0, 1, 8, 0)');

    await page.click(link);
    await waitForPath(page, '/leads');
    const bar = 'main button[aria-expanded]';
    assert.deepEqual(
      await styleOf(page, bar, [
        'background-color',
        'color',
        'font-weight',
        'font-size',
        'padding-left',
        'padding-top',
      ]),
      {
        'background-color': 'rgb(59, 130, 246)',
        color: 'rgb(255, 255, 255)',
        'font-weight': '700',
        'font-size': '14px',
        'padding-left': '20px',
        'padding-top': '16px',
      },
    );
    await page.click(bar);
    assert.deepEqual(await styleOf(page, 'main [role="checkbox"]', ['width', 'background-color']), {
      width: '16px',
      'background-color': 'rgb(255, 255, 255)',
    });
    const box = await page.$eval('main [role="checkbox"]', (b) => {
      const s = getComputedStyle(b.parentElement);
      return [b.parentElement.getBoundingClientRect().height, s.filter, s.borderTopLeftRadius, s.backgroundColor];
    });
    assert.deepEqual(box, [44, 'brightness(0.9)', '4px', 'rgb(59, 130, 246)']);
    assert.deepEqual(await styleOf(page, 'main h2', ['font-size', 'font-weight', 'color']), {
      'font-size': '16px',
      'font-weight': '600',
      color: 'rgb(255, 255, 255)',
    });
    const columns = await page.$eval('main .gap-14', (g) => getComputedStyle(g).gridTemplateColumns.split(' ').length);
    assert.equal(columns, 2);
    await page.click('label[for="option-0-0"]');
    assert.deepEqual(
      await styleOf(page, 'main .rounded-full', [
        'border-top-left-radius',
        'padding-left',
        'padding-top',
        'font-size',
        'filter',
      ]),
      {
        'border-top-left-radius': '9999px',
        'padding-left': '20px',
        'padding-top': '8px',
        'font-size': '12px',
        filter: 'brightness(0.9)',
      },
    );
    assert.equal(await page.$eval('main textarea', (t) => t.rows), 8);
  });

  it('give the board its drop areas and cards, and the review its half-width card', async () => {
    const { page } = await session.open('/');
    await page.click('nav >> text=Notícias');
    await waitForPath(page, '/leads');
    await fillEditorByPointer(
      page,
      Array.from({ length: 7 }, (_, i) => `Linha ${i}\n\n  com   blancos`),
    );
    await page.getByRole('link', { name: 'Avançar' }).click();
    await page.waitForSelector('[data-rfd-draggable-id]');
    assert.deepEqual(
      await styleOf(page, '[data-rfd-droppable-id]', [
        'min-height',
        'border-top-style',
        'border-top-width',
        'border-top-color',
        'background-color',
        'padding-top',
        'padding-bottom',
      ]),
      {
        'min-height': '205px',
        'border-top-style': 'dashed',
        'border-top-width': '2px',
        'border-top-color': 'rgb(229, 229, 229)',
        'background-color': 'rgb(245, 245, 245)',
        'padding-top': '8px',
        'padding-bottom': '0px',
      },
    );
    const cardLook = await page.$eval('[data-rfd-draggable-id]', (c) => {
      const s = getComputedStyle(c);
      const grip = c.querySelector('svg');
      return {
        background: s.backgroundColor,
        colour: s.color,
        padding: s.paddingTop,
        below: s.marginBottom,
        cursor: s.cursor,
        grip: getComputedStyle(grip).stroke,
        lines: Math.round(
          c.querySelector('p').getBoundingClientRect().height /
            parseFloat(getComputedStyle(c.querySelector('p')).lineHeight),
        ),
      };
    });
    assert.deepEqual(cardLook, {
      background: 'rgb(255, 255, 255)',
      colour: 'rgb(30, 64, 175)',
      padding: '16px',
      below: '8px',
      cursor: 'grab',
      grip: 'rgb(204, 204, 204)',
      lines: 1, // line breaks and runs of blanks flow as single blanks
    });
    const heights = await page.$$eval('main .grid-cols-3 > .rounded-lg', (cards) =>
      cards.map((c) => c.getBoundingClientRect().height),
    );
    assert.equal(new Set(heights).size, 1, `the three columns share one height: ${heights}`);
    const suggestionColours = await page.$$eval(
      'main .grid-cols-3 > .rounded-lg:first-child > .items-center > .rounded-lg',
      (cards) => cards.map((c) => getComputedStyle(c).backgroundColor),
    );
    assert.deepEqual(suggestionColours, ['rgb(212, 212, 212)', 'rgb(163, 163, 163)']);

    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/script');
    const review = await page.evaluate(() => {
      const main = document.querySelector('main');
      const card = main.querySelector(':scope > .rounded-lg');
      const row = main.querySelector(':scope > .flex');
      const inner = (main.clientWidth - parseFloat(getComputedStyle(main).paddingLeft) * 2) / 2;
      const image = card.querySelector('.mb-5 > .text-xs');
      return {
        half: [card.getBoundingClientRect().width, row.getBoundingClientRect().width].map(
          (w) => Math.abs(w - inner) < 1,
        ),
        centred:
          Math.abs(
            card.getBoundingClientRect().left -
              (main.getBoundingClientRect().width - card.getBoundingClientRect().width) / 2,
          ) < 1,
        padding: getComputedStyle(card.firstElementChild).paddingTop,
        image: [getComputedStyle(image).fontSize, getComputedStyle(image).lineHeight, getComputedStyle(image).color],
        time: [getComputedStyle(row.firstElementChild).fontSize, getComputedStyle(row.firstElementChild).fontWeight],
        buttonsGap: getComputedStyle(row.lastElementChild).columnGap,
      };
    });
    assert.deepEqual(review, {
      half: [true, true],
      centred: true,
      padding: '24px',
      image: ['12px', '16px', 'rgb(30, 64, 175)'],
      time: ['14px', '600'],
      buttonsGap: '16px',
    });
  });
});

describe('page loads on the workflow routes', () => {
  it('on "/leads" the editor keeps its list over the clear, and its "Avançar" stores it again', async () => {
    const { page } = await session.open('/');
    await page.click('nav >> text=Curso');
    await waitForPath(page, '/leads');
    await page.reload();
    await waitForPath(page, '/leads');
    assert.deepEqual(await readStorage(page), {});
    assert.equal((await editorBars(page))[0], 'Especifique o que é "curso"');
    await fillEditorByPointer(
      page,
      Array.from({ length: 7 }, (_, i) => `Curso ${i}`),
      [[1, 1]],
    );

    // Stored, then loaded again: the edited list, ticks and drafts included, survives.
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/reorder');
    await page.click('header >> text=voltar');
    await waitForPath(page, '/leads');
    await page.reload();
    await waitForPath(page, '/leads');
    assert.deepEqual(await readStorage(page), {});
    for (const bar of await page.$$('main button[aria-expanded="false"]')) await bar.click();
    assert.equal(await page.$eval('#option-1-1', (b) => b.getAttribute('aria-checked')), 'true');
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/reorder');
    assert.deepEqual((await boardColumns(page)).introducao, ['Curso 0', 'Curso 1']);
    assert.deepEqual(Object.keys(await readStorage(page)), ['leadsData']);
  });

  it('on "/script" the review keeps exporting its script; with nothing left to read it returns to "/"', async () => {
    const { page, errors } = await session.open('/');
    await page.click('nav >> text=Edital');
    await waitForPath(page, '/leads');
    await fillEditorByPointer(
      page,
      Array.from({ length: 7 }, (_, i) => `Edital ${i}`),
    );
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/reorder');
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/script');
    const before = await reviewBlocks(page);

    await page.reload();
    await waitForPath(page, '/script');
    assert.deepEqual(await readStorage(page), {});
    assert.deepEqual(await reviewBlocks(page), before);
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Gerar word' }).click();
    assert.ok((await download).suggestedFilename().startsWith('quillory_final-script-'));
    await page.waitForSelector('[role="alertdialog"]');
    await page.getByRole('button', { name: 'Cancelar' }).click();
    await page.waitForSelector('[role="alertdialog"]', { state: 'detached' });

    // A second load finds an empty storage: the review gives way to the kind choice.
    await page.reload();
    await waitForPath(page, '/');
    await page.waitForSelector('nav');
    assert.deepEqual(errors, []);
  });
});

describe('a storage that refuses a write', () => {
  // Fills the storage under "filler" with the longest text it still takes, so that the next
  // write of any size is refused by the browser itself (QuotaExceededError).
  const fillStorage = (page) =>
    page.evaluate(() => {
      localStorage.removeItem('filler');
      let fits = 0;
      let refused = 64 * 1024 * 1024;
      while (refused - fits > 1) {
        const mid = Math.floor((fits + refused) / 2);
        try {
          localStorage.setItem('filler', 'x'.repeat(mid));
          fits = mid;
        } catch {
          refused = mid;
        }
      }
      localStorage.setItem('filler', 'x'.repeat(fits));
      return fits;
    });
  // The storage with the filler given by its length only.
  const storageSummary = (page) =>
    page.evaluate(() =>
      Object.fromEntries(
        Object.keys(localStorage).map((k) => [
          k,
          k === 'filler' ? localStorage.getItem(k).length : localStorage.getItem(k),
        ]),
      ),
    );
  const refusal = (page) => page.getByRole('alert').textContent();
  // No page load happened since the mark was set (the failed step once let the link load its address).
  const markPage = (page) => page.evaluate(() => (window.__sameLoad = true));
  const samePage = (page) => page.evaluate(() => window.__sameLoad === true);

  it('keeps the user on the editor and the board with everything as it was, says so, and lets the road go on once there is room', async () => {
    const { page, errors } = await session.open('/');
    await page.click('nav >> text=Curso');
    await waitForPath(page, '/leads');
    const drafts = Array.from({ length: 7 }, (_, i) => `Rascunho ${i} à prova de falhas.`);
    await fillEditorByPointer(page, drafts, [[2, 1]]);
    await page.evaluate(() => localStorage.setItem('finalOrder', 'an earlier order'));
    assert.ok((await fillStorage(page)) > 1_000_000, 'the browser took megabytes before refusing');
    const before = await storageSummary(page);
    await markPage(page);

    await page.getByRole('link', { name: 'Avançar' }).click();
    assert.match(await refusal(page), /^Não foi possível guardar o roteiro: .*Encurte os rascunhos/);
    assert.ok(await samePage(page));
    assert.equal(await page.evaluate(() => location.pathname), '/leads');
    assert.deepEqual(await page.$$eval('main textarea', (boxes) => boxes.map((b) => b.value)), drafts);
    assert.equal(await page.$eval('#option-2-1', (b) => b.getAttribute('aria-checked')), 'true');
    assert.deepEqual(await storageSummary(page), before, 'nothing removed, nothing written');

    await page.evaluate(() => localStorage.removeItem('filler'));
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/reorder');
    await boardColumns(page);

    // On the board: a keyboard move, then "Avançar" into a full storage.
    await fillStorage(page);
    const boardBefore = await storageSummary(page);
    await markPage(page);
    await tabUntil(page, (el, draft) => el.textContent === draft, drafts[0]);
    await page.keyboard.press('Space');
    await page.waitForFunction(() =>
      document.querySelector('[id^="rfd-announcement-"]').textContent.includes('lifted'),
    );
    await page.keyboard.press('ArrowRight');
    await page.waitForFunction(() =>
      document.querySelector('[id^="rfd-announcement-"]').textContent.includes('to list'),
    );
    await page.keyboard.press('Space');
    await page.waitForFunction(() =>
      document.querySelector('[id^="rfd-announcement-"]').textContent.includes('dropped'),
    );
    const moved = await boardColumns(page);
    assert.equal(moved.desenvolvimento[0], drafts[0]);

    await page.getByRole('link', { name: 'Avançar' }).click();
    assert.match(await refusal(page), /^Não foi possível guardar a ordem do roteiro: .*encurte os rascunhos/);
    assert.ok(await samePage(page));
    assert.equal(await page.evaluate(() => location.pathname), '/reorder');
    assert.deepEqual(await boardColumns(page), moved);
    assert.deepEqual(await storageSummary(page), boardBefore);
    await shot(page, 'storage-refused');

    await page.evaluate(() => localStorage.removeItem('filler'));
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/script');
    assert.deepEqual(
      (await reviewBlocks(page)).map((b) => b.draft),
      [...moved.introducao, ...moved.desenvolvimento, ...moved.conclusao],
    );
    assert.deepEqual(errors, []);
  });
});

describe('a long unbroken draft', () => {
  // A pasted address: no blank anywhere to break the line at.
  const address = 'https://www.orvalis.edu.br/inscricoes?edital=' + 'Ab12Cd34Ef56'.repeat(60);
  const script = sampleScript.map((m, i) => (i === 0 || i === 4 ? { ...m, sketch: address } : m));
  const opened = (path) => session.open(path, { initScript: storeScriptAtLoad, initArg: JSON.stringify(script) });
  const inside = (inner, outer) =>
    inner.left >= outer.left - 0.5 &&
    inner.right <= outer.right + 0.5 &&
    inner.top >= outer.top - 0.5 &&
    inner.bottom <= outer.bottom + 0.5;

  it('wraps inside its board card, the grip staying on the card, each card inside its own column', async () => {
    const { page } = await opened('/reorder');
    await page.waitForSelector('[data-rfd-draggable-id]');
    await boardColumns(page);
    const boxes = await page.evaluate(() => {
      const box = (el) => el.getBoundingClientRect().toJSON();
      return [...document.querySelectorAll('[data-rfd-draggable-id]')].map((card) => ({
        text: card.querySelector('p').textContent,
        card: box(card),
        paragraph: box(card.querySelector('p')),
        grip: box(card.querySelector('svg')),
        area: box(card.closest('[data-rfd-droppable-id]')),
        column: box(card.closest('[data-rfd-droppable-id]').closest('.rounded-lg')),
      }));
    });
    const scroll = await page.$eval('main', (m) => ({
      width: m.scrollWidth,
      client: m.clientWidth,
      page: document.documentElement.scrollWidth,
      view: innerWidth,
    }));
    assert.ok(
      scroll.width <= scroll.client && scroll.page <= scroll.view,
      `no sideways scrolling: ${JSON.stringify(scroll)}`,
    );
    const widths = new Set(boxes.map((b) => Math.round(b.card.width)));
    assert.equal(widths.size, 1, `every card as wide as its drop area allows: ${[...widths]}`);
    for (const b of boxes) {
      assert.ok(inside(b.card, b.area) && inside(b.area, b.column), `card inside its column: ${b.text.slice(0, 20)}`);
      assert.ok(
        inside(b.paragraph, b.card) && inside(b.grip, b.card),
        `text and grip inside the card: ${b.text.slice(0, 20)}`,
      );
      assert.ok(b.paragraph.right <= b.grip.left, 'the text stays left of the grip');
      assert.ok(b.card.right - b.grip.right < 20, "the grip at the card's right edge, past its padding");
    }
    const long = boxes.find((b) => b.text === address);
    assert.ok(long.paragraph.height > 5 * 24, 'the address wraps over many lines');
    await shot(page, 'long-draft-board');
  });

  it('wraps inside the review card, which stays half wide and centred, with no sideways scrolling', async () => {
    const { page } = await opened('/script');
    await page.waitForSelector('main .mb-5');
    const review = await page.evaluate(() => {
      const main = document.querySelector('main');
      const card = main.querySelector(':scope > .rounded-lg').getBoundingClientRect();
      const mainBox = main.getBoundingClientRect();
      const inner = (main.clientWidth - parseFloat(getComputedStyle(main).paddingLeft) * 2) / 2;
      const drafts = [...main.querySelectorAll('.mb-5 > p:first-child')].map((p) => p.getBoundingClientRect());
      return {
        half: Math.abs(card.width - inner) < 1,
        centred: Math.abs(card.left - mainBox.left - (mainBox.width - card.width) / 2) < 1,
        draftsInside: drafts.every((d) => d.left >= card.left && d.right <= card.right),
        scroll: [main.scrollWidth <= main.clientWidth, document.documentElement.scrollWidth <= innerWidth],
      };
    });
    assert.deepEqual(review, { half: true, centred: true, draftsInside: true, scroll: [true, true] });
    await shot(page, 'long-draft-review');
  });
});
