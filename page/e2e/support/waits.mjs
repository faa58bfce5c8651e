// Waiting for a condition rather than for a time. The machines these suites run on are shared and
// can be busy: a deadline only guards against a hang, so it is generous.
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';

/** How long a wait in these suites may take before it counts as a hang. */
export const WAIT_MS = 30_000;

/**
 * Reads `read()` until its value deep-equals `expected`, then asserts that it does; after
 * `timeout` the last value read is asserted, so a failure shows what the page held.
 */
export async function eventually(read, expected, message, { timeout = WAIT_MS } = {}) {
  const deadline = Date.now() + timeout;
  let value = await read();
  while (!isDeepStrictEqual(value, expected) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 25));
    value = await read();
  }
  assert.deepEqual(value, expected, message);
  return value;
}

/**
 * Reads `read()` until `holds(value)` is true and returns that value; throws after `timeout` with
 * the last value read.
 */
export async function until(read, holds, what, { timeout = WAIT_MS } = {}) {
  const deadline = Date.now() + timeout;
  let value = await read();
  while (!holds(value)) {
    if (Date.now() >= deadline) throw new Error(`gave up waiting for ${what}; last seen ${JSON.stringify(value)}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
    value = await read();
  }
  return value;
}

/**
 * The positive sign that the page has handled the input sent before this call: a frame drawn
 * after it, then every timer the page's handlers queued at zero delay (they run in order, so a
 * timer queued now runs after them).
 */
export function afterPendingTasks(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

/** Resolves once every animation and transition now on the page has finished. */
export function animationsFinished(page) {
  return page.evaluate(() =>
    Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))).then(() => undefined),
  );
}
