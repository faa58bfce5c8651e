// Serves a built page folder over http on 127.0.0.1, answering as the host does: the root gives
// index.html, and a path with no file falls back to P.html, P/index.html, then /index.html, so
// a route path such as /leads loads the main window document.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const mediaTypes = {
  css: 'text/css',
  html: 'text/html',
  js: 'text/javascript',
  mjs: 'text/javascript',
  json: 'application/json',
  png: 'image/png',
  svg: 'image/svg+xml',
  ico: 'image/vnd.microsoft.icon',
  txt: 'text/plain',
};

function mediaType(requested) {
  const dot = requested.lastIndexOf('.');
  const ext = dot < 0 ? requested : requested.slice(dot + 1);
  return mediaTypes[ext.toLowerCase()] ?? 'text/html';
}

async function readInside(root, key) {
  const file = path.resolve(root, '.' + key);
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    if (!(await stat(file)).isFile()) return null;
    return await readFile(file);
  } catch {
    return null;
  }
}

/** The folder of the built page: QUILLORY_DIST, else dist/ of the current directory. */
export function distDir() {
  return path.resolve(process.env.QUILLORY_DIST ?? 'dist');
}

/**
 * Starts the server. Resolves to { origin, requests, close }: `requests` records every path asked
 * for, in order; `close()` stops the server.
 */
export async function serveDist(root = distDir()) {
  root = path.resolve(root);
  if (!(await readInside(root, '/index.html'))) {
    throw new Error(`no built page in ${root} (build it first, or set QUILLORY_DIST)`);
  }
  const requests = [];
  const server = createServer(async (req, res) => {
    let p = (req.url ?? '/').split(/[?#]/, 1)[0];
    requests.push(p);
    if (p.endsWith('/')) p = p.slice(0, -1);
    try {
      p = decodeURIComponent(p);
    } catch {
      /* keep it encoded */
    }
    const rel = p === '' ? 'index.html' : p.slice(1);
    const candidates = [`/${rel}`, `/${rel}.html`, `/${rel}/index.html`, '/index.html'];
    for (const key of candidates) {
      const body = await readInside(root, key);
      if (body) {
        res.writeHead(200, { 'Content-Type': mediaType(rel), 'Cache-Control': 'no-store' });
        res.end(body);
        return;
      }
    }
    res.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(undefined)));
  const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}
