import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, test, vi } from 'vitest';
import { trickyScript } from './testing/fixtures';
import {
  AUDIO_TEXT,
  convertWithLibreOffice,
  expectedScriptRuns,
  LIBREOFFICE_LIMIT_MS,
  readDocx,
  readWithPythonDocx,
  releaseLibreOfficeProfile,
  scriptDocxProblems,
  xmllintProblems,
  type DocxPackage,
} from './testing/readDocx';
import { readingTimeSeconds } from './readingTime';
import { Packer } from 'docx';
import { DOCX_MIME_TYPE, handOverDocument, packScriptDocument, scriptDocument } from './wordDocument';

const list = trickyScript();
const builtAt = new Date(Date.UTC(2026, 11, 14, 15, 4, 5, 67));

describe('the packed script document, read back', () => {
  let work: string;
  let file: string;
  let blob: Blob;
  let pkg: DocxPackage;

  beforeAll(async () => {
    work = await mkdtemp(join(tmpdir(), 'quillory-export-'));
    file = join(work, 'script.docx');
    blob = await packScriptDocument(list, builtAt);
    await writeFile(file, new Uint8Array(await blob.arrayBuffer()));
    pkg = await readDocx(file);
  });
  afterAll(async () => {
    await releaseLibreOfficeProfile();
    await rm(work, { recursive: true, force: true });
  });

  test('holds the parts, body, section, properties and settings, every entry compressed', async () => {
    expect(blob.type).toBe(DOCX_MIME_TYPE);
    expect(await scriptDocxProblems(pkg, list, { builtAt })).toEqual([]);
    expect(pkg.parts.get('docProps/core.xml')).toContain(
      '<dcterms:created xsi:type="dcterms:W3CDTF">2026-12-14T15:04:05.067Z<',
    );
  });

  test('escapes markup and keeps the typed text, its line break and TAB as characters', () => {
    const xml = pkg.parts.get('word/document.xml')!;
    expect(xml).toContain('Inscrições até 10/01 &amp; matrícula &lt;presencial&gt;.');
    expect(xml).toMatch(/<w:br\/><w:t xml:space="preserve">O curso (&quot;|")Técnico em Informática(&quot;|") é o/);
    expect(xml).toContain('câmpus.\nSegunda linha');
    expect(xml).toContain('servidores\tda instituição 😀');
    expect(xml).toContain('Tempo de leitura: 86 segundos');
    expect(readingTimeSeconds(list)).toBe(86);
    expect(xml).not.toContain('Qual o cronograma?'); // module titles stay out
  });

  test('every XML part passes xmllint', async () => {
    expect(await xmllintProblems(pkg)).toEqual([]);
  });

  test('a pasted control character that XML cannot carry is left out, so the file still opens', async () => {
    const pasted = list.map((m, i) => (i === 0 ? { ...m, sketch: 'antes\u0001\u000Bdepois\u001F.' } : m));
    const bytes = new Uint8Array(await (await packScriptDocument(pasted, builtAt)).arrayBuffer());
    const pastedFile = join(work, 'pasted.docx');
    await writeFile(pastedFile, bytes);
    const pastedPkg = await readDocx(pastedFile);
    expect(await xmllintProblems(pastedPkg)).toEqual([]);
    expect(pastedPkg.parts.get('word/document.xml')).toContain('>antesdepois.<');
  });

  test('python-docx reads the texts, fonts, sizes, italics, page and properties', async () => {
    const view = await readWithPythonDocx(file);
    const runs = expectedScriptRuns(list);
    expect(view.paragraphs).toEqual(
      runs.map((paragraph) => ({
        text: paragraph.map((r) => '\n'.repeat(r.breaks) + r.text).join(''),
        style: null, // no paragraph style
        runs: paragraph.map((r) => ({
          text: '\n'.repeat(r.breaks) + r.text,
          font: 'Arial',
          size: Number(r.size) / 2,
          italic: r.italic ? true : null,
        })),
      })),
    );
    expect(view.paragraphs[2]!.runs[1]!.text).toBe('\nSugestão de imagens: ');
    expect(view.paragraphs[7]!.text).toBe('\n\n' + AUDIO_TEXT);
    expect(view.section).toEqual({
      width: 11906,
      height: 16838,
      orientation: 'PORTRAIT (0)',
      top: 1440,
      right: 1440,
      bottom: 1440,
      left: 1440,
      header: 708,
      footer: 708,
      gutter: 0,
    });
    expect(view.core).toMatchObject({
      author: 'Un-named',
      last_modified_by: 'Un-named',
      revision: 1,
      created: '2026-12-14T15:04:05',
      modified: '2026-12-14T15:04:05',
      title: '',
      subject: '',
      keywords: '',
      comments: '',
    });
  });

  test(
    'LibreOffice shows the empty lines and the text as typed',
    async () => {
      const text = await convertWithLibreOffice(file);
      expect(text.endsWith('segundos\n')).toBe(true);
      const lines = text.slice(0, -1).split('\n');
      expect(lines.slice(0, 7)).toEqual([
        '',
        'Inscrições até 10/01 & matrícula <presencial>.',
        'Sugestão de imagens: Imagem do calendário',
        '',
        // A line break typed inside a draft is a character of the text, shown as a blank.
        'O curso "Técnico em Informática" é o \'melhor\' do câmpus. Segunda linha, com ação e atenção.',
        'Sugestão de imagens: Imagens do curso em destaque,Imagem do Orvalis',
        '',
      ]);
      expect(lines.slice(-6)).toEqual([
        'Sugestão de imagens: Imagem do e-mail,Imagem do telefone',
        '',
        '',
        AUDIO_TEXT,
        '',
        'Tempo de leitura: 86 segundos',
      ]);
      const expected = expectedScriptRuns(list)
        .map((p) => p.map((r) => '\n'.repeat(r.breaks) + r.text.replaceAll('\n', ' ')).join(''))
        .join('\n');
      expect(lines.join('\n')).toBe(expected);
    },
    LIBREOFFICE_LIMIT_MS + 60_000,
  );
});

