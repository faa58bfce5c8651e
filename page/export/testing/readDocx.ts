// Reading an exported script document back: the zip container, the XML of its parts, and what
// python-docx, LibreOffice and xmllint make of it. Used by the export's tests and, on downloaded
// files, by the browser and application suites. No test framework is imported here: checks
// return lists of problems, empty when the file is right.
import { execFile } from 'node:child_process';
import { rmSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import JSZip from 'jszip';
import type { ModuleList } from '../../model';

const run = promisify(execFile);

/** The parts a script document holds, no more and no fewer. */
export const SCRIPT_DOCX_PARTS: readonly string[] = [
  '[Content_Types].xml',
  '_rels/.rels',
  'docProps/core.xml',
  'docProps/app.xml',
  'docProps/custom.xml',
  'word/document.xml',
  'word/_rels/document.xml.rels',
  'word/styles.xml',
  'word/numbering.xml',
  'word/settings.xml',
  'word/footnotes.xml',
  'word/_rels/footnotes.xml.rels',
  'word/comments.xml',
  'word/fontTable.xml',
  'word/_rels/fontTable.xml.rels',
];

export const AUDIO_TEXT = 'Sugestão de Áudio: Locução do apresentador em destaque, Trilha sonora animada e sutil';

// ---------------------------------------------------------------------------------------------
// The zip container

export interface ZipEntry {
  name: string;
  /** Compression method in the central directory (8 = DEFLATE, 0 = stored). */
  method: number;
  /** Compression method in the entry's local header. */
  localMethod: number;
}

/** Lists the entries of a zip file from its central directory, as the file itself states them. */
export function zipEntries(bytes: Uint8Array): ZipEntry[] {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 22 - 0xffff); i--) {
    if (view.getUint32(i, true) === 0x06054b50) {
      end = i;
      break;
    }
  }
  if (end < 0) throw new Error('not a zip file: no end of central directory');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const decoder = new TextDecoder();
  const entries: ZipEntry[] = [];
  for (let n = 0; n < count; n++) {
    if (view.getUint32(at, true) !== 0x02014b50) throw new Error(`bad central directory entry ${n}`);
    const method = view.getUint16(at + 10, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const name = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength));
    if (view.getUint32(local, true) !== 0x04034b50) throw new Error(`bad local header of ${name}`);
    entries.push({ name, method, localMethod: view.getUint16(local + 8, true) });
    at += 46 + nameLength + extraLength + commentLength;
  }
  return entries;
}

export interface DocxPackage {
  bytes: Uint8Array;
  entries: ZipEntry[];
  /** The text of every entry that is not a folder, by name. */
  parts: Map<string, string>;
}

/** Opens a .docx file (a path or its bytes) and reads every part as text. */
export async function readDocx(source: string | Uint8Array): Promise<DocxPackage> {
  const bytes = typeof source === 'string' ? new Uint8Array(await readFile(source)) : source;
  const zip = await JSZip.loadAsync(bytes);
  const parts = new Map<string, string>();
  for (const entry of Object.values(zip.files)) {
    if (!entry.dir) parts.set(entry.name, await entry.async('string'));
  }
  return { bytes, entries: zipEntries(bytes), parts };
}

// ---------------------------------------------------------------------------------------------
// The XML of the parts

type DomParserClass = new () => { parseFromString(text: string, type: string): Document };

async function domParser(): Promise<DomParserClass> {
  const own = (globalThis as { DOMParser?: DomParserClass }).DOMParser;
  if (own) return own;
  // Outside a DOM environment, jsdom (a dev dependency) provides one.
  const jsdomName = 'jsdom';
  const { JSDOM } = (await import(/* @vite-ignore */ jsdomName)) as {
    JSDOM: new () => { window: { DOMParser: DomParserClass } };
  };
  return new JSDOM().window.DOMParser;
}

/** Parses XML text; throws when it is not well-formed. */
export async function parseXml(text: string): Promise<Document> {
  const Parser = await domParser();
  const doc = new Parser().parseFromString(text, 'application/xml');
  const error = doc.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`XML not well-formed: ${error.textContent}`);
  return doc;
}

