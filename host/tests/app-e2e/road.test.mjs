// The road of one script through the real program, once for every kind: the kind choice, options
// ticked with their keyword pills, seven drafts typed, "Avançar", a keyboard drag of a card into
// another column, "Avançar", the review, "Gerar word" with the file landing in the Downloads
// folder and read back, the success dialog and "Criar novo roteiro". The storage is read from the
// page at every step; every screen is kept as a picture of the real window.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { makeHome, stopAll, sha256, startApp, waitForFile } from './support/app.mjs';
import {
  boardColumns,
  boardSuggestions,
  button,
  columnKeys,
  dialogCount,
  editorBars,
  keyboardDrag,
  keywordPills,
  kindChoices,
  link,
  loadPageModules,
  openAllPanels,
  pageDate,
  parsedStorage,
  readingTime,
  readStorage,
  reviewBlocks,
  reviewTime,
  screenImageLine,
  tick,
  typeDrafts,
  waitForBoard,
  waitForDialog,
  waitForScreen,
} from './support/page.mjs';
import { kinds } from './support/kinds.mjs';

let modules;
before(async () => {
  modules = await loadPageModules();
});
after(async () => {
  await stopAll();
  await modules?.close();
});

/** Today in the pt-BR short form, from this process's own clock: "DD/MM/YYYY". */
function todayPtBr() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getDate())}/${two(d.getMonth() + 1)}/${d.getFullYear()}`;
}

/** Checks a downloaded script document against the list it was made from and the review's time. */
async function checkDocument(file, list, shownTime, builtBetween) {
  const { reader } = modules;
  const pkg = await reader.readDocx(new Uint8Array(readFileSync(file)));
  assert.deepEqual(await reader.scriptDocxProblems(pkg, list, { builtBetween }), [], file);
  assert.deepEqual(await reader.xmllintProblems(pkg), []);

  // As python-docx reads it: the runs' texts, Arial, 12 and 10 pt, italics on the image lines only.
  const view = await reader.readWithPythonDocx(file);
  assert.deepEqual(
    view.paragraphs.map((p) => p.runs),
    reader.expectedScriptRuns(list).map((paragraph) =>
      paragraph.map((r) => ({
        text: '\n'.repeat(r.breaks) + r.text,
        font: 'Arial',
        size: Number(r.size) / 2,
        italic: r.italic ? true : null,
      })),
    ),
  );
  assert.deepEqual(
    view.paragraphs.slice(0, list.length).map((p) => p.text.split('\n')[1]),
    list.map((m) => m.sketch),
    'the body holds the drafts in the reviewed order',
  );
  assert.equal(view.paragraphs.at(-1).text.trim(), shownTime, 'the document and the review give the same time');
  return view;
}

/** The drafts of one kind: short, with characters that XML must carry as typed. */
const draftsFor = (kind) => Array.from({ length: 7 }, (_, i) => `${kind.label} ${i + 1}: ação & <b> "x".`);

describe('the road of one script in the real program', () => {
  for (const [index, kind] of kinds.entries()) {
    it(
      `${kind.label}: from the kind choice to the Word file and back to a new script`,
      { timeout: 600_000 },
      async () => {
        const home = await makeHome(`road-${kind.value}`);
        const app = await startApp(home, { name: `road-${kind.value}` });
        const { driver } = app;
        const shot = (screen) => app.screenshot(`road-${kind.value}-${screen}`);
        try {
          const catalogue = modules.model.catalogueForKind(kind.value);
          assert.equal(catalogue.length, 7);

          // "/": an empty storage after the first render.
          await waitForScreen(driver, '/');
          assert.deepEqual(
            await kindChoices(driver),
            kinds.map((k) => k.label),
          );
          assert.deepEqual(await readStorage(driver), {});
          if (index === 0) await shot('home');

          await link(driver, kind.label).click();
          await waitForScreen(driver, '/leads');
          assert.deepEqual(await readStorage(driver), { selectedItem: kind.value });

          // The editor: the kind's seven modules; tick options, see their keywords, write the drafts.
          assert.deepEqual(
            await editorBars(driver),
            catalogue.map((m) => m.title),
          );
          assert.equal(await button(driver, 'Avançar').isEnabled(), false);
          await openAllPanels(driver);
          const ticks = [
            [0, 0],
            [0, catalogue[0].options.length - 1],
            [3, 0],
          ].filter(([m, o], i, all) => all.findIndex(([m2, o2]) => m2 === m && o2 === o) === i);
          for (const [m, o] of ticks) await tick(driver, m, o);
          const ticked = (m, o) => ticks.some(([tm, to]) => tm === m && to === o);
          assert.deepEqual(
            await keywordPills(driver),
            catalogue.map((m, mi) => m.options.flatMap((o, oi) => (ticked(mi, oi) ? o.keywords : []))),
            'the keywords of the ticked options, in option order',
          );
          const drafts = draftsFor(kind);
          await typeDrafts(driver, drafts);
          await driver.executeScript('document.querySelector("main button[aria-expanded]").scrollIntoView()');
          await shot('leads');
          assert.deepEqual(await readStorage(driver), { selectedItem: kind.value }, 'editing stores nothing');

          await link(driver, 'Avançar').click();
          await waitForScreen(driver, '/reorder');
          await waitForBoard(driver);
          const edited = await readStorage(driver);
          assert.deepEqual(Object.keys(edited).sort(), ['leadsData', 'selectedItem']);
          assert.equal(edited.selectedItem, kind.value);
          const expectedList = catalogue.map((m, mi) => ({
            ...m,
            sketch: drafts[mi],
            options: m.options.map((o, oi) => ({ ...o, selected: ticked(mi, oi) })),
          }));
          assert.equal(edited.leadsData, modules.model.moduleListToJson(expectedList), 'the edited list, as JSON text');
          const leadsData = JSON.parse(edited.leadsData);

          // The board: one column per module type, with the images and audio directions beneath.
          const byType = (list) => Object.fromEntries(columnKeys.map((k) => [k, list.filter((m) => m.type === k)]));
          const start = byType(leadsData);
          assert.deepEqual(
            await boardColumns(driver),
            Object.fromEntries(columnKeys.map((k) => [k, start[k].map((m) => m.sketch)])),
          );
          await shot('reorder');

          // Space, right arrow, Space: the first introduction card goes to the top of "Desenvolvimento".
          const moved = start.introducao[0];
          await keyboardDrag(driver, moved.sketch, [Key.ARROW_RIGHT]);
          const after = {
            introducao: start.introducao.slice(1),
            desenvolvimento: [moved, ...start.desenvolvimento],
            conclusao: start.conclusao,
          };
          assert.deepEqual(
            await boardColumns(driver),
            Object.fromEntries(columnKeys.map((k) => [k, after[k].map((m) => m.sketch)])),
          );
          assert.deepEqual(
            await boardSuggestions(driver),
            Object.fromEntries(
              columnKeys.map((k) => [
                k,
                {
                  images: after[k].flatMap((m) => m.options.flatMap((o) => o.images ?? [])),
                  audios: after[k].flatMap((m) => m.audios ?? []),
                },
              ]),
            ),
            'the moved module takes its suggestions along',
          );
          assert.deepEqual(await readStorage(driver), edited, 'dragging stores nothing');

          await link(driver, 'Avançar').click();
          await waitForScreen(driver, '/script');
          const ordered = await parsedStorage(driver);
          assert.deepEqual(Object.keys(ordered).sort(), ['finalOrder', 'leadsData', 'selectedItem']);
          assert.deepEqual(ordered.leadsData, leadsData);
          const finalOrder = columnKeys.flatMap((k) => after[k]);
          assert.deepEqual(ordered.finalOrder, finalOrder);

          // The review: the drafts in order with their image lines, and the reading time.
          assert.deepEqual(
            await reviewBlocks(driver),
            finalOrder.map((m) => ({ draft: m.sketch, images: screenImageLine(m) })),
          );
          const shownTime = await reviewTime(driver);
          assert.equal(shownTime, `Tempo de leitura: ${readingTime(drafts)} segundos`);
          await shot('script');

          // "Gerar word": the file lands in the Downloads folder under today's pt-BR date.
          const today = await pageDate(driver);
          assert.equal(today, todayPtBr(), 'the page writes dates the pt-BR way');
          const name = `quillory_final-script-${today.replaceAll('/', '_')}.docx`;
          const first = path.join(home.downloads, name);
          const pressed = new Date();
          await button(driver, 'Gerar word').click();
          await waitForDialog(driver);
          await waitForFile(first);
          const settled = new Date();
          assert.deepEqual(readdirSync(home.downloads), [name]);
          const window = [new Date(pressed.getTime() - 5), new Date(settled.getTime() + 5)];
          await checkDocument(first, finalOrder, shownTime, window);
          await shot('dialog');
          assert.deepEqual(await parsedStorage(driver), ordered, 'the export stores nothing');

          if (index === 0) {
            // A second export the same day: a new numbered file beside the first, which stays as it was.
            const firstBytes = sha256(first);
            await button(driver, 'Cancelar', '//*[@role="alertdialog"]').click();
            await waitForDialog(driver, false);
            const again = new Date();
            await button(driver, 'Gerar word').click();
            await waitForDialog(driver);
            const second = path.join(home.downloads, name.replace('.docx', ' (1).docx'));
            await waitForFile(second);
            assert.deepEqual(readdirSync(home.downloads).sort(), [name, path.basename(second)].sort());
            assert.equal(sha256(first), firstBytes, 'the first file is left as it was');
            await checkDocument(second, finalOrder, shownTime, [
              new Date(again.getTime() - 5),
              new Date(Date.now() + 5),
            ]);

            // Opened by LibreOffice: an empty first line, each draft over its image line.
            const lines = (await modules.reader.convertWithLibreOffice(first)).split('\n');
            assert.equal(lines[0], '');
            assert.equal(lines[1], finalOrder[0].sketch);
            assert.match(lines[2], /^Sugestão de imagens: /);
            assert.equal(lines.filter((l) => l.trim() !== '').at(-1), shownTime);
          }

          // "Criar novo roteiro" in the dialog: a new script on "/".
          await button(driver, 'Criar novo roteiro', '//*[@role="alertdialog"]').click();
          await waitForScreen(driver, '/');
          assert.equal(await dialogCount(driver), 0);
          assert.deepEqual(await readStorage(driver), {});
          assert.deepEqual(await app.pageErrors(), []);

          await app.closeByWindowManager();
          assert.deepEqual(await app.app.wait(60_000), { code: 0, signal: null });
          assert.equal(app.app.stdout, 'Initializing...\nDone initializing.\n');
        } finally {
          await app.end();
          await home.remove();
        }
      },
    );
  }
});
