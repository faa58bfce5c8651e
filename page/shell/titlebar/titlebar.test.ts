import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent } from '@testing-library/react';
import { bindTitleBarButtons } from './bindTitleBarButtons';
import { currentWindow } from '../windowHandle';
import documentSource from '../../index.html?raw';

/**
 * Node reports a rejection that nothing handled as soon as the microtasks of the task that made
 * it have run, before any later task: once a later task runs, every report is in.
 */
const afterRejectionReports = () => new Promise((resolve) => setTimeout(resolve, 0));

function loadMainWindowDocument() {
  const parsed = new DOMParser().parseFromString(documentSource, 'text/html');
  document.body.innerHTML = parsed.body.innerHTML;
}

function installHost(windowLabel: unknown, answer: () => Promise<unknown> = () => Promise.resolve(null)) {
  const invoke = vi.fn(answer);
  window.__QUILLORY_INTERNALS__ = { windowLabel, invoke } as never;
  return invoke;
}

const request = (type: string, label: string) => ['Window', { cmd: 'manage', data: { label, cmd: { type } } }];

beforeEach(loadMainWindowDocument);
afterEach(() => {
  delete window.__QUILLORY_INTERNALS__;
  document.body.innerHTML = '';
  vi.restoreAllMocks();
});

describe('the main window document', () => {
  it('has the title bar with its marker and three image-only buttons that take no focus', () => {
    const bar = document.querySelector('.titlebar')!;
    expect(bar.hasAttribute('data-quillory-drag-region')).toBe(true);
    expect(bar.getAttribute('data-quillory-drag-region')).toBe('');
    const buttons = [...bar.children];
    expect(buttons.map((b) => [b.tagName, b.id, b.className])).toEqual([
      ['BUTTON', 'titlebar-minimize', 'titlebar-button'],
      ['BUTTON', 'titlebar-maximize', 'titlebar-button'],
      ['BUTTON', 'titlebar-close', 'titlebar-button'],
    ]);
    for (const [i, button] of buttons.entries()) {
      // Mouse only: out of the tab order.
      expect(button.getAttribute('tabindex')).toBe('-1');
      expect(button.hasAttribute('title')).toBe(false);
      expect(button.children).toHaveLength(1);
      expect(button.textContent!.trim()).toBe('');
      const img = button.children[0];
      expect(img.tagName).toBe('IMG');
      expect(img.getAttribute('alt')).toBe(['minimize', 'maximize', 'close'][i]);
      expect(img.hasAttribute('title')).toBe(false);
    }
    expect(bar.nextElementSibling?.id).toBe('root');
  });
});

describe('bindTitleBarButtons', () => {
  it.each([
    ['titlebar-minimize', 'minimize'],
    ['titlebar-maximize', 'toggleMaximize'],
    ['titlebar-close', 'close'],
  ])('a click on #%s (or on its image) sends one %s for the injected label', (id, type) => {
    const invoke = installHost('main');
    bindTitleBarButtons(currentWindow());
    expect(invoke).not.toHaveBeenCalled();
    // A press never moves the focus onto the button (fireEvent gives false when the default was
    // prevented), so no key can repeat the click.
    expect(fireEvent.mouseDown(document.getElementById(id)!)).toBe(false);
    fireEvent.click(document.getElementById(id)!);
    expect(invoke.mock.calls).toEqual([request(type, 'main')]);
    fireEvent.click(document.querySelector(`#${id} img`)!);
    expect(invoke.mock.calls).toEqual([request(type, 'main'), request(type, 'main')]);
  });

  it('a double click on maximise is two requests', () => {
    const invoke = installHost('main');
    bindTitleBarButtons(currentWindow());
    const maximize = document.getElementById('titlebar-maximize')!;
    fireEvent.click(maximize, { detail: 1 });
    fireEvent.click(maximize, { detail: 2 });
    fireEvent.dblClick(maximize);
    expect(invoke.mock.calls).toEqual([request('toggleMaximize', 'main'), request('toggleMaximize', 'main')]);
  });

  it('names the window by the label the host injected', () => {
    const invoke = installHost('splashscreen');
    bindTitleBarButtons(currentWindow());
    fireEvent.click(document.getElementById('titlebar-close')!);
    expect(invoke.mock.calls).toEqual([request('close', 'splashscreen')]);
  });

  it('ignores refusals, errors and a host that throws', async () => {
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      const invoke = installHost('main', () => Promise.reject('not allowed'));
      bindTitleBarButtons(currentWindow());
      fireEvent.click(document.getElementById('titlebar-minimize')!);
      invoke.mockImplementation(() => {
        throw new Error('broken');
      });
      expect(() => fireEvent.click(document.getElementById('titlebar-minimize')!)).not.toThrow();
      expect(invoke).toHaveBeenCalledTimes(2);
      await afterRejectionReports();
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });
});

describe('the window handle', () => {
  it.each([
    ['no injected interface', undefined],
    ['no label in it', { invoke: () => Promise.resolve() }],
  ])('with %s takes "main" and warns once, sending nothing', (_, internals) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    if (internals) window.__QUILLORY_INTERNALS__ = internals as never;
    const invoke = vi.spyOn(internals ?? { invoke() {} }, 'invoke');
    const handle = currentWindow();
    expect(handle.label).toBe('main');
    expect(warn).toHaveBeenCalledTimes(1);
    expect(invoke).not.toHaveBeenCalled();
  });

  it('without the injected interface a click only warns', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    try {
      bindTitleBarButtons(currentWindow());
      fireEvent.click(document.getElementById('titlebar-maximize')!);
      await afterRejectionReports();
      expect(warn).toHaveBeenCalledTimes(2);
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off('unhandledRejection', unhandled);
    }
  });
});
