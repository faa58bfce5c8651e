// What the script review uses. The Word writer itself (docx, the zip writer, the download) is a
// separate chunk, imported only when an export starts.
import type { ModuleList } from '../model/types';

export { readingTimeSeconds } from './readingTime';
export { IMAGE_LINE_LABEL, moduleImageLine, documentImageList } from './imageLists';
export { exportFileName } from './fileName';

/**
 * Builds the script's Word document from `list`, hands it to the download, and calls
 * `openDialog` once the attempt has settled, whether it succeeded or failed (a failure is not
 * reported). The returned promise resolves after `openDialog` ran; callers may ignore it.
 */
export function buildScriptDocument(list: ModuleList, openDialog: () => void): Promise<void> {
  const builtAt = new Date();
  return import('./wordDocument')
    .then((writer) => writer.exportScriptDocument(list, builtAt))
    .catch(() => {
      // No file is downloaded; the dialog opens all the same.
    })
    .then(() => openDialog());
}
