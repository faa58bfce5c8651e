#!/usr/bin/env node
// The page in the real engine: the automation build of the program (WebKitGTK), driven through
// WebKitWebDriver as the app-e2e suites drive it, on an X server of its own (with-display: Xvfb +
// openbox + xcompmgr), beside a floor in the same engine and run, and headless Chromium.
//
//  export    press on "Gerar word" to the file complete in the Downloads folder and to the
//            dialog shown, for seven drafts of 1,000, 20,000 and 100,000 characters; beside the
//            floor (a plain button in the same document that downloads a blob of the same size
//            and shows a plain box) and the same export in headless Chromium; runs alternate.
//  keystroke keydown to the next frame's end in the fourth draft box of the open editor holding
//            seven drafts of 20,000 characters, beside seven plain textareas with the same text
//            and classes in the same window; batches alternate.
//
// Usage: node bench/engine/run.mjs [--runs N] [--keys N] [--only export|keystroke]
// Build first (make build). Starts itself under build/host/tests/support/with-display.
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.QUILLORY_BUILD ?? path.join(root, 'build');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const runs = Number(arg('--runs', 7));
const keys = Number(arg('--keys', 15));
const only = arg('--only', '');

if (!process.env.QUILLORY_BENCH_DISPLAY) {
  const withDisplay = path.join(build, 'host/tests/support/with-display');
  const result = spawnSync(withDisplay, ['--', process.execPath, ...process.argv.slice(1)], {
    stdio: 'inherit',
    env: { ...process.env, QUILLORY_BENCH_DISPLAY: '1' },
  });
  process.exit(result.status ?? 1);
}

process.env.QUILLORY_AUTOMATION_BINARY ??= path.join(build, 'quillory-automation');
process.env.QUILLORY_X11_WINDOWS ??= path.join(build, 'host/tests/app-e2e/x11-windows');
process.env.QUILLORY_ARTEFACTS ??= path.join(build, 'bench/engine');

const { makeHome, startApp, stopAll, waitUntil, sleep } = await import('../../host/tests/app-e2e/support/app.mjs');
const { openAllPanels, settle, waitForScreen } = await import('../../host/tests/app-e2e/support/page.mjs');
const { launchChromium, mainWindowViewport } = await import('../../page/e2e/support/browser.mjs');
const { serveDist } = await import('../../page/e2e/support/server.mjs');
const { By } = await import('selenium-webdriver');
const probes = await import('./probes.mjs');
const { scriptList, draft, stats, line, ratio } = await import('./script.mjs');

const wall = () => performance.timeOrigin + performance.now();

/** Waits for a new, non-empty file in `folder` that is not one of `before`; its wall-clock time. */
async function newFile(folder, before) {
  const deadline = Date.now() + 60_000;
  for (;;) {
    for (const name of existsSync(folder) ? readdirSync(folder) : []) {
      if (before.has(name) || name.endsWith('.wkdownload')) continue;
      const size = statSync(path.join(folder, name), { throwIfNoEntry: false })?.size ?? 0;
      if (size > 0) return { at: wall(), name, size };
    }
    if (Date.now() > deadline) throw new Error(`no new file in ${folder}`);
    await sleep(2);
  }
}

const clearFolder = (folder) => {
  for (const name of existsSync(folder) ? readdirSync(folder) : []) rmSync(path.join(folder, name), { force: true });
};

// ---- WebKitGTK: the program ---------------------------------------------------------------------

async function webkitExportPage(session, list) {
  const { driver } = session;
  await driver.executeScript(probes.openReview, JSON.stringify(list));
  await waitForScreen(driver, '/script');
  await driver.executeScript(probes.exportProbe);
  await settle(driver);
}

/** One press in the program: on "Gerar word" or on the floor's button. */
async function webkitPress(session, downloads, kind) {
  const { driver } = session;
  const before = new Set(existsSync(downloads) ? readdirSync(downloads) : []);
  const target =
    kind === 'floor'
      ? await driver.findElement(By.css('button[data-bench-floor]'))
      : await driver.findElement(By.xpath('//button[normalize-space(.)="Gerar word"]'));
  const file = newFile(downloads, before);
  await target.click();
  const { at, size } = await file;
  const run = await waitUntil(
    () => driver.executeScript('const r = window.__bench.runs.at(-1); return r && r.painted ? r : null'),
    { timeout: 60_000, interval: 5, what: 'the dialog' },
  );
  await driver.executeScript(probes.closeDialog);
  await waitUntil(() => driver.executeScript(probes.dialogGone), { what: 'the dialog to close' });
  await settle(driver);
  clearFolder(downloads);
  return { file: at - run.click, dialog: run.painted - run.click, size };
}

