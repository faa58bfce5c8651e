// Keystroke to next paint in the module editor, in Debian's Chromium on the built page: seven
// panels open, each draft box holding a long draft, typing at the end of one of them.
//
// For each key the page records, from the keydown event's own time stamp:
//  - handled: when the input event has been handled (React has committed the new draft), taken by
//    a window listener that runs after the page's own;
//  - painted: when the frame that shows it has been produced, taken in a task posted from the
//    next animation-frame callback, so after that frame's style, layout and paint;
//  - work: handled plus the frame's own rendering time (animation frame to painted), that is the
//    main-thread time the key costs without the wait for the next frame.
// The painted figure includes that wait (up to one frame interval, 16.7 ms at 60 Hz).
import { launchChromium, mainWindowViewport } from '../../page/e2e/support/browser.mjs';
import { serveDist } from '../../page/e2e/support/server.mjs';

function installProbe() {
  const samples = [];
  let start = 0;
  window.addEventListener('keydown', (e) => (start = e.timeStamp), true);
  window.addEventListener('input', () => {
    const handled = performance.now();
    requestAnimationFrame(() => {
      const frame = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const painted = performance.now();
        samples.push({ handled: handled - start, painted: painted - start, work: handled - start + (painted - frame) });
      };
      channel.port2.postMessage(null);
    });
  });
  window.__keystrokes = samples;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};

/**
 * Types `runs` keys into the fourth draft box and returns the handled, painted and work times (ms),
 * after `warmup` keys that are not counted.
 */
export async function keystrokeTimes(distDir, drafts, { runs = 41, warmup = 10 } = {}) {
  const server = await serveDist(distDir);
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ viewport: mainWindowViewport, locale: 'pt-BR' });
    const page = await context.newPage();
    await page.goto(server.origin + '/');
    await page.click('nav >> text=Curso');
    await page.waitForSelector('main button[aria-expanded]');
    for (const bar of await page.$$('main button[aria-expanded="false"]')) await bar.click();
    const boxes = await page.$$('main textarea');
    for (const [i, box] of boxes.entries()) await box.fill(drafts[i]);
    const box = boxes[3];
    await box.focus();
    await box.evaluate((el) => el.setSelectionRange(el.value.length, el.value.length));
    await page.evaluate(installProbe);

    const keys = 'abcdefghij klmnopqrstuvwxyz';
    for (let i = 0; i < warmup + runs; i++) {
      await page.keyboard.press(keys[i % keys.length]);
      await page.waitForFunction((n) => window.__keystrokes.length >= n, i + 1);
      await page.waitForTimeout(20);
    }
    const samples = (await page.evaluate(() => window.__keystrokes)).slice(warmup);
    const handled = samples.map((s) => s.handled);
    const painted = samples.map((s) => s.painted);
    const work = samples.map((s) => s.work);
    return {
      runs: samples.length,
      handled: { median: median(handled), p95: percentile(handled, 95), max: Math.max(...handled) },
      painted: { median: median(painted), p95: percentile(painted, 95), max: Math.max(...painted) },
      work: { median: median(work), p95: percentile(work, 95), max: Math.max(...work) },
      browser: browser.version(),
    };
  } finally {
    await browser.close().catch(() => {});
    await server.close();
  }
}
