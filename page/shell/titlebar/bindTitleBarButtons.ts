import type { WindowOperation } from '../bridge';
import type { WindowHandle } from '../windowHandle';

const buttons: ReadonlyArray<readonly [id: string, operation: WindowOperation]> = [
  ['titlebar-minimize', 'minimize'],
  ['titlebar-maximize', 'toggleMaximize'],
  ['titlebar-close', 'close'],
];

/**
 * Wires the three title-bar buttons of the main window document: each click (on the button or
 * its image) sends one window operation for `appWindow`. The buttons are for the mouse only: they
 * are out of the tab order, and a press does not focus them either, so no key can activate one
 * after a click. The listeners stay until the next load.
 */
export function bindTitleBarButtons(appWindow: WindowHandle, root: Document = document): void {
  for (const [id, operation] of buttons) {
    const button = root.getElementById(id);
    if (!button) continue;
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => appWindow.send(operation));
  }
}
