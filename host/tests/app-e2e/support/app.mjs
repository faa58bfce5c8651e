// The real program under test: a home folder of its own, the program started with WebKit's
// inspector server on a free port, WebKitWebDriver attached to it (--target), and a selenium
// session on the program's main window. The suites run under `with-display` (Xvfb + openbox +
// xcompmgr), which gives DISPLAY and turns the session buses off.
import { execFile, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';

const run = promisify(execFile);

const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (the suites run from CTest)`);
  return value;
};

/** The test build that WebDriver can drive, and the released program. */
export const automationBinary = () => need('QUILLORY_AUTOMATION_BINARY');
export const releaseBinary = () => need('QUILLORY_BINARY');
const x11WindowsTool = () => need('QUILLORY_X11_WINDOWS');

/** The application identifier: the program's data folder is $XDG_DATA_HOME/<identifier>. */
export const identifier = 'br.orvalis.quillory';
export const productName = 'Quillory';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Polls `ready` (sync or async) until it gives a truthy value, which it returns. */
export async function waitUntil(ready, { timeout = 30_000, interval = 50, what = 'a condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await ready();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
    await sleep(interval);
  }
}

// ---- artefacts ----------------------------------------------------------------------------------

/** Where the suites keep their screenshots and the programs' output: <build>/app-e2e. */
export function artefactDir() {
  const dir = process.env.QUILLORY_ARTEFACTS ?? path.join(os.tmpdir(), 'quillory-app-e2e');
  mkdirSync(dir, { recursive: true });
  return dir;
}

// ---- home folders -------------------------------------------------------------------------------

/**
 * A fresh home folder with its own XDG folders; its Downloads folder is named in user-dirs.dirs
 * and not created (the program creates it).
 */
export async function makeHome(name) {
  const root = await mkdtemp(path.join(process.env.TMPDIR || os.tmpdir(), `quillory-e2e-${name}-`));
  const folders = {
    HOME: root,
    XDG_DATA_HOME: path.join(root, '.local/share'),
    XDG_CONFIG_HOME: path.join(root, '.config'),
    XDG_CACHE_HOME: path.join(root, '.cache'),
    XDG_RUNTIME_DIR: path.join(root, '.run'),
  };
  for (const dir of Object.values(folders).slice(1)) await mkdir(dir, { recursive: true, mode: 0o700 });
  const downloads = path.join(root, 'Downloads');
  // The user's locale is LANG alone: nothing inherited overrides it.
  const inherited = Object.fromEntries(
    Object.entries(process.env).filter(([k]) => k !== 'LANGUAGE' && !k.startsWith('LC_')),
  );
  await writeFile(path.join(folders.XDG_CONFIG_HOME, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  return {
    path: root,
    downloads,
    dataFolder: path.join(folders.XDG_DATA_HOME, identifier),
    env: {
      ...inherited,
      ...folders,
      LANG: 'pt_BR.UTF-8',
      DBUS_SESSION_BUS_ADDRESS: 'disabled:',
      NO_AT_BRIDGE: '1',
      WAYLAND_DISPLAY: '',
    },
    // The web processes may still be writing their caches a moment after the program ended.
    remove: () => rm(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }),
  };
}

// ---- ports and processes ------------------------------------------------------------------------

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
      server.close(() => resolve(port));
    });
  });
}

function accepts(port) {
  return new Promise((resolve) => {
    const socket = net.connect({ port, host: '127.0.0.1' });
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

const live = new Set();

/** Stops every process started here that still runs (for an `after` hook: a test that timed out
 * leaves its programs behind). */
export async function stopAll() {
  for (const p of [...live]) await p.stop();
}

/** A child process whose output is kept in memory and whose end can be awaited. */
export function startProcess(file, args, env, name) {
  const child = spawn(file, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const out = { stdout: '', stderr: '' };
  child.stdout.setEncoding('utf8').on('data', (d) => (out.stdout += d));
  child.stderr.setEncoding('utf8').on('data', (d) => (out.stderr += d));
  let status = null;
  const ended = new Promise((resolve) => {
    child.on('exit', (code, signal) => {
      status = { code, signal };
      resolve(status);
    });
    child.on('error', (error) => {
      status = { code: null, signal: null, error };
      resolve(status);
    });
  });
  const handle = {
    child,
    name,
    get pid() {
      return child.pid;
    },
    get stdout() {
      return out.stdout;
    },
    get stderr() {
      return out.stderr;
    },
    get status() {
      return status;
    },
    running: () => status === null,
    ended,
    /** The exit status, or null when it has not ended within `ms`. */
    wait: (ms) => Promise.race([ended, sleep(ms).then(() => null)]),
    /**
     * Ends the process (SIGTERM, then SIGKILL) and whatever it started that outlives it, such as
     * a program that WebKitWebDriver launched; lets go of the output pipes, which such a program
     * would hold open.
     */
    async stop() {
      const descendants = status ? [] : descendantsOf(child.pid);
      if (!status) {
        child.kill('SIGTERM');
        if (!(await Promise.race([ended, sleep(5000).then(() => null)]))) {
          child.kill('SIGKILL');
          await ended;
        }
      }
      for (const pid of descendants) await endPid(pid);
      child.stdout.destroy();
      child.stderr.destroy();
      live.delete(handle);
      return status;
    },
    async keepOutput() {
      const base = path.join(artefactDir(), name);
      await writeFile(`${base}.out`, out.stdout);
      await writeFile(`${base}.err`, out.stderr);
    },
  };
  live.add(handle);
  return handle;
}

/** The processes under `pid`, children before their own children. */
export function descendantsOf(pid) {
  let children = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      children.push(
        ...readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(/\s+/).filter(Boolean).map(Number),
      );
    }
  } catch {
    return [];
  }
  return children.flatMap((c) => [c, ...descendantsOf(c)]);
}

/** Whether process `pid` has ended (gone, or a zombie its parent has not reaped yet). */
export const processEnded = (pid) => {
  try {
    process.kill(pid, 0);
    return readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z') ?? true;
  } catch {
    return true;
  }
};

async function endPid(pid) {
  for (const [signal, wait] of /** @type {Array<[NodeJS.Signals, number]>} */ ([
    ['SIGTERM', 5000],
    ['SIGKILL', 5000],
  ])) {
    if (processEnded(pid)) return;
    try {
      process.kill(pid, signal);
    } catch {
      return;
    }
    const deadline = Date.now() + wait;
    while (!processEnded(pid) && Date.now() < deadline) await sleep(50);
  }
}

/** Starts WebKitWebDriver on a free port with `args` and the environment `env`. */
export async function startDriver(env, args, name) {
  const port = await freePort();
  const driver = startProcess('WebKitWebDriver', [`--port=${port}`, ...args], env, `${name}.driver`);
  await waitUntil(() => !driver.running() || accepts(port), { timeout: 60_000, what: 'WebKitWebDriver' });
  if (!driver.running()) throw new Error(`WebKitWebDriver ended: ${driver.stderr}`);
  return { process: driver, url: `http://127.0.0.1:${port}` };
}

