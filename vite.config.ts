import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Plugin } from 'vite';

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));
const require = createRequire(import.meta.url);

// The title bar's window icons come from @mdi/svg, filled white and inlined into the main window
// document as data URLs (`mdi-white:NAME` in page/index.html), so the title bar needs no network.
function whiteMdiIcons(): Plugin {
  const dataUrl = (name: string) => {
    const svg = readFileSync(require.resolve(`@mdi/svg/svg/${name}.svg`), 'utf8')
      .trim()
      .replace(/^<svg /, '<svg width="1em" height="1em" ')
      .replace(/<path /g, '<path fill="white" ');
    return `data:image/svg+xml,${encodeURIComponent(svg)}`;
  };
  return {
    name: 'quillory-white-mdi-icons',
    transformIndexHtml: {
      order: 'pre',
      handler: (html) => html.replace(/mdi-white:([a-z0-9-]+)/g, (_, name: string) => dataUrl(name)),
    },
  };
}

// The drag list moves a keyboard-lifted card into a neighbouring column only next to a card
// of that column that is wholly in view, and into an empty column only where the lifted card
// would be wholly in view. A card taller than the window (a long draft) is never wholly in view,
// nor are cards scrolled out of sight, so Left and Right did nothing. Both checks are relaxed:
// with no card of the column in view, the nearest card of the column serves, and an empty column
// always takes the card. The library is pinned; a version whose code differs fails the build.
function dragListCrossColumnMoves(): Plugin {
  const edits: Array<[string, string]> = [
    [
      `  const sorted = insideDestination.filter(draggable => isTotallyVisible({
    target: getCurrentPageBorderBox(draggable, afterCritical),
    destination,
    viewport: viewport.frame,
    withDroppableDisplacement: true
  })).sort((a, b) => {`,
      `  const inView = insideDestination.filter(draggable => isTotallyVisible({
    target: getCurrentPageBorderBox(draggable, afterCritical),
    destination,
    viewport: viewport.frame,
    withDroppableDisplacement: true
  }));
  const sorted = (inView.length ? inView : insideDestination.slice()).sort((a, b) => {`,
    ],
    ['    return isVisibleInNewLocation ? proposed : null;', '    return proposed;'],
  ];
  return {
    name: 'quillory-drag-list-cross-column-moves',
    enforce: 'pre',
    transform(code, id) {
      if (!/[\\/]@hello-pangea[\\/]dnd[\\/]dist[\\/]dnd\.esm\.js$/.test(id.split('?')[0]!)) return null;
      let out = code;
      for (const [from, to] of edits) {
        if (out.split(from).length !== 2)
          throw new Error(`@hello-pangea/dnd: code to relax not found once: ${from.split('\n')[0]}`);
        out = out.replace(from, () => to);
      }
      return { code: out, map: null };
    },
  };
}

// The page is built into dist/, which the host compiles in. splashscreen.html, splash.png and
// page-icon.svg are copied from page/public as they are.
export default defineConfig({
  root: here('./page'),
  publicDir: here('./page/public'),
  plugins: [react(), whiteMdiIcons(), dragListCrossColumnMoves()],
  server: { port: 1420, strictPort: true },
  build: {
    outDir: here('./dist'),
    emptyOutDir: true,
    target: 'es2022',
    modulePreload: false,
    reportCompressedSize: false,
    rollupOptions: { input: here('./page/index.html') },
  },
  test: {
    root: here('.'),
    environment: 'jsdom',
    include: ['page/**/*.test.{ts,tsx}'],
    setupFiles: [here('./page/test-setup.ts')],
    // CTest counts this suite as four processors (see CMakeLists.txt), so four workers at most,
    // whatever the number of cores.
    maxWorkers: 4,
    // Limits against a hang, not speed checks: on a busy machine a screen test can take several
    // seconds, and a suite's first hook (the .docx read-back packs and converts) far longer.
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // Run through the plugins too, so that the tests see the drag list as the page has it.
    server: { deps: { inline: ['@hello-pangea/dnd'] } },
  },
});
