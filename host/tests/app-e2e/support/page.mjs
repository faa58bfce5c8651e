// The page inside the real window, read and worked through the WebDriver session: the storage,
// the screens' contents as data, and the page's own modules (catalogues, the .docx read-back
// helpers) loaded through Vite for the expected values.
import { fileURLToPath } from 'node:url';
import { By, Key } from 'selenium-webdriver';
import { columnKeys, pageQueries, seleniumEvaluate } from '../../../../page/e2e/support/queries.mjs';
import { waitUntil } from './app.mjs';

export { readingTime, screenImageLine } from '../../../../page/e2e/support/workflow.mjs';
export { columnKeys };

/** The shared page queries (page/e2e/support/queries.mjs) on a WebDriver session. */
const queries = (driver) => pageQueries(seleniumEvaluate(driver));

/**
 * The page's catalogues and the export's read-back helpers (page/export/testing/readDocx.ts),
 * loaded through Vite's module loader. Call `close()` when done.
 */
export async function loadPageModules() {
  const server = await pageModuleServer();
  const reader = await server.ssrLoadModule('/export/testing/readDocx.ts');
  const model = await server.ssrLoadModule('/model/index.ts');
  return { reader, model, close: () => server.close() };
}

/** Vite's module loader over the page's sources (paths from page/, as '/model/index.ts'). */
export async function pageModuleServer() {
  const { createServer } = await import('vite');
  return createServer({
    configFile: fileURLToPath(new URL('../../../../vite.config.ts', import.meta.url)),
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false, watch: null },
  });
}

// ---- the storage ------------------------------------------------------------------------------------

/** Every key of the page's local storage, as a plain record. */
export const readStorage = (driver) => queries(driver).readStorage();

/** The storage with the two lists parsed. */
export const parsedStorage = (driver) => queries(driver).parsedStorage();

// ---- screens ----------------------------------------------------------------------------------------

// What shows that a screen has rendered: the path changes before the router draws the new screen,
// and for that moment the last one is still there.
const screenMarks = {
  '/': 'nav a',
  '/leads': 'main button[aria-expanded]',
  '/reorder': 'main [data-rfd-droppable-id]',
  '/script': 'main p.font-semibold',
};

/** Waits until the page shows the screen of `route`. */
export function waitForScreen(driver, route) {
  return waitUntil(
    () =>
      driver.executeScript(
        'return location.pathname === arguments[0] && !!document.querySelector(arguments[1])',
        route,
        screenMarks[route],
      ),
    { what: `the screen of ${route}` },
  );
}

export const pathname = (driver) => driver.executeScript('return location.pathname');

export const link = (driver, text) => driver.findElement(By.xpath(`//a[normalize-space(.)=${xpathText(text)}]`));
export const button = (driver, text, scope = '') =>
  driver.findElement(By.xpath(`${scope}//button[normalize-space(.)=${xpathText(text)}]`));

function xpathText(text) {
  return text.includes('"') ? `'${text}'` : `"${text}"`;
}

/** The six choices of the kind choice screen, as shown. */
export const kindChoices = (driver) => queries(driver).kindChoices();

/** The editor's bars (module titles), in order. */
export const editorBars = (driver) => queries(driver).editorBars();

/** Waits for two frames: the page has then laid out and painted what its last change made. */
export function settle(driver) {
  return driver.executeAsyncScript(
    'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
  );
}

/**
 * Opens every closed panel of the editor, one at a time: an opening panel pushes the bars below
 * it down, so each click waits for the last one's panel to be laid out.
 */
export async function openAllPanels(driver) {
  for (const bar of await driver.findElements(By.css('main button[aria-expanded="false"]'))) {
    // In the middle of the editor's scrolling area, as a user scrolls to it: the button strip at
    // the bottom may cover it otherwise.
    await driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', bar);
    await settle(driver);
    await bar.click();
    await waitUntil(async () => (await bar.getAttribute('aria-expanded')) === 'true', { what: 'a panel to open' });
  }
  await settle(driver);
  await waitUntil(() => driver.executeScript('return document.querySelectorAll("main textarea").length === 7'), {
    what: 'seven draft boxes',
  });
}