function childElements(el: Element): Element[] {
  return Array.from(el.children);
}

function attributes(el: Element | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  if (el) for (const a of Array.from(el.attributes)) out[a.name] = a.value;
  return out;
}

function isOn(el: Element | undefined): boolean {
  if (!el) return false;
  const value = el.getAttribute('w:val');
  return value === null || value === 'true' || value === '1' || value === 'on';
}

export interface RunXml {
  /** Child element names in order, e.g. ["w:rPr", "w:br", "w:t"]. */
  children: string[];
  /** Element names inside w:rPr, in order. */
  properties: string[];
  /** Attributes of w:rFonts. */
  fonts: Record<string, string>;
  size: string | null;
  sizeComplex: string | null;
  italic: boolean;
  italicComplex: boolean;
  breaks: number;
  /** Every w:br is empty: no attributes, no content. */
  plainBreaks: boolean;
  text: string;
  /** The attributes of w:t (xml:space among them). */
  textAttributes: Record<string, string>;
}

export interface ParagraphXml {
  children: string[];
  runs: RunXml[];
}

export interface BodyXml {
  children: string[];
  paragraphs: ParagraphXml[];
  /** Children of w:sectPr in order, each with its attributes and its own child names. */
  section: { name: string; attributes: Record<string, string>; children: string[] }[];
}

/** The body of word/document.xml, element by element. */
export async function documentBody(documentXml: string): Promise<BodyXml> {
  const doc = await parseXml(documentXml);
  const body = doc.getElementsByTagName('w:body')[0];
  if (!body) throw new Error('no w:body');
  const bodyChildren = childElements(body);
  const paragraphs = bodyChildren
    .filter((el) => el.tagName === 'w:p')
    .map((p) => ({
      children: childElements(p).map((el) => el.tagName),
      runs: childElements(p)
        .filter((el) => el.tagName === 'w:r')
        .map((r): RunXml => {
          const kids = childElements(r);
          const rPr = kids.find((el) => el.tagName === 'w:rPr');
          const props = rPr ? childElements(rPr) : [];
          const prop = (name: string) => props.find((el) => el.tagName === name);
          const breaks = kids.filter((el) => el.tagName === 'w:br');
          const texts = kids.filter((el) => el.tagName === 'w:t');
          return {
            children: kids.map((el) => el.tagName),
            properties: props.map((el) => el.tagName),
            fonts: attributes(prop('w:rFonts')),
            size: prop('w:sz')?.getAttribute('w:val') ?? null,
            sizeComplex: prop('w:szCs')?.getAttribute('w:val') ?? null,
            italic: isOn(prop('w:i')),
            italicComplex: isOn(prop('w:iCs')),
            breaks: breaks.length,
            plainBreaks: breaks.every((br) => br.attributes.length === 0 && br.childNodes.length === 0),
            text: texts.map((t) => t.textContent ?? '').join(''),
            textAttributes: attributes(texts[0]),
          };
        }),
    }));
  const sectPr = bodyChildren.find((el) => el.tagName === 'w:sectPr');
  return {
    children: bodyChildren.map((el) => el.tagName),
    paragraphs,
    section: sectPr
      ? childElements(sectPr).map((el) => ({
          name: el.tagName,
          attributes: attributes(el),
          children: childElements(el).map((c) => c.tagName),
        }))
      : [],
  };
}

/** The children of a part's root element, each with its attributes, text and own children. */
export async function rootChildren(xml: string): Promise<
  {
    name: string;
    attributes: Record<string, string>;
    text: string;
    children: { name: string; attributes: Record<string, string> }[];
  }[]
> {
  const doc = await parseXml(xml);
  return childElements(doc.documentElement).map((el) => ({
    name: el.tagName,
    attributes: attributes(el),
    text: el.textContent ?? '',
    children: childElements(el).map((c) => ({ name: c.tagName, attributes: attributes(c) })),
  }));
}

