// Helpers for the workflow suites: the storage, the screens' contents as data, keyboard walking,
// the drag list's live region, and reading a downloaded .docx back.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import JSZip from 'jszip';

export const columnKeys = ['introducao', 'desenvolvimento', 'conclusao'];

/** Every key of the page's local storage, as a plain record. */
export function readStorage(page) {
  return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
}

/** The storage with the two lists parsed, for comparing with what the screens showed. */
export async function parsedStorage(page) {
  const stored = await readStorage(page);
  for (const key of ['leadsData', 'finalOrder']) if (key in stored) stored[key] = JSON.parse(stored[key]);
  return stored;
}

export async function waitForPath(page, path) {
  await page.waitForFunction((p) => location.pathname === p && document.querySelector('section'), path);
}

/** Presses Tab until `predicate(document.activeElement, arg)` holds; fails after `max` presses. */
export async function tabUntil(page, predicate, arg, max = 150) {
  for (let i = 0; i < max; i++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate(({ source, arg }) => new Function('el', 'arg', `return (${source})(el, arg)`)(document.activeElement, arg), { source: predicate.toString(), arg }))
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

export function editorBars(page) {
  return page.$$eval('main button[aria-expanded]', (bars) => bars.map((b) => b.textContent));
}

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
export function boardColumns(page) {
  return page.evaluate((keys) => {
    const out = {};
    for (const key of keys) {
      const area = document.querySelector(`[data-rfd-droppable-id="${key}"]`);
      out[key] = [...area.querySelectorAll('[data-rfd-draggable-id]')].map((c) => c.textContent);
    }
    return out;
  }, columnKeys);
}

/** The entries of a column's image and audio suggestion cards. */
export function boardSuggestions(page, key) {
  return page.evaluate((key) => {
    const card = document.querySelector(`[data-rfd-droppable-id="${key}"]`).closest('.rounded-lg');
    const [images, audios] = [...card.querySelectorAll(':scope > .items-center')].map((footer) => ({
      heading: footer.querySelector('.p-6 > p').textContent,
      entries: [...footer.querySelectorAll('.gap-1 > p')].map((p) => p.textContent),
    }));
    return { images, audios };
  }, key);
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

/** A pointer drag from the middle of `from` to the point (x, y), moving in steps as a hand does. */
export async function pointerDrag(page, from, x, y) {
  const box = await from.boundingBox();
  const sx = box.x + box.width / 2;
  const sy = box.y + box.height / 2;
  await page.mouse.move(sx, sy);
  await page.mouse.down();
  await page.mouse.move(sx + 8, sy + 8, { steps: 2 });
  await page.mouse.move(x, y, { steps: 15 });
  await page.waitForTimeout(300); // the other cards make room (0.2 s)
  await page.mouse.up();
  await page.waitForTimeout(700); // the drop glide
}

// ---- review ----

export function reviewBlocks(page) {
  return page.$$eval('main > .rounded-lg .mb-5', (blocks) =>
    blocks.map((b) => ({
      draft: b.firstElementChild.textContent,
      colour: b.firstElementChild.className,
      images: b.lastElementChild.textContent,
    })),
  );
}

/** Total draft length (UTF-16 code units) × 60 / 200, rounded once, a half up. */
export function readingTime(drafts) {
  const characters = drafts.reduce((n, d) => n + d.length, 0);
  return Math.floor((characters * 60 + 100) / 200);
}

/** The review's image line of a stored module, and the document's image list. */
export const screenImageLine = (module) =>
  `sugestão de imagem: ${module.options.flatMap((o) => o.images).join(', ')}`;
export const documentImageList = (module) =>
  module.options
    .filter((o) => o.images.length > 0)
    .map((o) => o.images.join(','))
    .join(',');

export const AUDIO_DOCUMENT_TEXT =
  'Sugestão de Áudio: Locução do apresentador em destaque, Trilha sonora animada e sutil';

// ---- the downloaded document ----

/** Compression method of every entry, from the zip's central directory (8 is DEFLATE). */
export function zipMethods(bytes) {
  const view = Buffer.from(bytes);
  let end = view.length - 22;
  while (end >= 0 && view.readUInt32LE(end) !== 0x06054b50) end--;
  if (end < 0) throw new Error('no end of central directory');
  const count = view.readUInt16LE(end + 10);
  let at = view.readUInt32LE(end + 16);
  const methods = {};
  for (let i = 0; i < count; i++) {
    if (view.readUInt32LE(at) !== 0x02014b50) throw new Error('bad central directory entry');
    const method = view.readUInt16LE(at + 10);
    const nameLength = view.readUInt16LE(at + 28);
    const extra = view.readUInt16LE(at + 30);
    const comment = view.readUInt16LE(at + 32);
    methods[view.toString('utf8', at + 46, at + 46 + nameLength)] = method;
    at += 46 + nameLength + extra + comment;
  }
  return methods;
}

const unescapeXml = (text) =>
  text
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&#(\d+);/g, (_, n) => String.fromCodePoint(Number(n)))
    .replace(/&#x([0-9a-f]+);/gi, (_, n) => String.fromCodePoint(parseInt(n, 16)))
    .replace(/&amp;/g, '&');

const attr = (xml, element, name) => xml.match(new RegExp(`<${element}\\b[^>]*\\b${name}="([^"]*)"`))?.[1];

/** The body of word/document.xml as paragraphs of runs, read with plain patterns. */
export function documentRuns(documentXml) {
  const body = documentXml.match(/<w:body>([\s\S]*)<\/w:body>/)[1];
  const paragraphs = [...body.matchAll(/<w:p\b[^>]*>([\s\S]*?)<\/w:p>/g)].map(([, p]) =>
    [...p.matchAll(/<w:r\b[^>]*>([\s\S]*?)<\/w:r>/g)].map(([, r]) => {
      const rPr = r.match(/<w:rPr>([\s\S]*?)<\/w:rPr>/)?.[1] ?? '';
      const textElement = r.match(/<w:t\b([^>]*)>([\s\S]*?)<\/w:t>/);
      return {
        breaks: (r.match(/<w:br\/>/g) ?? []).length,
        breaksFirst: r.indexOf('<w:br/>') < 0 || r.indexOf('<w:br/>') < r.indexOf('<w:t'),
        text: textElement ? unescapeXml(textElement[2]) : '',
        preserve: textElement ? /xml:space="preserve"/.test(textElement[1]) : false,
        fonts: ['w:ascii', 'w:hAnsi', 'w:eastAsia', 'w:cs'].map((a) => attr(rPr, 'w:rFonts', a)),
        size: attr(rPr, 'w:sz', 'w:val'),
        sizeCs: attr(rPr, 'w:szCs', 'w:val'),
        italic: /<w:i\/>/.test(rPr) && /<w:iCs\/>/.test(rPr),
      };
    }),
  );
  const sectPr = body.match(/<w:sectPr\b[\s\S]*<\/w:sectPr>/)?.[0] ?? '';
  return { paragraphs, sectPr };
}

/** The package's part names, entry methods, body runs and core properties. */
export async function readDocxBytes(bytes) {
  const zip = await JSZip.loadAsync(bytes);
  const parts = Object.keys(zip.files).filter((name) => !zip.files[name].dir).sort();
  const text = (name) => zip.file(name).async('string');
  return {
    parts,
    methods: zipMethods(bytes),
    contentTypes: await text('[Content_Types].xml'),
    core: await text('docProps/core.xml'),
    ...documentRuns(await text('word/document.xml')),
  };
}

const exec = promisify(execFile);

/** What python-docx reads: per paragraph, per run, its text, font, size in points and italics. */
export async function readWithPythonDocx(file) {
  const script = `
import json, sys, docx
d = docx.Document(sys.argv[1])
print(json.dumps([[{"text": r.text, "font": r.font.name, "size": r.font.size.pt if r.font.size else None,
                    "italic": bool(r.font.italic)} for r in p.runs] for p in d.paragraphs]))
`;
  const { stdout } = await exec('python3', ['-c', script, file]);
  return JSON.parse(stdout);
}
