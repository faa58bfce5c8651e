// "Gerar word" on the built page in Chromium: the download with its suggested name, the
// downloaded document read back (zip, XML, python-docx, LibreOffice, xmllint), and the success
// dialog: its focus, Escape and the overlay, "Cancelar", and both "Criar novo roteiro".
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { suiteSession } from './support/session.mjs';
import { sampleScript } from './support/scripts.mjs';
import { screenshotDir } from './support/screenshots.mjs';
import {
  fillEditorByPointer,
  focused,
  loadDocxReader,
  parsedStorage,
  readStorage,
  reviewBlocks,
  waitForPath,
} from './support/workflow.mjs';
import { afterPendingTasks, animationsFinished, until } from './support/waits.mjs';

const session = suiteSession();
let reader;
let work;
before(async () => {
  reader = await loadDocxReader();
  work = await mkdtemp(path.join(tmpdir(), 'quillory-export-'));
});
after(async () => {
  await reader?.releaseLibreOfficeProfile();
  await reader?.close();
  if (work) await rm(work, { recursive: true, force: true });
});

const tricky = [
  'Inscrições até 10/01 & matrícula <presencial>.',
  'O curso "Técnico" é o \'melhor\' do câmpus.\nSegunda linha, com ação.',
  'Estudantes e servidores 😀',
  'No laboratório de química.',
  'Aulas de março a julho.',
  'Formar profissionais.',
  'Aulas práticas & teóricas.',
];

/** The road up to the review, by pointer, with drafts that XML and Word must carry as typed. */
async function openReview() {
  const opened = await session.open('/');
  const { page } = opened;
  await page.click('nav >> text=Curso');
  await waitForPath(page, '/leads');
  await fillEditorByPointer(page, tricky, [[0, 0]]);
  await page.getByRole('link', { name: 'Avançar' }).click();
  await waitForPath(page, '/reorder');
  await page.getByRole('link', { name: 'Avançar' }).click();
  await waitForPath(page, '/script');
  return opened;
}

const dialogCount = (page) => page.locator('[role="alertdialog"]').count();

describe('the Word export', () => {
  it('hands the document of the reviewed list to the download under the dated name, then opens the dialog', async () => {
    const { page, errors } = await openReview();
    const { finalOrder } = await parsedStorage(page);
    const shownTime = await page.textContent('main p.font-semibold');

    const started = new Date();
    const downloading = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Gerar word' }).click();
    const download = await downloading;
    const finished = new Date();

    // The date as the page writes one by default, "/" turned into "_" on the way to the download.
    const today = await page.evaluate(() => new Date().toLocaleDateString());
    assert.match(today, /^\d{2}\/\d{2}\/\d{4}$/, 'a Brazilian Portuguese short date');
    assert.equal(download.suggestedFilename(), `quillory_final-script-${today.replaceAll('/', '_')}.docx`);

    const file = path.join(work, download.suggestedFilename());
    await download.saveAs(file);
    const pkg = await reader.readDocx(new Uint8Array(await readFile(file)));
    const window = [new Date(started.getTime() - 5), new Date(finished.getTime() + 5)];
    assert.deepEqual(await reader.scriptDocxProblems(pkg, finalOrder, { builtBetween: window }), []);
    assert.deepEqual(await reader.xmllintProblems(pkg), []);

    // Read by python-docx: the runs' texts, Arial, 12 and 10 pt, italics on the image lines only.
    const view = await reader.readWithPythonDocx(file);
    const expected = reader.expectedScriptRuns(finalOrder);
    assert.deepEqual(
      view.paragraphs.map((p) => p.runs),
      expected.map((paragraph) =>
        paragraph.map((r) => ({
          text: '\n'.repeat(r.breaks) + r.text,
          font: 'Arial',
          size: Number(r.size) / 2,
          italic: r.italic ? true : null,
        })),
      ),
    );
    assert.equal(view.paragraphs.at(-1).text.trim(), shownTime, 'the document and the review give the same time');
    assert.deepEqual(
      [view.section.width, view.section.height, view.section.top, view.section.left],
      [11906, 16838, 1440, 1440],
    );
    assert.equal(view.core.author, 'Un-named');

    // Converted by LibreOffice: an empty first line, each draft over its image line.
    const lines = (await reader.convertWithLibreOffice(file)).split('\n');
    assert.equal(lines[0], '');
    assert.equal(lines[1], tricky[0]);
    assert.match(lines[2], /^Sugestão de imagens: /);
    assert.equal(lines[4], tricky[1].replace('\n', ' '));

    await page.waitForSelector('[role="alertdialog"]');
    await animationsFinished(page); // the dialog's entrance
    await page.screenshot({ path: path.join(screenshotDir(), 'workflow-dialog.png') });
    assert.deepEqual(errors, []);
  });

  it('two quick presses give two downloads under the same name', async () => {
    const { page } = await openReview();
    const names = [];
    page.on('download', (d) => names.push(d.suggestedFilename()));
    // Both presses land before the first export has settled.
    await page.evaluate(() => {
      const button = [...document.querySelectorAll('button')].find(
        (b) => b.closest('main') && b.textContent === 'Gerar word',
      );
      button.click();
      button.click();
    });
    await page.waitForSelector('[role="alertdialog"]');
    // Each press hands its document over after its call to open the dialog: the second download
    // is the sign that both presses have been handled.
    await until(
      () => names.length,
      (n) => n >= 2,
      'two downloads',
    );
    await afterPendingTasks(page);
    assert.equal(names.length, 2);
    assert.equal(await dialogCount(page), 1);
    assert.ok(names.every((n) => n === names[0]));
  });
});

