import { hostInternals, manageWindow, type WindowOperation } from './bridge';

/** The page's own window, named by its label. Making one sends nothing to the host. */
export interface WindowHandle {
  readonly label: string;
  /** Sends the operation without waiting; the answer, a refusal or an error is ignored. */
  send(operation: WindowOperation): void;
}

export function currentWindow(): WindowHandle {
  const injected = hostInternals()?.windowLabel;
  let label: string;
  if (typeof injected === 'string' && injected !== '') {
    label = injected;
  } else {
    console.warn('Quillory: no window label was injected by the host; assuming "main".');
    label = 'main';
  }
  return {
    label,
    send(operation) {
      manageWindow(label, operation).catch(() => {});
    },
  };
}
