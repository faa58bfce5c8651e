// The ordering board on the built page in Chromium: keyboard, pointer and touch dragging, the
// screen-reader texts read from the drag list's live region, the suggestion cards following the
// cards, an emptied column, and a page load on "/reorder".
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { mainWindowViewport } from './support/browser.mjs';
import { suiteSession } from './support/session.mjs';
import { screenshotDir } from './support/screenshots.mjs';
import { sampleScript, storeScriptAtLoad, withSampleScript } from './support/scripts.mjs';
import {
  announcement,
  announcementRegion,
  boardColumns,
  boardSuggestions,
  card,
  draggedCardAt,
  fillEditorByPointer,
  focused,
  parsedStorage,
  pointerDrag,
  readStorage,
  reviewBlocks,
  tabUntil,
  waitForPath,
} from './support/workflow.mjs';
import { afterPendingTasks, eventually, until } from './support/waits.mjs';

const session = suiteSession();

const drafts = sampleScript.map((m) => m.sketch);
const startColumns = {
  introducao: drafts.slice(0, 2),
  desenvolvimento: drafts.slice(2, 4),
  conclusao: drafts.slice(4),
};

async function openBoard() {
  const opened = await session.open('/reorder', withSampleScript);
  await opened.page.waitForSelector('[data-rfd-draggable-id]');
  return opened;
}

/**
 * Presses `key` and waits until the drag list has handled it: it moves its store at once and
 * announces from a zero-delay timer, so a frame and the timers queued before it are enough.
 */
async function press(page, key) {
  await page.keyboard.press(key);
  await afterPendingTasks(page);
}

describe('keyboard dragging', () => {
  it('lifts, moves within and across columns and drops, announcing each step in English', async () => {
    const { page, errors } = await openBoard();
    assert.deepEqual(await boardColumns(page), startColumns);
    assert.deepEqual(await announcementRegion(page), { live: 'assertive', atomic: 'true' });

    await tabUntil(page, (el, draft) => el.textContent === draft, drafts[0]);
    const described = await page.evaluate(() => {
      const el = document.activeElement;
      return {
        role: el.getAttribute('role'),
        tabindex: el.getAttribute('tabindex'),
        description: document.getElementById(el.getAttribute('aria-describedby')).textContent,
      };
    });
    assert.equal(described.role, 'button');
    assert.equal(described.tabindex, '0');
    assert.deepEqual(
      described.description
        .split('\n')
        .map((l) => l.trim())
        .filter(Boolean),
      [
        'Press space bar to start a drag.',
        'When dragging you can use the arrow keys to move the item around and escape to cancel.',
        'Some screen readers may require you to be in focus mode or to use your pass through key',
      ],
    );

    await press(page, 'Space');
    await eventually(() => announcement(page), ['You have lifted an item in position 1']);
    await press(page, 'ArrowDown');
    await eventually(() => announcement(page), ['You have moved the item from position 1', 'to position 2']);
    await page.screenshot({ path: path.join(screenshotDir(), 'workflow-reorder-dragging.png') });

    // Keys with no part in a keyboard drag change nothing while the card is lifted.
    for (const key of ['PageDown', 'Home', 'End', 'Enter', 'Tab']) await press(page, key);
    assert.equal((await focused(page)).text, drafts[0], 'Tab does not take the focus away');
    assert.deepEqual(await announcement(page), ['You have moved the item from position 1', 'to position 2']);

    await press(page, 'ArrowRight');
    const across = await until(
      () => announcement(page),
      (lines) => lines.length === 4,
      'the move across',
    );
    assert.deepEqual(across.slice(0, 3), [
      'You have moved the item from position 1',
      'in list introducao',
      'to list desenvolvimento',
    ]);
    const [, position] = across[3].match(/^in position (\d)$/);
    await press(page, 'Space');
    await eventually(() => announcement(page), ['You have dropped the item.', ...across]);

    const expected = [...drafts.slice(2, 4)];
    expected.splice(Number(position) - 1, 0, drafts[0]);
    await eventually(() => boardColumns(page), {
      introducao: [drafts[1]],
      desenvolvimento: expected,
      conclusao: drafts.slice(4),
    });
    await eventually(async () => (await focused(page)).text, drafts[0], 'the moved card keeps the focus');

    // The suggestion cards follow the module into its new column.
    const intro = await boardSuggestions(page, 'introducao');
    const dev = await boardSuggestions(page, 'desenvolvimento');
    assert.deepEqual(intro.images.entries, []);
    assert.deepEqual(intro.audios.entries, []);
    const byDraft = Object.fromEntries(sampleScript.map((m) => [m.sketch, m]));
    assert.deepEqual(
      dev.images.entries,
      expected.flatMap((d) => byDraft[d].options.flatMap((o) => o.images)),
    );
    assert.deepEqual(
      dev.audios.entries,
      expected.flatMap((d) => byDraft[d].audios ?? []),
    );

    // Escape cancels: the card goes back to where the drag began.
    await press(page, 'Space');
    await press(page, 'ArrowLeft');
    await press(page, 'Escape');
    await eventually(
      () => announcement(page),
      ['Movement cancelled.', 'The item has returned to its starting position', `of ${position}`],
    );
    await eventually(async () => (await boardColumns(page)).desenvolvimento, expected);
    assert.deepEqual(await parsedStorage(page), {}, 'moves store nothing');
    assert.deepEqual(errors, []);
  });

  it('empties a column into the others; its drop area keeps its height and takes a card back', async () => {
    const { page } = await openBoard();
    for (const [i, draft] of drafts.slice(0, 2).entries()) {
      await card(page, draft).focus();
      for (const key of ['Space', 'ArrowRight', 'Space']) await press(page, key);
      await eventually(async () => (await boardColumns(page)).introducao, drafts.slice(i + 1, 2));
    }
    assert.deepEqual((await boardColumns(page)).introducao, []);
    const area = await page.$eval('[data-rfd-droppable-id="introducao"]', (el) => el.getBoundingClientRect().height);
    assert.ok(area >= 205, `empty drop area ${area}px`);
    const { images, audios } = await boardSuggestions(page, 'introducao');
    assert.deepEqual(images, { heading: ' Sugestão de imagem:', entries: [] });
    assert.deepEqual(audios, { heading: ' Sugestão de Áudio:', entries: [] });

    await card(page, drafts[2]).focus();
    for (const key of ['Space', 'ArrowLeft', 'Space']) await press(page, key);
    await eventually(async () => (await boardColumns(page)).introducao, [drafts[2]]);
  });
});