/** Ticks option `o` of module `m` through its label, as a user does. */
export async function tick(driver, m, o) {
  const box = await driver.findElement(By.id(`option-${m}-${o}`));
  const before = await box.getAttribute('aria-checked');
  await driver.findElement(By.css(`label[for="option-${m}-${o}"]`)).click();
  // Its keywords come in beneath the options and push what follows down.
  await waitUntil(async () => (await box.getAttribute('aria-checked')) !== before, {
    what: `option ${m}-${o} to turn`,
  });
  await settle(driver);
}

/** The keyword pills of each panel, in module order. */
export const keywordPills = (driver) => queries(driver).keywordPills();

export function draftValues(driver) {
  return driver.executeScript('return [...document.querySelectorAll("main textarea")].map((t) => t.value)');
}

export function tickedOptions(driver) {
  return driver.executeScript(
    'return [...document.querySelectorAll(\'main [role="checkbox"][aria-checked="true"]\')].map((b) => b.id)',
  );
}

/** Types `drafts[i]` into draft box i, key by key. */
export async function typeDrafts(driver, drafts) {
  const boxes = await driver.findElements(By.css('main textarea'));
  if (boxes.length !== drafts.length) throw new Error(`${boxes.length} draft boxes for ${drafts.length} drafts`);
  for (const [i, box] of boxes.entries()) await box.sendKeys(drafts[i]);
}

/** The drafts of each column's cards, in order. */
export const boardColumns = (driver) => queries(driver).boardColumns();

/** The entries of each column's image and audio suggestion cards. */
export async function boardSuggestions(driver) {
  const cards = await queries(driver).boardSuggestions();
  return Object.fromEntries(
    columnKeys.map((key) => [key, { images: cards[key].images.entries, audios: cards[key].audios.entries }]),
  );
}

export function waitForBoard(driver) {
  return waitUntil(
    () => driver.executeScript('return document.querySelectorAll("[data-rfd-droppable-id]").length === 3'),
    { what: 'the board' },
  );
}

/**
 * Drags the card showing `draft` with the keyboard: focus on its handle, Space to lift, the
 * arrow keys, Space to drop. Each key waits for the drag list to announce what it did (its live
 * region is written anew for every lift, move and drop), and the drop for the card to settle.
 */
export async function keyboardDrag(driver, draft, arrows) {
  const handle = await driver.findElement(
    By.xpath(`//*[@data-rfd-drag-handle-draggable-id][normalize-space(.)=${xpathText(draft)}]`),
  );
  await driver.executeScript(
    `
    window.__e2eAnnouncements = 0;
    window.__e2eAnnouncer?.disconnect();
    window.__e2eAnnouncer = new MutationObserver((records) => { window.__e2eAnnouncements += records.length; });
    for (const region of document.querySelectorAll('[id^="rfd-announcement-"]')) {
      window.__e2eAnnouncer.observe(region, { childList: true, characterData: true, subtree: true });
    }
    arguments[0].focus();`,
    handle,
  );
  for (const key of [Key.SPACE, ...arrows, Key.SPACE]) {
    const before = await driver.executeScript('return window.__e2eAnnouncements');
    await driver.actions().sendKeys(key).perform();
    await waitUntil(() => driver.executeScript('return window.__e2eAnnouncements > arguments[0]', before), {
      what: 'the drag list to announce the key',
    });
  }
  // The drag list's live region tells of the drop; the card then glides to its place, and is
  // left without the drag's own transform once it has.
  await waitUntil(
    () =>
      driver.executeScript(
        `return [...document.querySelectorAll('[id^="rfd-announcement-"]')].some((e) => e.textContent.includes("You have dropped the item"))
           && ![...document.querySelectorAll('[data-rfd-draggable-id]')].some((e) => e.style.transform || e.style.transition)`,
      ),
    { what: 'the drop to settle' },
  );
}

/** The review's blocks: each draft and its image line. */
export async function reviewBlocks(driver) {
  return (await queries(driver).reviewBlocks()).map(({ draft, images }) => ({ draft, images }));
}

export const reviewTime = (driver) => queries(driver).reviewTime();

export const dialogCount = (driver) =>
  driver.executeScript('return document.querySelectorAll("[role=alertdialog]").length');

export function waitForDialog(driver, open = true) {
  return waitUntil(async () => ((await dialogCount(driver)) === 1) === open, {
    what: open ? 'the success dialog' : 'the dialog to close',
  });
}

/** Today's date as the page writes it by default. */
export const pageDate = (driver) => driver.executeScript('return new Date().toLocaleDateString()');
