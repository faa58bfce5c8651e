// The page's storage in the real program: it outlives the process in the program's data folder,
// and every start begins on "/" with it empty; a reload on "/leads", "/reorder" and "/script"
// keeps the screen working from the list it read, the storage empty until the next write.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { Key } from 'selenium-webdriver';
import { descendantsOf, makeHome, processEnded, stopAll, startApp, waitForFile, waitUntil } from './support/app.mjs';
import {
  boardColumns,
  button,
  draftValues,
  kindChoices,
  keyboardDrag,
  link,
  loadPageModules,
  openAllPanels,
  parsedStorage,
  pathname,
  readStorage,
  reviewBlocks,
  reviewTime,
  screenImageLine,
  tick,
  tickedOptions,
  typeDrafts,
  waitForBoard,
  waitForDialog,
  waitForScreen,
} from './support/page.mjs';
import { kinds } from './support/kinds.mjs';

const run = promisify(execFile);

let modules;
before(async () => {
  modules = await loadPageModules();
});
after(async () => {
  await stopAll();
  await modules?.close();
});

/**
 * The keys and values of the page's origin in the program's data folder. The web engine deletes
 * the database of an origin whose storage it closes empty, so no database is an empty storage. A
 * database that cannot be read at this moment (the engine writing it) throws: waits try again.
 */
async function storedOnDisk(home) {
  const file = path.join(home.dataFolder, 'localstorage', 'quillory_localhost_0.localstorage');
  if (!existsSync(file)) return {};
  const { stdout } = await run('python3', [
    '-c',
    `import json, sqlite3, sys
rows = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True).execute("select key, value from ItemTable").fetchall()
print(json.dumps({k: bytes(v).decode("utf-16-le") for k, v in rows}))`,
    file,
  ]);
  return JSON.parse(stdout);
}

/** The final read of the data folder, once the engine's processes that wrote it have ended. */
async function storedAfter(processes, home) {
  await waitUntil(() => processes.every(processEnded), { timeout: 60_000, what: "the web engine's processes to end" });
  return waitUntil(() => storedOnDisk(home), { what: 'a readable data folder' });
}

/**
 * Waits until the data folder holds `expected`. The web engine writes the storage there a little
 * after the page did, and what it has not written when the program ends is not kept.
 */
function waitForDisk(home, expected) {
  return waitUntil(
    async () => {
      const stored = await storedOnDisk(home);
      return (
        JSON.stringify(stored && Object.fromEntries(Object.entries(stored).sort())) ===
        JSON.stringify(Object.fromEntries(Object.entries(expected).sort()))
      );
    },
    {
      timeout: 60_000,
      interval: 250,
      what: `the data folder to hold ${Object.keys(expected).join(', ') || 'nothing'}`,
    },
  );
}

const drafts = Array.from({ length: 7 }, (_, i) => `Rascunho ${i + 1}.`);

/** From "/" to the editor of `kind` with its panels open, two options ticked and every draft typed. */
async function writeScript(driver, kind) {
  await waitForScreen(driver, '/');
  await link(driver, kind.label).click();
  await waitForScreen(driver, '/leads');
  await openAllPanels(driver);
  await tick(driver, 0, 0);
  await tick(driver, 2, 1);
  await typeDrafts(driver, drafts);
}

async function reload(app, route) {
  await app.driver.navigate().refresh();
  await waitForScreen(app.driver, route);
  await app.watchErrors();
}

describe('the storage across runs of the program', () => {
  it('is kept in the data folder, and the next start begins on "/" with it empty', { timeout: 600_000 }, async () => {
    const home = await makeHome('restart');
    try {
      const first = await startApp(home, { name: 'restart-1' });
      let left;
      let engine = [];
      try {
        await writeScript(first.driver, kinds[1]);
        await link(first.driver, 'Avançar').click();
        await waitForScreen(first.driver, '/reorder');
        await waitForBoard(first.driver);
        await link(first.driver, 'Avançar').click();
        await waitForScreen(first.driver, '/script');
        left = await readStorage(first.driver);
        assert.deepEqual(Object.keys(left).sort(), ['finalOrder', 'leadsData', 'selectedItem']);
        await waitForDisk(home, left);
        engine = descendantsOf(first.pid);
        await first.closeByWindowManager();
        assert.deepEqual(await first.app.wait(60_000), { code: 0, signal: null });
      } finally {
        await first.end();
      }
      assert.deepEqual(await storedAfter(engine, home), left, 'the three keys outlive the process');

      const second = await startApp(home, { name: 'restart-2' });
      try {
        await waitForScreen(second.driver, '/');
        assert.equal(await pathname(second.driver), '/');
        assert.deepEqual(
          await kindChoices(second.driver),
          kinds.map((k) => k.label),
        );
        assert.deepEqual(await readStorage(second.driver), {});
        await waitForDisk(home, {});
        engine = descendantsOf(second.pid);
        await second.closeByWindowManager();
        assert.deepEqual(await second.app.wait(60_000), { code: 0, signal: null });
      } finally {
        await second.end();
      }
      assert.deepEqual(await storedAfter(engine, home), {}, 'the start emptied the storage for good');
    } finally {
      await home.remove();
    }
  });
});

