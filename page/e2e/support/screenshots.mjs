import { mkdirSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

/** Where suites put their screenshots: <build>/page-screenshots, or the temporary folder. */
export function screenshotDir() {
  const dir = path.join(process.env.QUILLORY_BUILD ?? os.tmpdir(), 'page-screenshots');
  mkdirSync(dir, { recursive: true });
  return dir;
}
