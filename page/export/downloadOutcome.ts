// What became of a download the page handed to the host: the host tells the page whose download
// it was, by the name the page suggested, once the file is on disk or once saving it failed.
import { listenHostEvent, type StopListening } from '../shell';

export const DOWNLOAD_FINISHED = 'quillory://download-finished';
export const DOWNLOAD_FAILED = 'quillory://download-failed';

export type DownloadOutcome =
  /** On disk: `path` in full, `fileName` its last part (the host may have made the name free). */
  | { landed: true; name: string; path: string; fileName: string }
  /** Not saved: `folder` is where it should have gone, `reason` the host's error text. */
  | { landed: false; name: string; folder: string; reason: string };

export interface DownloadWatch {
  /** Settles with the outcome of the next download of the watched name. */
  landing: Promise<DownloadOutcome>;
  /** Stops waiting (the download was never started). */
  cancel(): void;
}

interface Waiter {
  name: string;
  settle(outcome: DownloadOutcome): void;
}

// Downloads still waiting for their outcome, oldest first. Two exports in a row suggest the same
// name; the host reports their downloads in the order they started, so each report goes to the
// oldest waiter of its name. One pair of listeners serves them all while any is waiting.
const waiters: Waiter[] = [];
let listening: Promise<StopListening> | undefined;

const text = (value: unknown) => (typeof value === 'string' ? value : '');

function dispatch(landed: boolean, payload: unknown): void {
  if (payload === null || typeof payload !== 'object') return;
  const report = payload as Record<string, unknown>;
  const name = text(report.name);
  const waiter = waiters.find((w) => w.name === name);
  if (!waiter) return;
  remove(waiter);
  waiter.settle(
    landed
      ? { landed, name, path: text(report.path), fileName: text(report.fileName) }
      : { landed, name, folder: text(report.folder), reason: text(report.reason) },
  );
}

function remove(waiter: Waiter): void {
  const at = waiters.indexOf(waiter);
  if (at >= 0) waiters.splice(at, 1);
  if (waiters.length === 0 && listening) {
    const current = listening;
    listening = undefined;
    current.then(
      (stop) => stop(),
      () => {},
    );
  }
}

async function startListening(): Promise<StopListening> {
  const [finished, failed] = await Promise.allSettled([
    listenHostEvent(DOWNLOAD_FINISHED, (payload) => dispatch(true, payload)),
    listenHostEvent(DOWNLOAD_FAILED, (payload) => dispatch(false, payload)),
  ]);
  if (finished.status === 'fulfilled' && failed.status === 'fulfilled') {
    return () => {
      finished.value();
      failed.value();
    };
  }
  if (finished.status === 'fulfilled') finished.value();
  if (failed.status === 'fulfilled') failed.value();
  throw (finished.status === 'rejected' ? finished.reason : (failed as PromiseRejectedResult).reason) as Error;
}

/**
 * Waits for the host's report on the download of `name`. Resolves once the host listens, so
 * hand the file over after it; rejects when the host cannot report (no host, or it refused).
 */
export async function watchDownload(name: string): Promise<DownloadWatch> {
  let settle!: (outcome: DownloadOutcome) => void;
  const landing = new Promise<DownloadOutcome>((resolve) => (settle = resolve));
  const waiter: Waiter = { name, settle };
  waiters.push(waiter);
  const registering = (listening ??= startListening());
  try {
    await registering;
  } catch (error) {
    if (listening === registering) listening = undefined;
    remove(waiter);
    throw error;
  }
  return { landing, cancel: () => remove(waiter) };
}
