import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import ts from 'typescript';
import { describe, expect, test } from 'vitest';
import { downloadFileName, exportFileName } from './fileName';

const run = promisify(execFile);

// The date form is the default locale's, which a process fixes when it starts: run the module in a
// fresh Node process started under the wanted locale.
async function namesUnder(locale: string): Promise<{ locale: string; name: string; download: string }> {
  const source = await readFile(fileURLToPath(import.meta.url).replace(/\.test\.ts$/, '.ts'), 'utf8');
  const js = ts.transpileModule(source, {
    compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
  }).outputText;
  const script = `${js}
const date = new Date(2026, 11, 14, 12, 0, 0);
console.log(JSON.stringify({
  locale: new Intl.DateTimeFormat().resolvedOptions().locale,
  name: exportFileName(date),
  download: downloadFileName(date),
}));`;
  const env = { ...process.env, LANG: locale, LC_ALL: locale, TZ: 'America/Sao_Paulo' };
  const { stdout } = await run(process.execPath, ['--input-type=module', '-e', script], { env });
  return JSON.parse(stdout);
}

describe('exportFileName', () => {
  test('14 December 2026 in Brazilian Portuguese', async () => {
    expect(await namesUnder('pt_BR.UTF-8')).toEqual({
      locale: 'pt-BR',
      name: 'quillory_final-script-14/12/2026.docx',
      download: 'quillory_final-script-14_12_2026.docx',
    });
  });

  test('the date follows the default locale', async () => {
    expect(await namesUnder('en_US.UTF-8')).toMatchObject({
      name: 'quillory_final-script-12/14/2026.docx',
      download: 'quillory_final-script-12_14_2026.docx',
    });
  });

  test('in this process too, the name is the prefix, the default date form and the extension', () => {
    const date = new Date(2026, 11, 14, 12);
    expect(exportFileName(date)).toBe(`quillory_final-script-${date.toLocaleDateString()}.docx`);
    expect(downloadFileName(date)).not.toContain('/');
  });
});
