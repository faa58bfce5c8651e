// The page's contents as data, one set of queries for the browser suites (Playwright, through
// workflow.mjs) and the program suites (Selenium, through host/tests/app-e2e/support/page.mjs).
// Each query below runs inside the page and uses nothing but its arguments and the page's own
// globals; `pageQueries(evaluate)` binds them to a driver, whose `evaluate(fn, ...args)` runs `fn`
// in the page with `args` and gives back what it returns. The queries find things by role and
// name where the page gives them one (links, buttons, headings) and by the document's structure
// otherwise, never by a styling class.

export const columnKeys = ['introducao', 'desenvolvimento', 'conclusao'];

/** @typedef {(fn: Function, ...args: unknown[]) => Promise<any>} Evaluate */

const inPage = {
  storage: () => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])),

  // The kind choice's links, in the page's navigation.
  kindChoices: () => [...document.querySelectorAll('nav a')].map((a) => a.textContent),

  // The editor's bars: the buttons of the main area that open and close a panel.
  editorBars: () => [...document.querySelectorAll('main button[aria-expanded]')].map((b) => b.textContent),

  // The keyword pills of each panel, in module order: what follows the "Palavras chave" heading
  // of the panel under each bar (none while the panel is closed).
  keywordPills: () =>
    [...document.querySelectorAll('main button[aria-expanded]')].map((bar) => {
      const heading = [...bar.parentElement.querySelectorAll('h2')].find((h) => h.textContent === 'Palavras chave');
      return heading ? [...heading.nextElementSibling.children].map((p) => p.textContent) : [];
    }),

  // Each column's cards, in order; null for a column the board does not show.
  boardColumns: (keys) => {
    const out = {};
    for (const key of keys) {
      const area = document.querySelector(`[data-rfd-droppable-id="${key}"]`);
      out[key] = area ? [...area.querySelectorAll('[data-rfd-draggable-id]')].map((c) => c.textContent) : null;
    }
    return out;
  },

  // Each column's image and audio suggestion cards: the column is the card headed by its title
  // that holds the drop area, and its two footers hold one suggestion card each (header, entries).
  boardSuggestions: (keys) => {
    const out = {};
    for (const key of keys) {
      let column = document.querySelector(`[data-rfd-droppable-id="${key}"]`);
      while (!column.querySelector(':scope > :first-child > h3')) column = column.parentElement;
      const [images, audios] = [...column.children].slice(2).map((footer) => {
        const [header, content] = footer.firstElementChild.children;
        return { heading: header.textContent, entries: [...content.children].map((p) => p.textContent) };
      });
      out[key] = { images, audios };
    }
    return out;
  },

  // The review's reading time, as the line under the card shows it.
  reviewTime: () =>
    [...document.querySelectorAll('main p')].find((p) => p.textContent.startsWith('Tempo de leitura:'))?.textContent,

  // The review: the first card of the main area holds a block for each draft (the draft, then its
  // image line) and, last, the audio line.
  reviewBlocks: () => {
    const content = document.querySelector('main')?.firstElementChild?.firstElementChild;
    if (!content) return [];
    return [...content.children]
      .filter((block) => block.tagName === 'DIV')
      .map((block) => ({
        draft: block.firstElementChild.textContent,
        colour: block.firstElementChild.className,
        images: block.lastElementChild.textContent,
      }));
  },
};

/** The queries over one driver's `evaluate`. @param {Evaluate} evaluate */
export function pageQueries(evaluate) {
  /** @returns {Promise<Record<string, string>>} */
  const readStorage = () => evaluate(inPage.storage);
  return {
    /** Every key of the page's local storage, as a plain record. */
    readStorage,
    /** The storage with the two lists parsed, for comparing with what the screens showed. */
    async parsedStorage() {
      /** @type {Record<string, any>} */
      const stored = await readStorage();
      for (const key of ['leadsData', 'finalOrder']) if (key in stored) stored[key] = JSON.parse(stored[key]);
      return stored;
    },
    /** The six choices of the kind choice screen, as shown. */
    kindChoices: () => evaluate(inPage.kindChoices),
    /** The editor's bars (module titles), in order. */
    editorBars: () => evaluate(inPage.editorBars),
    /** The keyword pills of each panel, in module order. */
    keywordPills: () => evaluate(inPage.keywordPills),
    /** The review's reading-time line. */
    reviewTime: () => evaluate(inPage.reviewTime),
    /** The drafts of each column's cards, in order (null for a column not shown). */
    boardColumns: () => evaluate(inPage.boardColumns, columnKeys),
    /** Each column's suggestion cards: { images, audios }, each { heading, entries }. */
    boardSuggestions: () => evaluate(inPage.boardSuggestions, columnKeys),
    /** The review's blocks: each draft, its colour class and its image line. */
    reviewBlocks: () => evaluate(inPage.reviewBlocks),
  };
}

/** A Playwright page's `evaluate`. @param {import('playwright-core').Page} page @returns {Evaluate} */
export const playwrightEvaluate =
  (page) =>
  (fn, ...args) =>
    page.evaluate(`(${fn})(...${JSON.stringify(args)})`);

/** A Selenium driver's `evaluate`. @param {import('selenium-webdriver').WebDriver} driver @returns {Evaluate} */
export const seleniumEvaluate =
  (driver) =>
  (fn, ...args) =>
    driver.executeScript(`return (${fn}).apply(null, arguments)`, ...args);