/** A new selenium session on the WebDriver service at `url`. */
export function newSession(url, capabilities) {
  return WebDriver.createSession(new Executor(new HttpClient(url)), new Capabilities(capabilities));
}

// ---- the program ----------------------------------------------------------------------------------

/**
 * Starts `binary` in `home` with the inspector server on a free port, attaches WebKitWebDriver
 * and opens a session on "main", then waits for the start-up to show "main". The program is this
 * process's child: its output and exit status are the test's to read.
 */
export async function startApp(home, { binary = automationBinary(), name = 'app' } = {}) {
  const inspector = await freePort();
  const app = startProcess(binary, [], { ...home.env, WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}` }, name);
  let driverService;
  try {
    await waitUntil(() => !app.running() || accepts(inspector), { timeout: 60_000, what: 'the inspector server' });
    if (!app.running()) throw new Error(`the program ended: ${JSON.stringify(app.status)} ${app.stderr}`);
    driverService = await startDriver(home.env, [`--target=127.0.0.1:${inspector}`], name);
    const driver = newSession(driverService.url, { browserName: productName });
    await driver.getSession();
    const session = new AppSession(app, driverService, driver);
    await session.waitForMainShown();
    await session.watchErrors();
    return session;
  } catch (error) {
    await driverService?.process.stop();
    await app.stop();
    await app.keepOutput();
    throw error;
  }
}

export class AppSession {
  constructor(app, driverService, driver) {
    this.app = app;
    this.driverService = driverService;
    this.driver = driver;
  }

  get pid() {
    return this.app.pid;
  }

  /** The program's top-level windows as the X server and the window manager see them. */
  async windows() {
    const { stdout } = await run(x11WindowsTool(), [String(this.pid)]);
    return JSON.parse(stdout);
  }

  async window(role = 'main') {
    return (await this.windows()).windows.find((w) => w.role === role);
  }

  /** Waits until "main" is viewable and the splash gone, and the page knows it is shown. */
  async waitForMainShown() {
    await waitUntil(
      async () => {
        const { windows } = await this.windows();
        return windows.some((w) => w.role === 'main' && w.viewable) && !windows.some((w) => w.role === 'splashscreen');
      },
      { timeout: 60_000, what: 'the swap to "main"' },
    );
    await waitUntil(() => this.driver.executeScript('return document.visibilityState === "visible"'), {
      what: 'the page to be visible',
    });
  }

  /** Collects the page's uncaught errors from now on (again after every page load). */
  watchErrors() {
    return this.driver.executeScript(`
      if (!window.__e2eErrors) {
        window.__e2eErrors = [];
        addEventListener('error', (e) => window.__e2eErrors.push(String(e.message)));
        addEventListener('unhandledrejection', (e) => window.__e2eErrors.push(String(e.reason)));
      }`);
  }

  pageErrors() {
    return this.driver.executeScript('return window.__e2eErrors || []');
  }

  /**
   * A picture of the real window on the screen (what the compositor shows), or of the whole
   * screen, kept as an artefact.
   */
  async screenshot(name, { wholeScreen = false } = {}) {
    // Two frames for the page to paint what it holds, and a moment for the compositor to show it.
    await this.driver.executeAsyncScript(
      'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
    );
    await sleep(300);
    const w = await this.window('main');
    const file = path.join(artefactDir(), `${name}.png`);
    const crop = wholeScreen ? [] : ['-crop', `${w.width}x${w.height}+${w.x}+${w.y}`, '+repage'];
    await run('import', ['-window', 'root', ...crop, file]);
    return file;
  }

  /** Closes "main" through the window manager, as its frame's close button would. */
  async closeByWindowManager() {
    const w = await this.window('main');
    await run('wmctrl', ['-i', '-c', String(w.id)]);
  }

  /** Ends the session, then the program if it still runs; keeps the output. Returns the exit status. */
  async end() {
    await this.driver.quit().catch(() => {});
    await this.driverService.process.stop();
    // WebKitWebDriver's own output, to read what it said of a failed command.
    await this.driverService.process.keepOutput();
    if (this.app.running()) {
      await this.closeByWindowManager().catch(() => {});
      await this.app.wait(10_000);
    }
    const status = await this.app.stop();
    await this.app.keepOutput();
    return status;
  }
}

// ---- X input ------------------------------------------------------------------------------------

export async function xdotool(...args) {
  const { stdout } = await run('xdotool', args.map(String));
  return stdout;
}

/** A press and release of the primary button at the screen point (x, y). */
// (No --sync on the moves: xdotool then waits for a motion that never comes when the pointer is
// already there.)
export async function clickAt(x, y, { repeat = 1 } = {}) {
  await xdotool('mousemove', x, y);
  await xdotool('click', '--repeat', repeat, '--delay', 80, 1);
}

/**
 * A primary press at (x, y) that starts a move or resize of a window, as a hand drags: the button
 * stays down, the pointer nudged a pixel or two, until `window()` (the window as the X server has
 * it) has begun to follow (the program starts a move or resize only while the button is held);
 * then the pointer goes on by (dx, dy) in steps, and the button is released once `arrived(w)`
 * holds. Gives the window as it arrived.
 */
export async function dragWindow(window, x, y, dx, dy, arrived, steps = 12) {
  const start = await window();
  const same = (w) => w && w.x === start.x && w.y === start.y && w.width === start.width && w.height === start.height;
  await xdotool('mousemove', x, y);
  await xdotool('mousedown', 1);
  try {
    let nudge = 0;
    await waitUntil(
      async () => {
        if (!same(await window())) return true;
        const d = 1 + (nudge++ % 2); // never back on the press point once the window follows
        await xdotool('mousemove', x + Math.sign(dx) * d, y + Math.sign(dy) * d);
        return false;
      },
      { timeout: 60_000, interval: 100, what: 'the window to follow the held button' },
    );
    for (let i = 1; i <= steps; i++) {
      await xdotool('mousemove', Math.round(x + (dx * i) / steps), Math.round(y + (dy * i) / steps));
    }
    return await waitUntil(
      async () => {
        const w = await window();
        return w && arrived(w) && w;
      },
      {
        timeout: 60_000,
        what: 'the window to get where the pointer took it',
      },
    );
  } finally {
    await xdotool('mouseup', 1);
  }
}

// ---- files ----------------------------------------------------------------------------------------

export const sha256 = (file) => createHash('sha256').update(readFileSync(file)).digest('hex');

/** Waits until `file` exists with a size that stays the same and not zero for a moment. */
export async function waitForFile(file, { timeout = 60_000 } = {}) {
  let last = -1;
  await waitUntil(
    () => {
      if (!existsSync(file)) return false;
      const { size } = statSync(file);
      const settled = size > 0 && size === last;
      last = size;
      return settled;
    },
    { timeout, interval: 150, what: file },
  );
  return file;
}
