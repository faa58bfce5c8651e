#!/usr/bin/env node
// Page figures:
//  1. the built script and style sheet, raw and Brotli-compressed (quality 11, window 22, as the
//     host embeds them), first load apart from the chunks loaded on demand (the Word writer);
//  2. the time from a keystroke in a draft box to the next paint, with seven drafts of 20,000
//     characters each in the open editor, in Debian's Chromium on the built page (keystroke.mjs);
//  3. the median time to build and pack the script document for seven drafts of 20,000
//     characters each, run under Node with the page's own modules.
// Usage: node bench/page/run.mjs [--runs N]
// The page is built with the project's Vite config into a temporary folder (dist/ is left alone).
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { brotliCompressSync, constants } from 'node:zlib';
import { build, createServer } from 'vite';
import { moduleList, drafts } from '../engine/script.mjs';
import { keystrokeTimes } from './keystroke.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const configFile = join(root, 'vite.config.ts');
const runsArg = process.argv.indexOf('--runs');
const runs = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 21;

const KB = 1024;
const GOAL_RAW = 450 * KB;
const GOAL_BROTLI = 125 * KB;
const GOAL_EXPORT_MS = 300;
const GOAL_KEYSTROKE_MS = 16;
const WRITER_SOURCE = 'export/wordDocument.ts';

function brotli(bytes) {
  return brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_LGWIN]: 22,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }).length;
}

const kb = (n) => `${(n / KB).toFixed(1)} KB`;
const pad = (s, n) => String(s).padEnd(n);

async function buildInto(outDir) {
  await build({
    configFile,
    logLevel: 'error',
    build: {
      outDir,
      emptyOutDir: true,
      manifest: true,
      rollupOptions: { input: { index: join(root, 'page/index.html') } },
    },
  });
  return JSON.parse(await readFile(join(outDir, '.vite/manifest.json'), 'utf8'));
}

/** The chunks a manifest entry loads at once (itself and its static imports, transitively). */
function staticClosure(manifest, key, seen = new Set()) {
  if (seen.has(key)) return seen;
  seen.add(key);
  for (const dep of manifest[key].imports ?? []) staticClosure(manifest, dep, seen);
  return seen;
}

async function sizes(outDir) {
  {
    const manifest = await buildInto(outDir);
    const entryKey = Object.keys(manifest).find((k) => manifest[k].isEntry && k.endsWith('index.html'));
    const first = staticClosure(manifest, entryKey);
    const measure = async (file) => {
      const bytes = await readFile(join(outDir, file));
      return { file, raw: bytes.length, brotli: brotli(bytes) };
    };

    const firstScripts = await Promise.all([...first].map((k) => measure(manifest[k].file)));
    const cssFiles = [...new Set([...first].flatMap((k) => manifest[k].css ?? []))];
    const styles = await Promise.all(cssFiles.map(measure));
    const lazyKeys = Object.keys(manifest).filter((k) => !first.has(k) && manifest[k].file.endsWith('.js'));
    const lazy = await Promise.all(
      lazyKeys.map(async (k) => ({ ...(await measure(manifest[k].file)), src: manifest[k].src ?? k })),
    );

    const total = (list) =>
      list.reduce((a, x) => ({ raw: a.raw + x.raw, brotli: a.brotli + x.brotli }), { raw: 0, brotli: 0 });
    const line = (label, x) =>
      console.log(`  ${pad(label, 36)} ${kb(x.raw).padStart(9)} raw ${kb(x.brotli).padStart(9)} Brotli`);

    console.log('Built page (Brotli quality 11, window 22)');
    console.log(' first load: script');
    for (const s of firstScripts) line(s.file, s);
    const firstTotal = total(firstScripts);
    line('total', firstTotal);
    console.log(
      `  goal: under ${kb(GOAL_RAW)} raw and ${kb(GOAL_BROTLI)} Brotli: ` +
        (firstTotal.raw < GOAL_RAW && firstTotal.brotli < GOAL_BROTLI ? 'met' : 'NOT met'),
    );
    console.log(' first load: style sheet');
    for (const s of styles) line(s.file, s);
    console.log(' loaded on demand');
    for (const s of lazy) line(s.src === WRITER_SOURCE ? 'Word writer' : s.src, s);
  }
}

/** Seven modules shaped like a catalogue's, each with a 20,000-character draft of varied words. */
const longScript = () => moduleList(drafts(7, 20_000));

async function exportTime() {
  const server = await createServer({
    configFile,
    logLevel: 'error',
    appType: 'custom',
    server: { middlewareMode: true, hmr: false, ws: false, watch: null },
  });
  try {
    const writer = await server.ssrLoadModule('/' + WRITER_SOURCE);
    const list = longScript();
    let bytes = 0;
    for (let i = 0; i < 3; i++) bytes = (await writer.packScriptDocument(list, new Date())).size; // warm-up
    const times = [];
    for (let i = 0; i < runs; i++) {
      const t0 = performance.now();
      const blob = await writer.packScriptDocument(list, new Date());
      times.push(performance.now() - t0);
      bytes = blob.size;
    }
    times.sort((a, b) => a - b);
    const median = times[Math.floor(times.length / 2)];
    console.log(`Export: build and pack, 7 drafts × 20,000 characters (Node ${process.version}, ${runs} runs)`);
    console.log(
      `  median ${median.toFixed(1)} ms  (min ${times[0].toFixed(1)}, max ${times.at(-1).toFixed(1)})  ` +
        `document ${kb(bytes)}`,
    );
    console.log(`  goal: under ${GOAL_EXPORT_MS} ms: ${median < GOAL_EXPORT_MS ? 'met' : 'NOT met'}`);
  } finally {
    await server.close();
  }
}

async function keystrokeTime(outDir) {
  const drafts = longScript().map((m) => m.sketch);
  const figures = await keystrokeTimes(outDir, drafts, { runs });
  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(
    `Keystroke to next paint: 7 open panels, drafts × 20,000 characters (Chromium ${figures.browser}, ${figures.runs} keys)`,
  );
  console.log(
    `  handled: median ${ms(figures.handled.median)}  (p95 ${ms(figures.handled.p95)}, max ${ms(figures.handled.max)})`,
  );
  console.log(
    `  painted: median ${ms(figures.painted.median)}  (p95 ${ms(figures.painted.p95)}, max ${ms(figures.painted.max)})` +
      '  [includes the wait for the next frame]',
  );
  console.log(
    `  work:    median ${ms(figures.work.median)}  (p95 ${ms(figures.work.p95)}, max ${ms(figures.work.max)})` +
      "  [handled + the frame's rendering, without the wait]",
  );
  console.log(
    `  goal: under ${GOAL_KEYSTROKE_MS} ms to the next paint: ${figures.painted.median < GOAL_KEYSTROKE_MS ? 'met' : 'NOT met'}`,
  );
}

const outDir = await mkdtemp(join(tmpdir(), 'quillory-bench-page-'));
try {
  await sizes(outDir);
  // The keystroke figure runs on the build the sizes were read from: the page as shipped.
  await keystrokeTime(outDir);
} finally {
  await rm(outDir, { recursive: true, force: true });
}
await exportTime();
