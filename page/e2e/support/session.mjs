// One browser session for a whole suite: started before its first test, closed after its last.
import { after, before } from 'node:test';
import { startSession } from './browser.mjs';

/** Registers the suite's hooks and returns the session's parts the tests reach for. */
export function suiteSession() {
  // Untyped, so that the suites' page callbacks may read the elements they query loosely.
  /** @type {any} */
  let session;
  before(async () => {
    session = await startSession();
  });
  after(async () => {
    await session?.close();
  });
  const started = () => {
    if (!session) throw new Error('the suite session has not started');
    return session;
  };
  return {
    open: (...args) => started().open(...args),
    get browser() {
      return started().browser;
    },
    get origin() {
      return started().origin;
    },
  };
}
