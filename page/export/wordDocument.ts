// The Word writer: builds the script document with docx, packs it, and hands it to the download.
// It is loaded on demand (see index.ts), so docx and the zip writer stay out of the first page load.
import { Document, Packer, Paragraph, TextRun } from 'docx';
// file-saver is a UMD module: its default export is saveAs, under every loader.
import saveAs from 'file-saver';
import type { ModuleList } from '../model';
import { documentImageList } from './imageLists';
import { readingTimeSeconds } from './readingTime';
import { downloadFileName } from './fileName';
import { zipParts } from './zipWriter';

export const DOCX_MIME_TYPE = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

const FONT = 'Arial';
const DRAFT_SIZE = 24; // half-points: 12 pt
const NOTE_SIZE = 20; // 10 pt
const IMAGES_PREFIX = 'Sugestão de imagens: ';
const AUDIO_LINE = 'Sugestão de Áudio: Locução do apresentador em destaque, Trilha sonora animada e sutil';

// Characters that XML 1.0 cannot carry at all, not even escaped (a pasted draft may hold them);
// written raw they would make document.xml malformed and the file unreadable.
// eslint-disable-next-line no-control-regex -- control characters are what it looks for
const XML_FORBIDDEN = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;

/**
 * One run: its properties, then one empty break per line break, then the text. A line break typed
 * inside the text stays a character of the text.
 */
function run(text: string, size: number, breaks: number, italics = false): TextRun {
  return new TextRun({
    text: text.replace(XML_FORBIDDEN, ''),
    font: FONT,
    size,
    break: breaks,
    ...(italics ? { italics: true } : {}),
  });
}

/** The document of a script: each draft with its image line, then the audio and reading-time lines. */
export function scriptDocument(list: ModuleList): Document {
  const paragraphs = list.map(
    (module) =>
      new Paragraph({
        children: [
          run(module.sketch, DRAFT_SIZE, 1),
          run(IMAGES_PREFIX + documentImageList(module), NOTE_SIZE, 1, true),
        ],
      }),
  );
  paragraphs.push(new Paragraph({ children: [run(AUDIO_LINE, NOTE_SIZE, 2)] }));
  paragraphs.push(
    new Paragraph({
      children: [run(`Tempo de leitura: ${readingTimeSeconds(list)} segundos`, NOTE_SIZE, 1)],
    }),
  );
  return new Document({ sections: [{ children: paragraphs }] });
}

// The part of docx that turns a document into its package parts: a zip object holding every part
// as text, not packed yet. Packer keeps one and packs with it; it is not exported on its own.
interface PackageParts {
  files: Record<string, { dir: boolean; async(type: 'string'): Promise<string> }>;
}
const compiler = (Packer as unknown as { compiler: { compile(document: Document): PackageParts } }).compiler;

const CORE_PART = 'docProps/core.xml';

/**
 * Builds the document at once and packs it in one pass; `builtAt` gives its creation and
 * modification time. docx adds folder entries ("word/", "_rels/", …) beside the parts and takes
 * the two core timestamps from two separate clock readings when the document object is made: the
 * folder entries are left out, both timestamps (and the entries' own dates) set to `builtAt`,
 * and every part compressed with DEFLATE.
 */
export async function packScriptDocument(list: ModuleList, builtAt: Date): Promise<Blob> {
  const compiled = compiler.compile(scriptDocument(list));
  const stamp = builtAt.toISOString();
  const parts = await Promise.all(
    Object.entries(compiled.files)
      .filter(([, entry]) => !entry.dir)
      .map(async ([name, entry]) => {
        const text = await entry.async('string');
        return {
          name,
          text:
            name !== CORE_PART
              ? text
              : text.replace(/(<dcterms:(created|modified)\b[^>]*>)[^<]*(<\/dcterms:\2>)/g, `$1${stamp}$3`),
        };
      }),
  );
  return zipParts(parts, builtAt, DOCX_MIME_TYPE);
}

/** Hands the packed document to the web view's download under the name of the moment `now`. */
export function handOverDocument(blob: Blob, now: Date): void {
  saveAs(blob, downloadFileName(now));
}

/** The whole export: build, pack, then hand over under the name taken at hand-over time. */
export async function exportScriptDocument(list: ModuleList, builtAt: Date): Promise<void> {
  const blob = await packScriptDocument(list, builtAt);
  handOverDocument(blob, new Date());
}