describe('keyboard dragging with long drafts', () => {
  // Two drafts of about 20,000 characters: each card is many times taller than the window.
  const long = (word) => `${word} `.repeat(2500).trim();
  const script = sampleScript.map((m, i) =>
    i === 1 ? { ...m, sketch: long('introdução') } : i === 4 ? { ...m, sketch: long('conclusão') } : m,
  );
  const texts = script.map((m) => m.sketch);

  /** Presses `key` and waits until the live region holds every one of `parts`. */
  async function pressFor(page, key, ...parts) {
    await page.keyboard.press(key);
    await page.waitForFunction(
      (parts) => {
        const text = document.querySelector('[id^="rfd-announcement-"]').textContent;
        return parts.every((p) => text.includes(p));
      },
      parts,
      { timeout: 30_000 },
    );
  }

  it('Left and Right move a card into the neighbouring column, beside cards taller than the window', async () => {
    const { page, errors } = await session.open('/reorder', {
      initScript: storeScriptAtLoad,
      initArg: JSON.stringify(script),
    });
    await page.waitForSelector('[data-rfd-draggable-id]');
    const tall = await card(page, texts[1]).boundingBox();
    assert.ok(tall.height > 3 * mainWindowViewport.height, `a card ${tall.height}px tall`);

    // A short card into the column of a tall one, and back out past it.
    await card(page, texts[2]).focus();
    await pressFor(page, 'Space', 'You have lifted an item in position 1');
    await pressFor(page, 'ArrowLeft', 'in list desenvolvimento', 'to list introducao');
    await pressFor(page, 'Space', 'You have dropped the item.', 'to list introducao');
    await page.waitForFunction((draft) => {
      const area = document.querySelector('[data-rfd-droppable-id="introducao"]');
      return [...area.querySelectorAll('[data-rfd-draggable-id]')].some((c) => c.textContent === draft);
    }, texts[2]);
    let columns = await boardColumns(page);
    assert.ok(columns.introducao.includes(texts[2]), 'moved into "Introdução"');
    assert.deepEqual(columns.desenvolvimento, [texts[3]]);

    // A tall card itself, two columns to the right, into the column of the other tall card.
    await card(page, texts[1]).focus();
    await pressFor(page, 'Space', 'You have lifted an item in position');
    await pressFor(page, 'ArrowRight', 'in list introducao', 'to list desenvolvimento');
    await pressFor(page, 'ArrowRight', 'in list introducao', 'to list conclusao');
    await pressFor(page, 'Space', 'You have dropped the item.', 'to list conclusao');
    await page.waitForFunction(
      () => document.querySelectorAll('[data-rfd-droppable-id="conclusao"] [data-rfd-draggable-id]').length === 4,
    );
    columns = await boardColumns(page);
    assert.ok(columns.conclusao.includes(texts[1]), 'moved into "Conclusão"');
    assert.equal(columns.introducao.length, 2);
    assert.deepEqual(errors, []);
  });

  it('a tall card goes into an emptied column', async () => {
    const { page } = await session.open('/reorder', { initScript: storeScriptAtLoad, initArg: JSON.stringify(script) });
    await page.waitForSelector('[data-rfd-draggable-id]');
    for (const draft of texts.slice(2, 4)) {
      await card(page, draft).focus();
      await pressFor(page, 'Space', 'You have lifted');
      await pressFor(page, 'ArrowRight', 'to list conclusao');
      await pressFor(page, 'Space', 'You have dropped the item.');
      await page.waitForFunction(
        (draft) => document.querySelector('[data-rfd-droppable-id="conclusao"]').textContent.includes(draft),
        draft,
      );
    }
    assert.deepEqual((await boardColumns(page)).desenvolvimento, []);
    await card(page, texts[1]).focus();
    await pressFor(page, 'Space', 'You have lifted');
    await pressFor(page, 'ArrowRight', 'in list introducao', 'to list desenvolvimento', 'in position 1');
    await pressFor(page, 'Space', 'You have dropped the item.');
    await page.waitForFunction(
      () => document.querySelectorAll('[data-rfd-droppable-id="desenvolvimento"] [data-rfd-draggable-id]').length === 1,
    );
    assert.deepEqual((await boardColumns(page)).desenvolvimento, [texts[1]]);
  });
});