describe('the success dialog', () => {
  it('holds the focus, stays open on Escape and on a press outside, and closes through "Cancelar"', async () => {
    const { page } = await openReview();
    const stored = await readStorage(page);
    await page.getByRole('button', { name: 'Gerar word' }).click();
    const dialog = page.locator('[role="alertdialog"]');
    await dialog.waitFor();
    assert.equal(await dialog.locator('h2').textContent(), 'Seu roteiro foi gerado com sucesso!');
    assert.equal(
      await dialog.locator('p').textContent(),
      'Obrigado por utilizar o Quillory. Esperamos que ele tenha sido uma ferramenta útil no desenvolvimento do seu projeto. Estamos sempre aqui para auxiliá-lo em suas futuras criações. Até breve!',
    );
    assert.equal((await focused(page)).text, 'Cancelar');
    assert.deepEqual(await dialog.locator('button').allTextContents(), ['Cancelar', 'Criar novo roteiro']);

    // Every click from here on is recorded with the element it reached.
    await page.evaluate(() => {
      window.__clicks = [];
      addEventListener('click', (e) => window.__clicks.push(e.target), { capture: true });
    });
    await page.keyboard.press('Escape');
    await page.mouse.click(20, 700); // on the overlay, over the footer
    // Hidden from assistive technology now, so found by its place rather than its role.
    const box = await page.locator('main button', { hasText: 'Gerar word' }).boundingBox();
    const downloads = [];
    page.on('download', (d) => downloads.push(d));
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2); // the overlay keeps it out of reach
    // Both clicks have been dispatched, and neither reached the button: no export can have begun.
    const reached = await until(
      () =>
        page.evaluate(() =>
          window.__clicks.map((target) => ({
            onButton: !!target.closest?.('main button'),
            inDialog: !!target.closest?.('[role="alertdialog"]'),
          })),
        ),
      (clicks) => clicks.length === 2,
      'both clicks dispatched',
    );
    assert.deepEqual(reached, [
      { onButton: false, inDialog: false },
      { onButton: false, inDialog: false },
    ]);
    // Closing would turn the dialog's state at once and draw it closing in the next frame.
    await afterPendingTasks(page);
    assert.equal(await dialogCount(page), 1);
    assert.equal(await dialog.getAttribute('data-state'), 'open');
    assert.equal(downloads.length, 0);
    assert.equal(await page.$eval('#root', (el) => el.getAttribute('aria-hidden')), 'true');

    await dialog.getByRole('button', { name: 'Cancelar' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(await readStorage(page), stored, '"Cancelar" leaves the storage alone');

    // The review stays usable: another export, and the dialog again.
    await page.getByRole('button', { name: 'Gerar word' }).click();
    await dialog.waitFor();
    await dialog.getByRole('button', { name: 'Criar novo roteiro' }).click();
    await waitForPath(page, '/');
    await page.waitForSelector('nav');
    assert.deepEqual(await readStorage(page), {});
    assert.equal(await dialogCount(page), 0);
  });

  it('the screen\'s "Criar novo roteiro" empties the storage; a step back onto the review then returns to "/"', async () => {
    const { page, errors } = await openReview();
    assert.equal(Object.keys(await readStorage(page)).length, 3);
    await page.getByRole('button', { name: 'Criar novo roteiro' }).click();
    await waitForPath(page, '/');
    assert.deepEqual(await readStorage(page), {});
    await page.goBack();
    await page.waitForFunction(() => location.pathname === '/' && document.querySelector('nav'));
    assert.deepEqual(errors, []);
  });
});

// Installed at document start: the sample script in the storage, and a stand-in for the host's
// side of the bridge as its page script gives it (callbacks by id, the Event module's listener
// table). `window.__host.emit(event, payload)` sends an event as the host does.
function hostStandIn(json) {
  localStorage.setItem('selectedItem', 'curso');
  localStorage.setItem('leadsData', json);
  localStorage.setItem('finalOrder', json);
  const callbacks = new Map();
  const listeners = new Map();
  let next = 1;
  window.__host = {
    listening: () => [...listeners.values()].map((l) => l.event),
    emit(event, payload) {
      for (const [id, l] of listeners) if (l.event === event) callbacks.get(l.handler)?.({ event, id, payload });
    },
  };
  window.__QUILLORY_INTERNALS__ = {
    windowLabel: 'main',
    async invoke(module, message) {
      if (module !== 'Event') return null;
      if (message.cmd === 'listen') {
        const id = next++;
        listeners.set(id, message);
        return id;
      }
      if (message.cmd === 'unlisten') listeners.delete(message.eventId);
      return null;
    },
    registerCallback(callback) {
      const id = next++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
  };
}

describe('a failed export', () => {
  const alertText = (page) => page.getByRole('alert').textContent();

  it('the Word writer not loading: no dialog, the reason shown, the script kept', async () => {
    const { page } = await openReview();
    await page.route(/\/assets\/wordDocument-[^/]*\.js$/, (route) => route.abort());
    const stored = await readStorage(page);
    const shown = await reviewBlocks(page);
    await page.getByRole('button', { name: 'Gerar word' }).click();
    assert.match(
      await alertText(page),
      /^Não foi possível gerar o documento Word: o gerador de documentos não pôde ser carregado \(.+\)\. Seu roteiro continua aqui; tente “Gerar word” de novo\.$/,
    );
    assert.equal(await dialogCount(page), 0);
    assert.deepEqual(await readStorage(page), stored);
    assert.deepEqual(await reviewBlocks(page), shown);
  });

  it('inside the host: the dialog waits for the file to land; a download the host refused is named with its folder', async () => {
    const { page, errors } = await session.open('/script', {
      initScript: hostStandIn,
      initArg: JSON.stringify(sampleScript),
    });
    await page.waitForSelector('main .mb-5');
    const stored = await readStorage(page);
    const gerar = page.getByRole('button', { name: 'Gerar word' });

    let downloading = page.waitForEvent('download');
    await gerar.click();
    const name = (await downloading).suggestedFilename();
    assert.deepEqual(await page.evaluate(() => window.__host.listening()), [
      'quillory://download-finished',
      'quillory://download-failed',
    ]);
    assert.equal(await dialogCount(page), 0, 'handed over, but not landed yet');
    await page.evaluate(
      (name) =>
        window.__host.emit('quillory://download-failed', {
          name,
          folder: '/home/ana/Downloads',
          reason: 'Permission denied',
        }),
      name,
    );
    assert.equal(
      await alertText(page),
      'Não foi possível salvar o documento Word na pasta /home/ana/Downloads: Permission denied. Seu roteiro continua aqui; verifique a pasta e tente “Gerar word” de novo.',
    );
    assert.equal(await dialogCount(page), 0);
    assert.deepEqual(await page.evaluate(() => window.__host.listening()), [], 'listeners removed');
    assert.deepEqual(await readStorage(page), stored);

    downloading = page.waitForEvent('download');
    await gerar.click();
    await downloading;
    await page.waitForFunction(() => window.__host.listening().length === 2);
    assert.equal(await page.locator('[role="alert"]').count(), 0, 'a new attempt clears the message');
    await page.evaluate(
      (name) =>
        window.__host.emit('quillory://download-finished', {
          name,
          path: `/home/ana/Downloads/${name}`,
          fileName: name,
        }),
      name,
    );
    await page.waitForSelector('[role="alertdialog"]');
    assert.deepEqual(errors, []);
  });
});
