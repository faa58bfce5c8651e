// Kept free of imports: a test runs this file in a child process with another default locale.

/**
 * Name of the exported document: the prefix, the date as the web view writes a date by default
 * (its default locale's short numeric form, e.g. "14/12/2026" in pt-BR), and the extension.
 */
export function exportFileName(date: Date): string {
  return 'quillory_final-script-' + date.toLocaleDateString() + '.docx';
}

/**
 * The name handed to the download. WebKitGTK keeps only what follows the last "/" of a suggested
 * name ("…14/12/2026.docx" would land as "2026.docx", the same file for every export of a year),
 * so each "/" becomes "_", which is also what Chromium-based views write on disk.
 */
export function downloadFileName(date: Date): string {
  return exportFileName(date).replaceAll('/', '_');
}