// ---------------------------------------------------------------------------------------------
// What a script document must hold

/** The texts of the document's paragraphs' runs for a list, derived afresh from the records. */
export function expectedScriptRuns(
  list: ModuleList,
): { text: string; size: string; italic: boolean; breaks: number }[][] {
  const characters = list.reduce((sum, m) => sum + m.sketch.length, 0);
  const seconds = Math.round((characters * 3) / 10); // a half is exact in binary and rounds up
  return [
    ...list.map((m) => [
      { text: m.sketch, size: '24', italic: false, breaks: 1 },
      {
        text:
          'Sugestão de imagens: ' +
          m.options
            .map((o) => (o.images ?? []).join(','))
            .filter((s) => s !== '')
            .join(','),
        size: '20',
        italic: true,
        breaks: 1,
      },
    ]),
    [{ text: AUDIO_TEXT, size: '20', italic: false, breaks: 2 }],
    [{ text: `Tempo de leitura: ${seconds} segundos`, size: '20', italic: false, breaks: 1 }],
  ];
}

const ISO_MS_UTC = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

export interface ScriptDocxExpectation {
  /** The moment the export was asked for, when known exactly. */
  builtAt?: Date;
  /** Otherwise the window in which it was asked for. */
  builtBetween?: [Date, Date];
}

/**
 * Checks a packed script document against the list it was made from: the zip entries and their
 * compression, the body (runs, properties, breaks, texts), the section, the core properties and
 * the settings. Returns one line per problem.
 */
