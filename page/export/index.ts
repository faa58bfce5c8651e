// What the script review uses. The Word writer itself (docx, the zip writer, the download) is a
// separate chunk, imported only when an export starts.
import type { ModuleList } from '../model';
import { hostEventsAvailable } from '../shell';
import { watchDownload, type DownloadWatch } from './downloadOutcome';
import { downloadFileName } from './fileName';

export { readingTimeSeconds } from './readingTime';
export { moduleImages, documentImageList } from './imageLists';
export { exportFileName } from './fileName';

/** The document on disk; `path` and `fileName` when the host said where it went. */
export interface SavedDocument {
  name: string;
  path?: string;
  fileName?: string;
}

export type ExportFailure =
  /** The Word writer's chunk did not load. */
  | { stage: 'loading'; detail: string }
  /** The writer failed while building or packing the document. */
  | { stage: 'packing'; detail: string }
  /** The packed document could not be handed to the download. */
  | { stage: 'handing-over'; detail: string }
  /** The host could not save the file. */
  | { stage: 'saving'; name: string; folder: string; reason: string };

export interface ExportReport {
  saved(document: SavedDocument): void;
  failed(failure: ExportFailure): void;
}

const tryAgain = 'Seu roteiro continua aqui; tente “Gerar word” de novo.';

/** The review's message for a failed export, in the page's language. */
export function exportFailureText(failure: ExportFailure): string {
  switch (failure.stage) {
    case 'loading':
      return `Não foi possível gerar o documento Word: o gerador de documentos não pôde ser carregado (${failure.detail}). ${tryAgain}`;
    case 'packing':
      return `Não foi possível gerar o documento Word: o gerador de documentos falhou (${failure.detail}). ${tryAgain}`;
    case 'handing-over':
      return `Não foi possível entregar o documento Word ao download (${failure.detail}). ${tryAgain}`;
    case 'saving': {
      const where = failure.folder ? `na pasta ${failure.folder}` : 'na pasta de downloads';
      const why = failure.reason ? `: ${failure.reason}` : '';
      return `Não foi possível salvar o documento Word ${where}${why}. Seu roteiro continua aqui; verifique a pasta e tente “Gerar word” de novo.`;
    }
  }
}

const detailOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * Builds the script's Word document from `list` and hands it to the download, then reports once:
 * `saved` when the file has landed, `failed` with the reason otherwise. Inside the host the
 * outcome is the host's report on the download; in a plain browser, which reports nothing, the
 * hand-over counts as landed. The returned promise settles after the report; callers may ignore it.
 */
export async function buildScriptDocument(list: ModuleList, report: ExportReport): Promise<void> {
  const builtAt = new Date();
  let writer: typeof import('./wordDocument');
  try {
    writer = await import('./wordDocument');
  } catch (error) {
    report.failed({ stage: 'loading', detail: detailOf(error) });
    return;
  }
  let blob: Blob;
  try {
    blob = await writer.packScriptDocument(list, builtAt);
  } catch (error) {
    report.failed({ stage: 'packing', detail: detailOf(error) });
    return;
  }

  const now = new Date();
  const name = downloadFileName(now);
  let watch: DownloadWatch | undefined;
  if (hostEventsAvailable()) {
    try {
      watch = await watchDownload(name);
    } catch (error) {
      console.warn('Quillory: the host cannot report on the download; the hand-over counts as landed.', error);
    }
  }
  try {
    writer.handOverDocument(blob, now);
  } catch (error) {
    watch?.cancel();
    report.failed({ stage: 'handing-over', detail: detailOf(error) });
    return;
  }
  if (!watch) {
    report.saved({ name });
    return;
  }
  const outcome = await watch.landing;
  if (outcome.landed) report.saved({ name, path: outcome.path, fileName: outcome.fileName });
  else report.failed({ stage: 'saving', name, folder: outcome.folder, reason: outcome.reason });
}
