import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { crc32, zipParts, type ZipPart } from './zipWriter';

const run = promisify(execFile);

// Python's zip reader checks every header against the central directory and every CRC-32 while
// it reads; it reports what it found, entry by entry.
const PYTHON_ZIP_READER = `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({
        "bad": z.testzip(),
        "entries": [{"name": i.filename, "method": i.compress_type, "date": list(i.date_time),
                     "utf8": bool(i.flag_bits & 0x800), "dir": i.is_dir(),
                     "text": z.read(i).decode("utf-8")} for i in z.infolist()],
    }, ensure_ascii=False))
`;

interface ReadEntry {
  name: string;
  method: number;
  date: number[];
  utf8: boolean;
  dir: boolean;
  text: string;
}

/** Varied text of `size` characters that compresses like prose, not like one repeated letter. */
function prose(size: number): string {
  let seed = 7;
  let text = '';
  while (text.length < size) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    text += ['câmpus ', 'aula ', '😀 ', '<w:t>&amp;</w:t> ', 'ensino\n', 'x'.repeat(seed % 9)][seed % 6];
  }
  return text.slice(0, size);
}

describe('the zip writer, read back by Python', () => {
  const parts: ZipPart[] = [
    { name: '[Content_Types].xml', text: '<?xml version="1.0"?><Types/>' },
    { name: 'word/document.xml', text: prose(1_500_000) }, // the compressor's output comes in many chunks
    { name: 'word/empty.xml', text: '' },
    { name: 'mídia/ação.txt', text: 'Inscrições até 10/01 😀' },
  ];
  const at = new Date(Date.UTC(2026, 11, 14, 15, 4, 5, 67));
  let work: string;
  let read: { bad: string | null; entries: ReadEntry[] };
  let blob: Blob;

  beforeAll(async () => {
    work = await mkdtemp(join(tmpdir(), 'quillory-zip-'));
    blob = await zipParts(parts, at, 'application/x-test');
    const file = join(work, 'parts.zip');
    await writeFile(file, new Uint8Array(await blob.arrayBuffer()));
    const { stdout } = await run('/usr/bin/python3', ['-c', PYTHON_ZIP_READER, file], {
      encoding: 'utf8',
      timeout: 120_000,
      env: { ...process.env, PYTHONIOENCODING: 'utf-8' },
      maxBuffer: 64 * 1024 * 1024,
    });
    read = JSON.parse(stdout) as typeof read;
  });
  afterAll(async () => {
    await rm(work, { recursive: true, force: true });
  });

  test('every entry in order, its text whole, its CRC right, compressed with DEFLATE', () => {
    expect(read.bad).toBeNull();
    expect(read.entries.map((e) => [e.name, e.text])).toEqual(parts.map((p) => [p.name, p.text]));
    expect(read.entries.every((e) => e.method === 8 && !e.dir)).toBe(true);
    expect(blob.type).toBe('application/x-test');
    expect(blob.size).toBeLessThan(1_500_000 / 2);
  });

  test('dated in UTC to the even second below; only the name beyond ASCII is marked UTF-8', () => {
    expect(read.entries.map((e) => e.date)).toEqual(parts.map(() => [2026, 12, 14, 15, 4, 4]));
    expect(read.entries.map((e) => e.utf8)).toEqual([false, false, false, true]);
  });
});

test.each([
  ['', 0x00000000],
  ['a', 0xe8b7be43],
  ['123456789', 0xcbf43926],
  ['The quick brown fox jumps over the lazy dog', 0x414fa339],
])('CRC-32 of %j', (text, expected) => {
  expect(crc32(new TextEncoder().encode(text))).toBe(expected);
});
