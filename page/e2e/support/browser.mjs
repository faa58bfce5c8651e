// Debian's Chromium driven by playwright-core, with no browser download.
import { chromium } from 'playwright-core';
import { serveDist } from './server.mjs';
import { WAIT_MS } from './waits.mjs';

export const chromiumPath = process.env.QUILLORY_CHROMIUM ?? '/usr/bin/chromium';

export const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

/** The main window's opening size, less the native frame it does not have. */
export const mainWindowViewport = { width: 1280, height: 720 };

export function launchChromium(options = {}) {
  return chromium.launch({ executablePath: chromiumPath, args: chromiumArgs, headless: true, ...options });
}

/**
 * Serves the built page and launches the browser once for a suite. `open(path, options)` gives a
 * fresh context and page on that path (options: viewport, locale, initScript — a function or
 * source run before the page's own script on every load — with its initArg, and initScripts, a
 * list of further [script, arg] pairs run after it). Call `close()` in an `after` hook.
 * Playwright's waits give up after WAIT_MS.
 */
/**
 * @typedef {object} OpenOptions
 * @property {{ width: number, height: number }} [viewport]
 * @property {string} [locale]
 * @property {*} [initScript]
 * @property {unknown} [initArg]
 * @property {Array<[*, unknown]>} [initScripts]
 */
export async function startSession() {
  const server = await serveDist();
  const browser = await launchChromium();
  const contexts = new Set();
  return {
    origin: server.origin,
    requests: server.requests,
    browser,
    async open(
      path = '/',
      /** @type {OpenOptions} */ {
        viewport = mainWindowViewport,
        locale = 'pt-BR',
        initScript,
        initArg,
        initScripts = [],
      } = {},
    ) {
      const context = await browser.newContext({ viewport, locale });
      context.setDefaultTimeout(WAIT_MS);
      contexts.add(context);
      const page = await context.newPage();
      const outside = [];
      page.on('request', (r) => {
        const url = r.url();
        if (!url.startsWith(server.origin) && !url.startsWith('data:')) outside.push(url);
      });
      const errors = [];
      page.on('pageerror', (e) => errors.push(e));
      if (initScript) await page.addInitScript(initScript, initArg);
      for (const [script, arg] of initScripts) await page.addInitScript(script, arg);
      await page.goto(server.origin + path);
      return { page, context, outside, errors };
    },
    async close() {
      for (const c of contexts) await c.close().catch(() => {});
      await browser.close().catch(() => {});
      await server.close();
    },
  };
}