export async function scriptDocxProblems(
  pkg: DocxPackage,
  list: ModuleList,
  expectation: ScriptDocxExpectation = {},
): Promise<string[]> {
  const problems: string[] = [];
  const fail = (line: string) => problems.push(line);

  // Container
  const names = pkg.entries.map((e) => e.name);
  const missing = SCRIPT_DOCX_PARTS.filter((p) => !names.includes(p));
  const extra = names.filter((n) => !SCRIPT_DOCX_PARTS.includes(n));
  if (missing.length) fail(`missing parts: ${missing.join(', ')}`);
  if (extra.length) fail(`entries beyond the parts: ${extra.join(', ')}`);
  if (new Set(names).size !== names.length) fail('an entry name occurs twice');
  for (const e of pkg.entries) {
    if (e.method !== 8 || e.localMethod !== 8) fail(`${e.name}: method ${e.method}/${e.localMethod}, not DEFLATE`);
  }
  for (const [name, text] of pkg.parts) {
    try {
      await parseXml(text);
    } catch (error) {
      fail(`${name}: ${(error as Error).message}`);
    }
  }
  const documentXml = pkg.parts.get('word/document.xml');
  const coreXml = pkg.parts.get('docProps/core.xml');
  const settingsXml = pkg.parts.get('word/settings.xml');
  if (!documentXml || !coreXml || !settingsXml) return problems;

  // Body
  const body = await documentBody(documentXml);
  const expected = expectedScriptRuns(list);
  const wantChildren = [...expected.map(() => 'w:p'), 'w:sectPr'];
  if (body.children.join(' ') !== wantChildren.join(' ')) {
    fail(`body holds ${body.children.join(' ')}, expected ${wantChildren.join(' ')}`);
  }
  body.paragraphs.forEach((p, i) => {
    const want = expected[i];
    const where = `paragraph ${i + 1}`;
    if (!want) return;
    if (p.children.some((c) => c !== 'w:r')) fail(`${where}: holds ${p.children.join(' ')}, only runs expected`);
    if (p.runs.length !== want.length) fail(`${where}: ${p.runs.length} runs, expected ${want.length}`);
    p.runs.forEach((r, j) => {
      const w = want[j];
      const at = `${where}, run ${j + 1}`;
      if (!w) return;
      const order = ['w:rPr', ...Array<string>(w.breaks).fill('w:br'), 'w:t'];
      if (r.children.join(' ') !== order.join(' '))
        fail(`${at}: children ${r.children.join(' ')}, expected ${order.join(' ')}`);
      if (!r.plainBreaks) fail(`${at}: a w:br carries attributes or content`);
      const props = [...(w.italic ? ['w:i', 'w:iCs'] : []), 'w:rFonts', 'w:sz', 'w:szCs'].sort();
      if ([...r.properties].sort().join(' ') !== props.join(' ')) {
        fail(`${at}: run properties ${r.properties.join(' ')}, expected ${props.join(' ')}`);
      }
      const fonts = { 'w:ascii': 'Arial', 'w:cs': 'Arial', 'w:eastAsia': 'Arial', 'w:hAnsi': 'Arial' };
      if (JSON.stringify(Object.entries(r.fonts).sort()) !== JSON.stringify(Object.entries(fonts).sort())) {
        fail(`${at}: w:rFonts ${JSON.stringify(r.fonts)}`);
      }
      if (r.size !== w.size || r.sizeComplex !== w.size)
        fail(`${at}: size ${r.size}/${r.sizeComplex}, expected ${w.size}`);
      if (r.italic !== w.italic || r.italicComplex !== w.italic) {
        fail(`${at}: italic ${r.italic}/${r.italicComplex}, expected ${w.italic}`);
      }
      if (r.textAttributes['xml:space'] !== 'preserve') fail(`${at}: w:t without xml:space="preserve"`);
      if (r.text !== w.text) fail(`${at}: text ${JSON.stringify(r.text)}, expected ${JSON.stringify(w.text)}`);
    });
  });

  // Section
  const section = Object.fromEntries(body.section.map((s) => [s.name, s]));
  const sectionNames = body.section.map((s) => s.name).join(' ');
  if (sectionNames !== 'w:pgSz w:pgMar w:pgNumType w:docGrid') fail(`w:sectPr holds ${sectionNames}`);
  const same = (what: string, got: Record<string, string> | undefined, want: Record<string, string>) => {
    if (JSON.stringify(Object.entries(got ?? {}).sort()) !== JSON.stringify(Object.entries(want).sort())) {
      fail(`${what}: ${JSON.stringify(got)}, expected ${JSON.stringify(want)}`);
    }
  };
  same('w:pgSz', section['w:pgSz']?.attributes, { 'w:w': '11906', 'w:h': '16838', 'w:orient': 'portrait' });
  same('w:pgMar', section['w:pgMar']?.attributes, {
    'w:top': '1440',
    'w:right': '1440',
    'w:bottom': '1440',
    'w:left': '1440',
    'w:header': '708',
    'w:footer': '708',
    'w:gutter': '0',
  });
  same('w:pgNumType', section['w:pgNumType']?.attributes, {});
  same('w:docGrid', section['w:docGrid']?.attributes, { 'w:linePitch': '360' });

  // Core properties
  const core = await rootChildren(coreXml);
  const coreNames = core.map((c) => c.name).join(' ');
  if (coreNames !== 'dc:creator cp:lastModifiedBy cp:revision dcterms:created dcterms:modified') {
    fail(`core properties hold ${coreNames}`);
  }
  const coreValue = (name: string) => core.find((c) => c.name === name);
  if (coreValue('dc:creator')?.text !== 'Un-named') fail(`dc:creator ${coreValue('dc:creator')?.text}`);
  if (coreValue('cp:lastModifiedBy')?.text !== 'Un-named')
    fail(`cp:lastModifiedBy ${coreValue('cp:lastModifiedBy')?.text}`);
  if (coreValue('cp:revision')?.text !== '1') fail(`cp:revision ${coreValue('cp:revision')?.text}`);
  const stamps = ['dcterms:created', 'dcterms:modified'].map((name) => coreValue(name));
  for (const [i, stamp] of stamps.entries()) {
    const name = i === 0 ? 'dcterms:created' : 'dcterms:modified';
    if (!stamp) continue;
    if (stamp.attributes['xsi:type'] !== 'dcterms:W3CDTF') fail(`${name} typed ${stamp.attributes['xsi:type']}`);
    if (!ISO_MS_UTC.test(stamp.text)) fail(`${name} ${stamp.text} is not UTC ISO 8601 with milliseconds`);
    const at = Date.parse(stamp.text);
    if (expectation.builtAt && at !== expectation.builtAt.getTime()) {
      fail(`${name} ${stamp.text}, expected ${expectation.builtAt.toISOString()}`);
    }
    const window = expectation.builtBetween;
    if (window && !(at >= window[0].getTime() && at <= window[1].getTime())) {
      fail(`${name} ${stamp.text} outside ${window[0].toISOString()} … ${window[1].toISOString()}`);
    }
  }
  if (stamps[0] && stamps[1] && stamps[0].text !== stamps[1].text) fail('dcterms:created and dcterms:modified differ');

  // Settings
  const settings = await rootChildren(settingsXml);
  const settingNames = settings.map((s) => s.name).join(' ');
  if (settingNames !== 'w:displayBackgroundShape w:evenAndOddHeaders w:compat') fail(`settings hold ${settingNames}`);
  const setting = (name: string) => settings.find((s) => s.name === name);
  const background = setting('w:displayBackgroundShape');
  if (background && !['true', '1', 'on', undefined].includes(background.attributes['w:val']))
    fail('w:displayBackgroundShape off');
  const evenOdd = setting('w:evenAndOddHeaders')?.attributes['w:val'];
  if (evenOdd !== undefined && !['false', '0', 'off'].includes(evenOdd)) fail(`w:evenAndOddHeaders ${evenOdd}`);
  if (setting('w:evenAndOddHeaders') && evenOdd === undefined) fail('w:evenAndOddHeaders on');
  const compat = setting('w:compat')?.children ?? [];
  const compatWant = [
    {
      name: 'w:compatSetting',
      attributes: { 'w:name': 'compatibilityMode', 'w:uri': 'http://schemas.microsoft.com/office/word', 'w:val': '15' },
    },
  ];
  const norm = (c: { name: string; attributes: Record<string, string> }[]) =>
    JSON.stringify(c.map((x) => [x.name, Object.entries(x.attributes).sort()]));
  if (norm(compat) !== norm(compatWant)) fail(`w:compat holds ${norm(compat)}`);

  return problems;
}

