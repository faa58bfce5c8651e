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

// The page is built into dist/, which the host compiles in. splashscreen.html, splash.png and
// page-icon.svg are copied from page/public as they are.
export default defineConfig({
  root: here('./page'),
  publicDir: here('./page/public'),
  plugins: [react(), whiteMdiIcons()],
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
  },
});
