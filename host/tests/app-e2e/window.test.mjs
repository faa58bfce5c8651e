// The real window: its title bar's buttons pressed with the X pointer where they are on the
// screen, the window state read from the window manager, a drag of the bare bar, the close
// button ending the program; and WebKitWebDriver starting the programs itself, the test build
// driven, the released program refusing.
import { after, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { promisify } from 'node:util';
import {
  automationBinary,
  clickAt,
  dragWindow,
  makeHome,
  newSession,
  processEnded,
  productName,
  releaseBinary,
  startApp,
  startDriver,
  startProcess,
  stopAll,
  waitUntil,
} from './support/app.mjs';

const run = promisify(execFile);
after(stopAll);
const x11Windows = async (pid) => JSON.parse((await run(process.env.QUILLORY_X11_WINDOWS, [String(pid)])).stdout);

const BAR = 30; // the title bar's height; its three 30 × 30 buttons sit at its right end
const buttonCentre = (w, name) => {
  const fromRight = { close: 1, maximize: 2, minimize: 3 }[name];
  return [w.x + w.width - fromRight * BAR + BAR / 2, w.y + BAR / 2];
};
const maximized = (w) =>
  w.netState.includes('_NET_WM_STATE_MAXIMIZED_VERT') && w.netState.includes('_NET_WM_STATE_MAXIMIZED_HORZ');

/** The colour of the screen point (x, y), as 0xRRGGBB. */
async function screenPixel(x, y) {
  const { stdout } = await run('import', [
    '-window',
    'root',
    '-crop',
    `1x1+${x}+${y}`,
    '+repage',
    '-depth',
    '8',
    'txt:-',
  ]);
  const hex = stdout.match(/#([0-9A-Fa-f]{6})/);
  return hex ? parseInt(hex[1], 16) : null;
}
const near = (a, b, tolerance = 6) =>
  [16, 8, 0].every((s) => Math.abs(((a >> s) & 255) - ((b >> s) & 255)) <= tolerance);
const HEADER = 0x343b80; // the page header under the bar, drawn by the page's first render

describe('the title bar of the real window', () => {
  it(
    'minimises, maximises and restores by its buttons, moves by a drag of the bare bar, resizes by its edge, and closes the program',
    { timeout: 600_000 },
    async () => {
      const home = await makeHome('titlebar');
      const app = await startApp(home, { name: 'titlebar' });
      const { driver } = app;
      const main = () => app.window('main');
      const waitForWindow = (test, what) =>
        waitUntil(
          async () => {
            const w = await main();
            return w && test(w) && w;
          },
          { what },
        );
      try {
        const { screen } = await app.windows();
        const normal = await main();
        assert.deepEqual([normal.width, normal.height, normal.wmState], [1280, 720, 'Normal']);
        assert.equal(maximized(normal), false);
        await app.screenshot('window-normal');

        // Maximise: the whole screen, and the page lays itself out on it.
        await clickAt(...buttonCentre(normal, 'maximize'));
        const big = await waitForWindow(
          (w) => maximized(w) && w.width === screen.width && w.height === screen.height,
          'maximised',
        );
        await waitUntil(() => driver.executeScript('return innerWidth === arguments[0]', screen.width), {
          what: 'the page at full width',
        });
        await app.screenshot('window-maximized');
        // The same button again: back to the size it had.
        await clickAt(...buttonCentre(big, 'maximize'));
        const restored = await waitForWindow((w) => !maximized(w) && w.width === 1280 && w.height === 720, 'restored');

        // Minimise: iconic for the window manager; brought back through the window manager.
        await clickAt(...buttonCentre(restored, 'minimize'));
        const iconic = await waitForWindow((w) => w.wmState === 'Iconic', 'iconic');
        assert.ok(iconic.netState.includes('_NET_WM_STATE_HIDDEN'), iconic.netState.join(' '));
        assert.equal(iconic.viewable, false);
        await run('wmctrl', ['-i', '-a', String(iconic.id)]);
        const back = await waitForWindow((w) => w.wmState === 'Normal' && w.viewable, 'shown again');

        // A drag of the bare bar moves the window by as much as the pointer moved.
        const moved = await dragWindow(
          main,
          back.x + 400,
          back.y + BAR / 2,
          150,
          90,
          (w) => Math.abs(w.x - back.x - 150) <= 2 && Math.abs(w.y - back.y - 90) <= 2,
        ).catch(async (error) =>
          assert.fail(`${error.message}: ${JSON.stringify(await main())} from ${JSON.stringify(back)}`),
        );
        assert.deepEqual([moved.width, moved.height], [1280, 720]);
        assert.equal(maximized(moved), false);
        await app.screenshot('window-moved', { wholeScreen: true });

        // The right edge resizes the window from there; the left edge and the height stay.
        const right = moved.x + moved.width;
        const wider = await dragWindow(main, right - 2, moved.y + 300, 52, 0, (w) => w.width === 1332).catch(
          async (error) => assert.fail(`${error.message}: ${JSON.stringify(await main())}`),
        );
        assert.deepEqual([wider.x, wider.y, wider.width, wider.height], [moved.x, moved.y, 1332, 720]);

        // A double click on the bare bar maximises, another restores.
        await clickAt(wider.x + 400, wider.y + BAR / 2, { repeat: 2 });
        await waitForWindow((w) => maximized(w), 'maximised by a double click');
        // (Presses at the same place in the window within the double-click time would count on as a
        // third and a fourth: the second pair presses elsewhere on the bar.)
        const top = await main();
        await clickAt(top.x + 600, top.y + BAR / 2, { repeat: 2 });
        const again = await waitForWindow((w) => !maximized(w) && w.width === 1332, 'restored by a double click');

        // Close: the program ends, with exit code 0.
        assert.deepEqual(await app.pageErrors(), []);
        await clickAt(...buttonCentre(again, 'close'));
        assert.deepEqual(await app.app.wait(60_000), { code: 0, signal: null });
        assert.equal(app.app.stdout, 'Initializing...\nDone initializing.\n');
      } finally {
        await app.end();
        await home.remove();
      }
    },
  );

  it('its close button ends the released program with exit code 0', { timeout: 600_000 }, async () => {
    const home = await makeHome('release-close');
    const app = startProcess(releaseBinary(), [], home.env, 'release-close');
    try {
      const main = await waitUntil(
        async () => {
          const { windows } = await x11Windows(app.pid);
          const m = windows.find((w) => w.role === 'main');
          return m?.viewable && !windows.some((w) => w.role === 'splashscreen') && m;
        },
        { timeout: 60_000, what: 'the swap to "main"' },
      );
      // The page's first render has drawn its header, so its script has wired the buttons.
      await waitUntil(async () => near(await screenPixel(main.x + 640, main.y + 60), HEADER), {
        what: 'the page header',
      });
      await clickAt(...buttonCentre(main, 'close'));
      assert.deepEqual(await app.wait(60_000), { code: 0, signal: null }, app.stderr);
      assert.equal(app.stdout, 'Initializing...\nDone initializing.\n');
    } finally {
      await app.stop();
      await app.keepOutput();
      await home.remove();
    }
  });
});

describe('WebKitWebDriver starting the program itself', () => {
  const capabilities = (binary) => ({
    browserName: productName,
    'webkitgtk:browserOptions': { binary, args: ['--automation'] },
  });

  it("drives the test build's main window, and closing it there ends the program", { timeout: 600_000 }, async () => {
    const home = await makeHome('driver-launch');
    const { process: driverProcess, url } = await startDriver(home.env, [], 'driver-launch');
    let driver;
    try {
      driver = newSession(url, capabilities(automationBinary()));
      await driver.getSession();
      const children = readFileSync(`/proc/${driverProcess.pid}/task/${driverProcess.pid}/children`, 'utf8')
        .trim()
        .split(/\s+/);
      assert.equal(children.length, 1, 'the driver started one program');
      const pid = Number(children[0]);
      assert.equal(readFileSync(`/proc/${pid}/cmdline`, 'utf8'), `${automationBinary()}\0--automation\0`);

      await waitUntil(async () => (await x11Windows(pid)).windows.some((w) => w.role === 'main' && w.viewable), {
        timeout: 60_000,
        what: 'the swap to "main"',
      });
      assert.deepEqual(
        await driver.executeScript(
          'return [location.href, window.__QUILLORY_INTERNALS__.windowLabel, document.visibilityState]',
        ),
        ['quillory://localhost/', 'main', 'visible'],
      );
      const capabilitiesSeen = await driver.getCapabilities();
      assert.equal(capabilitiesSeen.get('browserName'), productName);
      assert.match(capabilitiesSeen.get('browserVersion'), /^2(\.0)*$/, "the program's version, 2.0.0");
      // A window the client asks for beside it: there is none to give.
      await assert.rejects(driver.switchTo().newWindow('window'));

      // The session closes its browsing context: the window goes, and with the last window the program.
      await driver.close();
      await waitUntil(() => processEnded(pid), { what: 'the program to end' });
    } finally {
      await driver?.quit().catch(() => {});
      await driverProcess.stop();
      await driverProcess.keepOutput();
      await home.remove();
    }
  });

  it("a session that closes the test build's main window ends it with exit code 0", { timeout: 600_000 }, async () => {
    const home = await makeHome('driver-close');
    const app = await startApp(home, { name: 'driver-close' });
    try {
      await app.driver.close();
      assert.deepEqual(await app.app.wait(60_000), { code: 0, signal: null }, app.app.stderr);
    } finally {
      await app.end();
      await home.remove();
    }
  });

  it(
    'gets no session from the released program, which has no call that allows automation',
    { timeout: 600_000 },
    async () => {
      const calls = async (binary) => (await run('nm', ['-D', '--undefined-only', binary])).stdout;
      assert.match(await calls(automationBinary()), /\bwebkit_web_context_set_automation_allowed\b/);
      assert.doesNotMatch(await calls(releaseBinary()), /automation/);

      const home = await makeHome('driver-release');
      const { process: driverProcess, url } = await startDriver(home.env, [], 'driver-release');
      try {
        await assert.rejects(newSession(url, capabilities(releaseBinary())).getSession(), {
          name: 'SessionNotCreatedError',
        });
      } finally {
        await driverProcess.stop();
        await driverProcess.keepOutput();
        await home.remove();
      }
    },
  );
});