describe('pointer and touch dragging', () => {
  it('a card dropped outside every column goes back; dropped on another column it moves there', async () => {
    const { page } = await openBoard();
    assert.equal(await card(page, drafts[4]).evaluate((el) => getComputedStyle(el).cursor), 'grab');

    const header = await page.locator('header').boundingBox();
    await pointerDrag(page, card(page, drafts[4]), header.x + 600, header.y + header.height / 2);
    await eventually(
      () => announcement(page),
      [
        'The item has been dropped while not over a drop area.',
        'The item has returned to its starting position',
        'of 1',
      ],
    );
    assert.deepEqual(await boardColumns(page), startColumns);

    const target = await card(page, drafts[0]).boundingBox();
    await pointerDrag(page, card(page, drafts[4]), target.x + target.width / 2, target.y + 4);
    await eventually(
      () => announcement(page),
      [
        'You have dropped the item.',
        'You have moved the item from position 1',
        'in list conclusao',
        'to list introducao',
        'in position 1',
      ],
    );
    await eventually(() => boardColumns(page), {
      introducao: [drafts[4], ...drafts.slice(0, 2)],
      desenvolvimento: drafts.slice(2, 4),
      conclusao: drafts.slice(5),
    });
  });

  it('a touch held for a moment lifts the card, and the finger carries it to another column', async () => {
    const context = await session.browser.newContext({ viewport: mainWindowViewport, locale: 'pt-BR', hasTouch: true });
    try {
      const page = await context.newPage();
      await page.addInitScript(withSampleScript.initScript, withSampleScript.initArg);
      await page.goto(session.origin + '/reorder');
      await page.waitForSelector('[data-rfd-draggable-id]');
      const cdp = await context.newCDPSession(page);
      const touch = (type, x, y) =>
        cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });

      const from = await card(page, drafts[2]).boundingBox();
      const to = await card(page, drafts[5]).boundingBox();
      const [x, y] = [from.x + from.width / 2, from.y + from.height / 2];
      // A finger held still lifts the card after 120 ms.
      await touch('touchStart', x, y);
      await eventually(() => announcement(page), ['You have lifted an item in position 1']);
      const steps = 15;
      const [tx, ty] = [to.x + to.width / 2, to.y + 4];
      for (let i = 1; i <= steps; i++) {
        await touch('touchMove', x + ((tx - x) * i) / steps, y + ((ty - y) * i) / steps);
        await afterPendingTasks(page); // one move a frame, as a finger gives them
      }
      // The finger leaves once the card has followed it all the way.
      await draggedCardAt(page, await card(page, drafts[2]).getAttribute('data-rfd-draggable-id'), tx, ty);
      await touch('touchEnd');
      await eventually(() => boardColumns(page), {
        introducao: drafts.slice(0, 2),
        desenvolvimento: [drafts[3]],
        conclusao: [drafts[4], drafts[2], drafts[5], drafts[6]],
      });
    } finally {
      await context.close();
    }
  });
});

describe('a page load on "/reorder"', () => {
  it('keeps the board it built, dragging included, and its "Avançar" stores the order shown', async () => {
    const { page, errors } = await session.open('/');
    await page.click('nav >> text=Processo seletivo');
    await waitForPath(page, '/leads');
    const written = Array.from({ length: 7 }, (_, i) => `Processo ${i}`);
    await fillEditorByPointer(page, written);
    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/reorder');

    await page.reload();
    await page.waitForSelector('[data-rfd-draggable-id]');
    assert.deepEqual(await readStorage(page), {});
    await card(page, written[6]).focus();
    for (const key of ['Space', 'ArrowUp', 'ArrowUp', 'Space']) await press(page, key);
    await eventually(async () => (await boardColumns(page)).conclusao, [written[6], written[4], written[5]]);

    await page.getByRole('link', { name: 'Avançar' }).click();
    await waitForPath(page, '/script');
    const order = [0, 1, 2, 3, 6, 4, 5].map((i) => written[i]);
    assert.deepEqual(
      (await parsedStorage(page)).finalOrder.map((m) => m.sketch),
      order,
    );
    assert.deepEqual(
      (await reviewBlocks(page)).map((b) => b.draft),
      order,
    );

    // Back on the board, then a second load: nothing is left to build a board from.
    await page.click('header >> text=voltar');
    await waitForPath(page, '/reorder');
    await page.reload();
    await page.waitForSelector('[data-rfd-draggable-id]');
    await page.reload();
    await waitForPath(page, '/');
    await page.waitForSelector('nav');
    assert.deepEqual(errors, []);
  });
});