// ---------------------------------------------------------------------------------------------
// Outside readers

/** How long one run of an outside reader may take before it counts as hung (the machine may be busy). */
const READER_LIMIT_MS = 120_000;

/** Each XML part checked by xmllint; returns one line per part it rejects. */
export async function xmllintProblems(pkg: DocxPackage): Promise<string[]> {
  const problems: string[] = [];
  for (const [name, text] of pkg.parts) {
    const child = execFile('xmllint', ['--noout', '-'], { timeout: READER_LIMIT_MS });
    let stderr = '';
    child.stderr?.on('data', (chunk: string) => (stderr += chunk));
    child.stdin?.end(text);
    const [code, signal] = await new Promise<[number | null, NodeJS.Signals | null]>((resolve, reject) => {
      child.on('error', reject);
      child.on('close', (code, signal) => resolve([code, signal]));
    });
    if (signal) problems.push(`${name}: xmllint stopped by ${signal} (no answer within ${READER_LIMIT_MS} ms)`);
    else if (code !== 0) problems.push(`${name}: xmllint exit ${code}: ${stderr.trim()}`);
  }
  return problems;
}

export interface PythonDocxView {
  paragraphs: {
    text: string;
    style: string | null;
    runs: { text: string; font: string | null; size: number | null; italic: boolean | null }[];
  }[];
  section: {
    width: number;
    height: number;
    orientation: string;
    top: number;
    right: number;
    bottom: number;
    left: number;
    header: number;
    footer: number;
    gutter: number;
  };
  core: {
    author: string;
    last_modified_by: string;
    revision: number;
    created: string | null;
    modified: string | null;
    title: string;
    subject: string;
    keywords: string;
    comments: string;
  };
}