describe('a reload on a workflow screen', () => {
  it('keeps the editor, the board and the review working from the lists they read', { timeout: 600_000 }, async () => {
    const home = await makeHome('reload');
    const app = await startApp(home, { name: 'reload' });
    const { driver } = app;
    try {
      // The editor on a stored list: "Avançar", then "voltar".
      await writeScript(driver, kinds[2]);
      await link(driver, 'Avançar').click();
      await waitForScreen(driver, '/reorder');
      await waitForBoard(driver);
      await link(driver, 'voltar').click();
      await waitForScreen(driver, '/leads');
      const edited = await parsedStorage(driver);
      assert.deepEqual(Object.keys(edited).sort(), ['leadsData', 'selectedItem']);

      // "/leads": the drafts and ticks stay on screen, the storage is empty; "Avançar" stores the list.
      await reload(app, '/leads');
      assert.deepEqual(await readStorage(driver), {});
      await openAllPanels(driver);
      assert.deepEqual(await draftValues(driver), drafts);
      assert.deepEqual(await tickedOptions(driver), ['option-0-0', 'option-2-1']);
      await link(driver, 'Avançar').click();
      await waitForScreen(driver, '/reorder');
      await waitForBoard(driver);
      assert.deepEqual(await parsedStorage(driver), { leadsData: edited.leadsData });

      // "/reorder": the board stays, its keyboard drag works, and "Avançar" stores the board's order.
      const columns = await boardColumns(driver);
      await reload(app, '/reorder');
      await waitForBoard(driver);
      assert.deepEqual(await readStorage(driver), {});
      assert.deepEqual(await boardColumns(driver), columns);
      await keyboardDrag(driver, columns.conclusao[0], [Key.ARROW_LEFT]);
      const moved = await boardColumns(driver);
      assert.deepEqual(moved, {
        introducao: columns.introducao,
        desenvolvimento: [columns.conclusao[0], ...columns.desenvolvimento],
        conclusao: columns.conclusao.slice(1),
      });
      await link(driver, 'Avançar').click();
      await waitForScreen(driver, '/script');
      const ordered = await parsedStorage(driver);
      assert.deepEqual(Object.keys(ordered), ['finalOrder']);
      assert.deepEqual(
        ordered.finalOrder.map((m) => m.sketch),
        [...moved.introducao, ...moved.desenvolvimento, ...moved.conclusao],
      );

      // "/script": the review stays, "Gerar word" exports the list shown and the dialog follows.
      const blocks = await reviewBlocks(driver);
      await reload(app, '/script');
      assert.deepEqual(await readStorage(driver), {});
      assert.deepEqual(await reviewBlocks(driver), blocks);
      assert.deepEqual(
        blocks,
        ordered.finalOrder.map((m) => ({ draft: m.sketch, images: screenImageLine(m) })),
      );
      const shownTime = await reviewTime(driver);
      await button(driver, 'Gerar word').click();
      await waitForDialog(driver);
      const [name] = await waitForDownload(home);
      const file = await waitForFile(path.join(home.downloads, name));
      const pkg = await modules.reader.readDocx(new Uint8Array(readFileSync(file)));
      assert.deepEqual(await modules.reader.scriptDocxProblems(pkg, ordered.finalOrder), []);
      const view = await modules.reader.readWithPythonDocx(file);
      assert.equal(view.paragraphs.at(-1).text.trim(), shownTime);

      await button(driver, 'Criar novo roteiro', '//*[@role="alertdialog"]').click();
      await waitForScreen(driver, '/');
      assert.deepEqual(await readStorage(driver), {});
      assert.deepEqual(await app.pageErrors(), []);
    } finally {
      await app.end();
      await home.remove();
    }
  });
});

describe('a script larger than the web engine lets the storage hold', () => {
  it(
    'stays on the board with every draft and the order, says so, and leaves the storage as it was',
    { timeout: 600_000 },
    async () => {
      const home = await makeHome('quota');
      const app = await startApp(home, { name: 'quota' });
      const { driver } = app;
      try {
        await waitForScreen(driver, '/');
        await link(driver, kinds[0].label).click();
        await waitForScreen(driver, '/leads');
        await openAllPanels(driver);
        // Seven drafts of 190,000 characters, one of them above U+00FF ("€"): the engine counts such
        // text at two bytes a character, so the list fits once ("leadsData") but not twice
        // ("finalOrder").
        await driver.executeScript(`
        const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
        [...document.querySelectorAll('main textarea')].forEach((box, i) => {
          setValue.call(box, 'Rascunho ' + (i + 1) + ' (€): ' + 'ç'.repeat(190000));
          box.dispatchEvent(new Event('input', { bubbles: true }));
        });`);
        await link(driver, 'Avançar').click();
        await waitForScreen(driver, '/reorder');
        await waitForBoard(driver);
        const columns = await boardColumns(driver);
        await driver.executeScript("window.__e2eLeads = localStorage.getItem('leadsData')");

        await link(driver, 'Avançar').click();
        const alert = await waitUntil(
          () => driver.executeScript('return document.querySelector("[role=alert]")?.textContent'),
          { what: 'the alert' },
        ).catch(async (error) =>
          assert.fail(
            `${error.message}: ${JSON.stringify(
              await driver.executeScript(
                'return [location.pathname, Object.keys(localStorage).map((k) => [k, localStorage.getItem(k).length])]',
              ),
            )}`,
          ),
        );
        assert.match(alert, /não cabem no armazenamento/);
        assert.equal(await pathname(driver), '/reorder');
        assert.deepEqual(await boardColumns(driver), columns);
        assert.deepEqual(
          await driver.executeScript(
            "return [Object.keys(localStorage).sort(), localStorage.getItem('leadsData') === window.__e2eLeads]",
          ),
          [['leadsData', 'selectedItem'], true],
        );
        assert.deepEqual(await app.pageErrors(), []);
      } finally {
        await app.end();
        await home.remove();
      }
    },
  );
});

/** The names of the documents in the Downloads folder, once there is one. */
function waitForDownload(home) {
  return waitUntil(
    () => {
      try {
        const names = readdirSync(home.downloads).filter((n) => n.endsWith('.docx'));
        return names.length ? names : false;
      } catch {
        return false;
      }
    },
    { what: 'a download' },
  );
}
