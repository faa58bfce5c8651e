// Helpers for the workflow suites: the storage, the screens' contents as data, keyboard walking,
// the drag list's live region, and the export's read-back helpers for a downloaded .docx.
import { fileURLToPath } from 'node:url';
import { columnKeys, pageQueries, playwrightEvaluate } from './queries.mjs';
import { WAIT_MS, until } from './waits.mjs';

export { columnKeys };

/** The shared page queries (queries.mjs) on a Playwright page. */
const queries = (page) => pageQueries(playwrightEvaluate(page));

/** Every key of the page's local storage, as a plain record. */
export const readStorage = (page) => queries(page).readStorage();

/** The storage with the two lists parsed, for comparing with what the screens showed. */
export const parsedStorage = (page) => queries(page).parsedStorage();

/** Where each screen's "voltar" leads; the kind choice has no back link. */
const backLinks = { '/': null, '/leads': '/', '/reorder': '/leads', '/script': '/reorder' };

/**
 * Waits until the page is on `path` and that path's own screen is drawn. The router changes the
 * path some frames before the new screen replaces the old one, so the path alone is not enough:
 * the screen is told by its header, whose "voltar" leads to the screen before it.
 */
export async function waitForPath(page, path) {
  if (!(path in backLinks)) throw new Error(`no screen is known for ${path}`);
  await page.waitForFunction(
    ({ path, back }) => {
      if (location.pathname !== path) return false;
      const header = document.querySelector('#root section > header');
      if (!header) return false;
      const link = header.querySelector('a');
      if (back === null) return !link && header.querySelector('h1')?.textContent === 'Quillory';
      return link?.textContent.trim() === 'voltar' && link.getAttribute('href') === back;
    },
    { path, back: backLinks[path] },
    { timeout: WAIT_MS },
  );
}

/** Presses Tab until `predicate(document.activeElement, arg)` holds; fails after `max` presses. */
export async function tabUntil(page, predicate, arg, max = 150) {
  for (let i = 0; i < max; i++) {
    await page.keyboard.press('Tab');
    if (
      await page.evaluate(
        ({ source, arg }) => new Function('el', 'arg', `return (${source})(el, arg)`)(document.activeElement, arg),
        { source: predicate.toString(), arg },
      )
    )
      return;
  }
  throw new Error(`focus never reached ${predicate}`);
}

/** What the focused element is, in a few words. */
export function focused(page) {
  return page.evaluate(() => {
    const el = document.activeElement;
    return {
      tag: el.tagName,
      role: el.getAttribute('role'),
      id: el.id,
      text: el.textContent,
      expanded: el.getAttribute('aria-expanded'),
      draggable: el.getAttribute('data-rfd-draggable-id'),
    };
  });
}

// ---- module editor ----

export const editorBars = (page) => queries(page).editorBars();

/**
 * Fills the editor with the pointer: opens every panel, ticks `ticks` ([module, option] pairs,
 * through their labels) and types `drafts[i]` into draft box i.
 */
export async function fillEditorByPointer(page, drafts, ticks = []) {
  for (const bar of await page.$$('main button[aria-expanded="false"]')) await bar.click();
  for (const [m, o] of ticks) await page.click(`label[for="option-${m}-${o}"]`);
  const boxes = await page.$$('main textarea');
  for (const [i, box] of boxes.entries()) await box.fill(drafts[i]);
}

// ---- ordering board ----

/** The drafts of each column's cards, in order. */
export async function boardColumns(page) {
  // The board is drawn from its own chunk, a moment after the route has changed.
  await page.waitForSelector(`[data-rfd-droppable-id="${columnKeys.at(-1)}"]`);
  return queries(page).boardColumns();
}

/** The image and audio suggestion cards of the column `key`: each { heading, entries }. */
export async function boardSuggestions(page, key) {
  return (await queries(page).boardSuggestions())[key];
}

export function card(page, draft) {
  return page.locator('[data-rfd-drag-handle-draggable-id]', { hasText: draft }).first();
}

/** The drag list's assertive live region, as lines without their indentation. */
export async function announcement(page) {
  const text = await page.$eval('[id^="rfd-announcement-"]', (el) => el.textContent);
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter(Boolean);
}

export async function announcementRegion(page) {
  return page.$eval('[id^="rfd-announcement-"]', (el) => ({
    live: el.getAttribute('aria-live'),
    atomic: el.getAttribute('aria-atomic'),
  }));
}

/** The middle of the card being dragged as last drawn, or null when no card is being dragged. */
function draggedCardMiddle(page, id) {
  return page.evaluate((id) => {
    const el = document.querySelector(`[data-rfd-draggable-id="${CSS.escape(id)}"]`);
    if (!el || getComputedStyle(el).position !== 'fixed') return null;
    const r = el.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, id);
}

/**
 * Waits until the card `id` being dragged has its middle drawn at (x, y). The drag list applies a
 * pointer move in the frame after it, and a release drops the card where the last applied move
 * left it, so the button must not be let go before the card is drawn at the end of the way.
 */
export function draggedCardAt(page, id, x, y) {
  return until(
    () => draggedCardMiddle(page, id),
    (at) => at !== null && Math.abs(at.x - x) < 1 && Math.abs(at.y - y) < 1,
    `card ${id} drawn with its middle at (${x}, ${y})`,
  );
}

/**
 * A pointer drag from the middle of `from` to the point (x, y), moving in steps as a hand does;
 * the button is let go once the card has followed the pointer there. The drop's glide and what
 * follows it are for the caller to wait for (the announcement, the columns).
 */
export async function pointerDrag(page, from, x, y) {
  const id = await from.getAttribute('data-rfd-draggable-id');
  const box = await from.boundingBox();
  const sx = box.x + box.width / 2;
  const sy = box.y + box.height / 2;
  await page.mouse.move(sx, sy);
  await page.mouse.down();
  // Past the 5 px a press may wander: the card lifts where it is, the pointer 8 px off its middle.
  await page.mouse.move(sx + 8, sy + 8, { steps: 2 });
  await draggedCardAt(page, id, sx, sy);
  await page.mouse.move(x, y, { steps: 15 });
  await draggedCardAt(page, id, x - 8, y - 8);
  await page.mouse.up();
}

// ---- review ----

/** The review's blocks: each draft, its colour class and its image line. */
export const reviewBlocks = (page) => queries(page).reviewBlocks();

/** Total draft length (UTF-16 code units) × 60 / 200, rounded once, a half up. */
export function readingTime(drafts) {
  const characters = drafts.reduce((n, d) => n + d.length, 0);
  return Math.floor((characters * 60 + 100) / 200);
}

/** The review's image line of a stored module. */
export const screenImageLine = (module) => `sugestão de imagem: ${module.options.flatMap((o) => o.images).join(', ')}`;

// ---- the downloaded document ----

/**
 * The export's read-back helpers (page/export/testing/readDocx.ts), loaded through Vite as the
 * page benchmark loads the page's modules. Call `close()` when done.
 */
export async function loadDocxReader() {
  const { createServer } = await import('vite');
  const server = await createServer({
    configFile: fileURLToPath(new URL('../../../vite.config.ts', import.meta.url)),
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false, watch: null },
  });
  const reader = await server.ssrLoadModule('/export/testing/readDocx.ts');
  return { ...reader, close: () => server.close() };
}