test('the check catches what the writer alone packs: stored folder entries, its own clock', async () => {
  const raw = await Packer.toBlob(scriptDocument(list));
  const problems = await scriptDocxProblems(await readDocx(new Uint8Array(await raw.arrayBuffer())), list, { builtAt });
  expect(problems).toEqual(
    expect.arrayContaining([
      'entries beyond the parts: word/, word/_rels/, docProps/, _rels/',
      'word/: method 0/0, not DEFLATE',
      expect.stringMatching(/^dcterms:created .* expected 2026-12-14T15:04:05.067Z$/),
    ]),
  );
});

describe('the hand-over to the download', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  test('a detached anchor with the name, noopener and an object URL; click at once, revoke after 40 s', () => {
    vi.useFakeTimers();
    const created = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:quillory/1');
    const revoked = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const anchors: HTMLAnchorElement[] = [];
    const make = document.createElement.bind(document);
    vi.spyOn(document, 'createElement').mockImplementation((name: string) => {
      const el = make(name);
      if (el instanceof HTMLAnchorElement) anchors.push(el);
      return el;
    });
    const clicks: { target: EventTarget; type: string }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'dispatchEvent').mockImplementation(function (
      this: HTMLAnchorElement,
      e: Event,
    ) {
      clicks.push({ target: this, type: e.type });
      return true;
    });

    const blob = new Blob(['x'], { type: DOCX_MIME_TYPE });
    const now = new Date(2026, 11, 14, 9, 30);
    handOverDocument(blob, now);

    expect(created).toHaveBeenCalledWith(blob);
    expect(anchors).toHaveLength(1);
    const a = anchors[0]!;
    expect(a.download).toBe(`quillory_final-script-${now.toLocaleDateString().replaceAll('/', '_')}.docx`);
    expect(a.download).not.toContain('/');
    expect(a.rel).toBe('noopener');
    expect(a.getAttribute('href')).toBe('blob:quillory/1');
    expect(a.isConnected).toBe(false);
    expect(clicks).toEqual([]);

    vi.advanceTimersByTime(0);
    expect(clicks).toEqual([{ target: a, type: 'click' }]);
    vi.advanceTimersByTime(39_999);
    expect(revoked).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoked).toHaveBeenCalledWith('blob:quillory/1');
  });
});