// ---- Chromium -----------------------------------------------------------------------------------

async function chromiumExportPage(browser, origin, list) {
  const context = await browser.newContext({ viewport: mainWindowViewport, locale: 'pt-BR', acceptDownloads: true });
  const page = await context.newPage();
  await page.goto(origin + '/');
  await page.waitForSelector('nav a');
  await page.evaluate(`(function () { ${probes.openReview} }).apply(null, [${JSON.stringify(JSON.stringify(list))}])`);
  await page.waitForSelector('main p.font-semibold');
  await page.evaluate(probes.exportProbe);
  return { page, context };
}

async function chromiumPress(page, kind) {
  const download = page.waitForEvent('download');
  await page.click(kind === 'floor' ? 'button[data-bench-floor]' : 'button:text-is("Gerar word")');
  const d = await download;
  await d.path(); // resolves once the file is complete
  const at = wall();
  await page.waitForFunction(() => window.__bench.runs.at(-1)?.painted);
  const run = await page.evaluate(() => window.__bench.runs.at(-1));
  await page.evaluate(probes.closeDialog);
  await page.waitForFunction(() => !document.querySelector('[role=alertdialog], [data-bench-dialog]'));
  await d.delete();
  return { file: at - run.click, dialog: run.painted - run.click };
}

// ---- the export -------------------------------------------------------------------------------

async function exportBench(session, home) {
  const server = await serveDist(path.join(root, 'dist'));
  const browser = await launchChromium();
  console.log(
    `Export: press on "Gerar word" to the file complete / to the dialog painted (${runs} alternating runs each)`,
  );
  try {
    for (const size of [1_000, 20_000, 100_000]) {
      const list = scriptList(size);
      await webkitExportPage(session, list);
      const chromium = await chromiumExportPage(browser, server.origin, list);
      const samples = { wk: [], wkFloor: [], cr: [], crFloor: [] };
      // A warm-up press in each, which also gives the floor the document's size.
      const first = await webkitPress(session, home.downloads, 'export');
      await chromiumPress(chromium.page, 'export');
      await session.driver.executeScript('window.__benchFloorSize = arguments[0]', first.size);
      await chromium.page.evaluate((n) => (window.__benchFloorSize = n), first.size);
      await webkitPress(session, home.downloads, 'floor');
      for (let r = 0; r < runs; r++) {
        const order = r % 2 === 0 ? ['wk', 'cr', 'wkFloor', 'crFloor'] : ['crFloor', 'wkFloor', 'cr', 'wk'];
        for (const which of order) {
          const kind = which.endsWith('Floor') ? 'floor' : 'export';
          samples[which].push(
            which.startsWith('wk')
              ? await webkitPress(session, home.downloads, kind)
              : await chromiumPress(chromium.page, kind),
          );
        }
      }
      await chromium.context.close();
      const pick = (list, key) => stats(list.map((s) => s[key]));
      const f = Object.fromEntries(
        Object.entries(samples).map(([k, v]) => [k, { file: pick(v, 'file'), dialog: pick(v, 'dialog') }]),
      );
      console.log(
        ` 7 drafts × ${size.toLocaleString('en')} characters (document ${(first.size / 1024).toFixed(1)} KB)`,
      );
      for (const what of ['file', 'dialog']) {
        console.log(line(`WebKitGTK, Quillory: to the ${what}`, f.wk[what]));
        console.log(line(`WebKitGTK, floor (bare download): to the ${what}`, f.wkFloor[what]));
        console.log(line(`headless Chromium, Quillory: to the ${what}`, f.cr[what]));
        console.log(line(`headless Chromium, floor: to the ${what}`, f.crFloor[what]));
        console.log(
          `  ratios (medians), to the ${what}: WebKitGTK / Chromium ${ratio(f.wk[what].median, f.cr[what].median)};` +
            ` WebKitGTK over its floor ${ratio(f.wk[what].median, f.wkFloor[what].median)}` +
            ` (+${(f.wk[what].median - f.wkFloor[what].median).toFixed(1)} ms);` +
            ` Chromium over its floor ${ratio(f.cr[what].median, f.crFloor[what].median)}`,
        );
      }
      if (size === 20_000) {
        const r = f.wk.dialog.median / f.cr.dialog.median;
        console.log(
          `  goal, to the dialog: ≤ 1.2 × headless Chromium: ${r <= 1.2 ? 'met' : 'NOT met'} (${r.toFixed(2)}); ` +
            `under 300 ms: ${f.wk.dialog.median < 300 ? 'met' : 'NOT met'} (on a quiet machine)`,
        );
      }
    }
  } finally {
    await browser.close().catch(() => {});
    await server.close();
  }
}

