import { StrictMode } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, Link, RouterProvider } from 'react-router-dom';
import { Button } from '../shell';

// Screens that read the storage while they render, as the editor does for its initial state.
const probe = vi.hoisted(() => ({ reads: [] as Array<string | null> }));
vi.mock('../screens/leads', () => ({
  LeadsPage: () => {
    probe.reads.push(localStorage.getItem('leadsData'));
    return <p>editor</p>;
  },
}));
vi.mock('../screens/script', () => ({
  ScriptPage: () => {
    throw new Error('a lista não pôde ser lida');
  },
}));

let AppRoot: typeof import('./AppRoot').AppRoot;
let appRoutes: typeof import('./routes').appRoutes;
let routerFuture: typeof import('./routes').routerFuture;
let providerFuture: typeof import('./routes').providerFuture;

beforeAll(async () => {
  // The router is created when its module loads, on the path of the loaded document.
  window.history.replaceState(null, '', '/leads');
  ({ AppRoot } = await import('./AppRoot'));
  ({ appRoutes, routerFuture, providerFuture } = await import('./routes'));
});

function renderAt(path: string) {
  const router = createMemoryRouter(appRoutes, { initialEntries: [path], future: routerFuture });
  render(<RouterProvider router={router} future={providerFuture} />);
  return router;
}

describe('AppRoot', () => {
  it('clears the storage right after the first render, which still reads what the last load left', async () => {
    localStorage.setItem('selectedItem', 'curso');
    localStorage.setItem('leadsData', '[{"type":"introducao"}]');
    localStorage.setItem('finalOrder', '[]');
    localStorage.setItem('other', 'x');
    const clear = vi.spyOn(Storage.prototype, 'clear');

    render(
      <StrictMode>
        <AppRoot />
      </StrictMode>,
    );

    expect(await screen.findByText('editor')).toBeTruthy();
    expect(probe.reads.length).toBeGreaterThan(0);
    expect(probe.reads.every((v) => v === '[{"type":"introducao"}]')).toBe(true);
    expect(localStorage.length).toBe(0);
    expect(clear).toHaveBeenCalled();
    clear.mockRestore();
  });
});

describe('appRouter error screen', () => {
  it.each(['/nada', '/LEADS', '/Reorder', '/scripT'])(
    'answers %s, outside the four routes, with 404 Not Found',
    (path) => {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      vi.spyOn(console, 'warn').mockImplementation(() => {});
      localStorage.setItem('selectedItem', 'curso');
      renderAt(path);
      expect(screen.getByRole('heading', { level: 2, name: 'Unexpected Application Error!' })).toBeTruthy();
      expect(screen.getByText('404 Not Found')).toBeTruthy();
      expect(screen.queryByText('editor')).toBeNull();
      vi.restoreAllMocks();
    },
  );

  it('answers a screen that throws with its message and stack', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderAt('/script');
    expect(screen.getByRole('heading', { level: 2, name: 'Unexpected Application Error!' })).toBeTruthy();
    expect(screen.getByText('a lista não pôde ser lida')).toBeTruthy();
    expect(document.querySelector('pre')?.textContent).toContain('Error: a lista não pôde ser lida');
    expect(error).toHaveBeenCalled();
    vi.restoreAllMocks();
  });
});

describe('router links drawn as a Button', () => {
  function Board() {
    return <p>{`board saw ${localStorage.getItem('leadsData')}`}</p>;
  }

  function renderLink(onClick: () => void) {
    const router = createMemoryRouter(
      [
        {
          path: '/leads',
          element: (
            <Button asChild onClick={onClick}>
              <Link to="/reorder">Avançar</Link>
            </Button>
          ),
        },
        { path: '/reorder', element: <Board /> },
      ],
      { initialEntries: ['/leads'], future: routerFuture },
    );
    render(<RouterProvider router={router} future={providerFuture} />);
    return router;
  }

  it('a plain click runs the handler, then moves', async () => {
    const router = renderLink(() => localStorage.setItem('leadsData', 'saved'));
    fireEvent.click(screen.getByRole('link', { name: 'Avançar' }), { button: 0 });
    expect(await screen.findByText('board saw saved')).toBeTruthy();
    expect(router.state.location.pathname).toBe('/reorder');
    expect(router.state.historyAction).toBe('PUSH');
  });

  it.each(['ctrlKey', 'shiftKey', 'altKey', 'metaKey'])('with %s held the handler runs and the router stays', (key) => {
    // The web view's own handling of a modified click is not the router's; keep jsdom from trying it.
    const stopDefault = (e: Event) => e.preventDefault();
    window.addEventListener('click', stopDefault);
    try {
      const onClick = vi.fn();
      const router = renderLink(onClick);
      fireEvent.click(screen.getByRole('link', { name: 'Avançar' }), { button: 0, [key]: true });
      expect(onClick).toHaveBeenCalledTimes(1);
      expect(router.state.location.pathname).toBe('/leads');
    } finally {
      window.removeEventListener('click', stopDefault);
    }
  });
});