const PYTHON_DOCX_READER = `
import json, sys
import docx
d = docx.Document(sys.argv[1])
s = d.sections[0]
c = d.core_properties
def when(t):
    return t.isoformat() if t is not None else None
print(json.dumps({
  "paragraphs": [{
    "text": p.text,
    "style": p.style.name if p.style is not None else None,
    "runs": [{"text": r.text, "font": r.font.name,
              "size": r.font.size.pt if r.font.size is not None else None,
              "italic": r.font.italic} for r in p.runs]} for p in d.paragraphs],
  "section": {"width": s.page_width.twips, "height": s.page_height.twips,
              "orientation": str(s.orientation), "top": s.top_margin.twips,
              "right": s.right_margin.twips, "bottom": s.bottom_margin.twips,
              "left": s.left_margin.twips, "header": s.header_distance.twips,
              "footer": s.footer_distance.twips, "gutter": s.gutter.twips},
  "core": {"author": c.author, "last_modified_by": c.last_modified_by, "revision": c.revision,
           "created": when(c.created), "modified": when(c.modified), "title": c.title,
           "subject": c.subject, "keywords": c.keywords, "comments": c.comments},
}, ensure_ascii=False))
`;

/** Reads a .docx file with Debian's python3-docx. */
export async function readWithPythonDocx(path: string): Promise<PythonDocxView> {
  const { stdout } = await run('/usr/bin/python3', ['-c', PYTHON_DOCX_READER, path], {
    encoding: 'utf8',
    timeout: READER_LIMIT_MS,
    env: { ...process.env, PYTHONIOENCODING: 'utf-8' },
    maxBuffer: 64 * 1024 * 1024,
  });
  return JSON.parse(stdout) as PythonDocxView;
}

// LibreOffice runs in a private profile, so that runs beside other LibreOffice users do not
// meet. The profile is made once per process (a suite): LibreOffice's first start in a new
// profile fills it in, which is the slow part, and later conversions reuse it. One profile
// serves one LibreOffice at a time, so conversions take turns.
let libreOfficeProfile: Promise<string> | undefined;
let libreOfficeTurn: Promise<unknown> = Promise.resolve();

function libreOfficeHome(): Promise<string> {
  libreOfficeProfile ??= mkdtemp(join(tmpdir(), 'quillory-lo-')).then((home) => {
    process.once('exit', () => rmSync(home, { recursive: true, force: true }));
    return home;
  });
  return libreOfficeProfile;
}

/** How long one LibreOffice conversion may take; its first start in a new profile is slow. */
export const LIBREOFFICE_LIMIT_MS = 240_000;

/**
 * Converts a .docx file to UTF-8 text with LibreOffice headless, in this process's private
 * profile. Returns the text without its byte-order mark; paragraphs and line breaks end lines
 * with "\n".
 */
export function convertWithLibreOffice(path: string): Promise<string> {
  const converted = libreOfficeTurn.then(async () => {
    const home = await libreOfficeHome();
    const out = await mkdtemp(join(home, 'out-'));
    try {
      await run(
        'soffice',
        [
          '--headless',
          '--norestore',
          `-env:UserInstallation=${pathToFileURL(join(home, 'profile')).href}`,
          '--convert-to',
          'txt:Text (encoded):UTF8',
          '--outdir',
          out,
          path,
        ],
        { encoding: 'utf8', timeout: LIBREOFFICE_LIMIT_MS, env: { ...process.env, HOME: home } },
      );
      const text = await readFile(join(out, basename(path).replace(/\.docx$/i, '') + '.txt'), 'utf8');
      return text.replace(/^\uFEFF/, '');
    } finally {
      await rm(out, { recursive: true, force: true });
    }
  });
  libreOfficeTurn = converted.catch(() => undefined);
  return converted;
}

/** Removes this process's LibreOffice profile (it is removed at exit otherwise). */
export async function releaseLibreOfficeProfile(): Promise<void> {
  const profile = libreOfficeProfile;
  if (!profile) return;
  libreOfficeProfile = undefined;
  await libreOfficeTurn;
  await rm(await profile, { recursive: true, force: true });
}