// ---- the keystroke ----------------------------------------------------------------------------

async function keystrokeBench(session) {
  const { driver } = session;
  await driver.executeScript("history.pushState(null, '', '/'); dispatchEvent(new PopStateEvent('popstate'))");
  await waitForScreen(driver, '/');
  await driver.findElement(By.xpath('//nav//a[normalize-space(.)="Curso"]')).click();
  await waitForScreen(driver, '/leads');
  await openAllPanels(driver);
  const drafts = Array.from({ length: 7 }, (_, i) => draft(20_000, 777 + i));
  await driver.executeScript(probes.setDrafts, drafts);
  await settle(driver);
  await driver.executeScript(probes.buildTextareaFloor);
  await driver.executeScript(probes.keystrokeProbe);
  const letters = 'abcdefghij klmnopqrstuvwxyz';
  let typed = 0;
  const press = async () => {
    const count = await driver.executeScript('return window.__keystrokes.length');
    await driver
      .actions()
      .sendKeys(letters[typed++ % letters.length])
      .perform();
    await waitUntil(() => driver.executeScript('return window.__keystrokes.length > arguments[0]', count), {
      interval: 5,
      what: 'the keystroke to be painted',
    });
    await sleep(20);
  };
  for (let r = 0; r < runs; r++) {
    for (const mode of r % 2 === 0 ? ['editor', 'floor'] : ['floor', 'editor']) {
      await driver.executeScript(probes.switchMode, mode);
      await settle(driver);
      await driver.executeScript('window.__benchMode = "warm-up"');
      for (let i = 0; i < 3; i++) await press();
      await driver.executeScript('window.__benchMode = arguments[0]', mode);
      for (let i = 0; i < keys; i++) await press();
    }
  }
  const samples = await driver.executeScript('return window.__keystrokes');
  const values = await driver.executeScript(
    'return [...document.querySelectorAll("main textarea")].map((t) => t.value.length)',
  );
  const of = (mode, key) => stats(samples.filter((s) => s.mode === mode).map((s) => s[key]));
  console.log(
    `Keystroke: 7 open panels, drafts × 20,000 characters, typing in the fourth (${runs} alternating batches of ${keys} keys)`,
  );
  for (const key of ['painted', 'work', 'handled']) {
    const editor = of('editor', key);
    const floor = of('floor', key);
    console.log(line(`WebKitGTK, editor: ${key}`, editor));
    console.log(line(`WebKitGTK, seven plain textareas: ${key}`, floor));
    console.log(
      `  ratio editor / plain textareas, ${key}: medians ${ratio(editor.median, floor.median)}, means ${ratio(editor.mean, floor.mean)}`,
    );
  }
  const workRatio = of('editor', 'work').median / of('floor', 'work').median;
  console.log(
    `  goal: work ≤ 1.1 × the plain textareas: ${workRatio <= 1.1 ? 'met' : 'NOT met'} (${workRatio.toFixed(2)})`,
  );
  console.log(`  (draft lengths after typing: ${values.join(', ')})`);
}

// ---- main -------------------------------------------------------------------------------------

const home = await makeHome('bench');
let session;
try {
  session = await startApp(home, { name: 'bench' });
  if (only !== 'keystroke') await exportBench(session, home);
  if (only !== 'export') await keystrokeBench(session);
} finally {
  await session?.end().catch(() => {});
  await stopAll();
  await home.remove();
}
