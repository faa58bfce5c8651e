// The page's side of the host bridge. The host installs `window.__QUILLORY_INTERNALS__` at document
// start; this client calls nothing else.

export interface QuilloryInternals {
  /** The label of the window the page runs in ("main" or "splashscreen"). */
  windowLabel: string;
  /** Sends one request; settles once with the host's answer (result, or the error text). */
  invoke(module: string | null, message: object): Promise<unknown>;
  /** Keeps a page callback that the host can call by the id given (the Event module's listeners). */
  registerCallback?(callback: (data: unknown) => void): number;
  unregisterCallback?(id: number): void;
}

declare global {
  interface Window {
    __QUILLORY_INTERNALS__?: QuilloryInternals;
  }
}

export function hostInternals(): QuilloryInternals | undefined {
  return typeof window === 'undefined' ? undefined : window.__QUILLORY_INTERNALS__;
}

/**
 * Sends one request to the host. Outside the host (no injected interface) it logs a warning, sends
 * nothing and rejects.
 */
export function invoke(module: string | null, message: object): Promise<unknown> {
  const internals = hostInternals();
  if (!internals || typeof internals.invoke !== 'function') {
    console.warn('Quillory: the host bridge is not available; request not sent.', module, message);
    return Promise.reject(new Error('host bridge unavailable'));
  }
  try {
    return Promise.resolve(internals.invoke(module, message));
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Window operations the page asks of the host. */
export type WindowOperation = 'minimize' | 'toggleMaximize' | 'close';

/** Sends one window operation for the window named by `label`. */
export function manageWindow(label: string, type: WindowOperation): Promise<unknown> {
  return invoke('Window', { cmd: 'manage', data: { label, cmd: { type } } });
}
