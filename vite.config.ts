import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

// The page is built into dist/, which the host compiles in. splashscreen.html, splash.png and
// page-icon.svg are copied from page/public as they are.
export default defineConfig({
  root: here('./page'),
  publicDir: here('./page/public'),
  plugins: [react()],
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
    passWithNoTests: true,
    setupFiles: [here('./page/test-setup.ts')],
  },
});
