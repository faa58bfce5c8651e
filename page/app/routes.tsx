import { createBrowserRouter, type RouteObject } from 'react-router-dom';
import { HomePage } from '../screens/home';
import { LeadsPage } from '../screens/leads';
import { ReorderPage } from '../screens/reorder';
import { ScriptPage } from '../screens/script';

/**
 * The four routes, flat, with no loaders, actions or error element: an unknown path or a screen
 * that throws falls to the router's built-in error screen. Paths match in their letter case only
 * ("/LEADS" is an unknown path).
 */
export const appRoutes: RouteObject[] = [
  { path: '/', element: <HomePage />, caseSensitive: true },
  { path: '/leads', element: <LeadsPage />, caseSensitive: true },
  { path: '/reorder', element: <ReorderPage />, caseSensitive: true },
  { path: '/script', element: <ScriptPage />, caseSensitive: true },
];

// Opting in to the next major version's behaviour silences its warnings; with no splat routes,
// fetchers, forms, loaders or actions here, none of these changes what the page does.
export const routerFuture = {
  v7_relativeSplatPath: true,
  v7_fetcherPersist: true,
  v7_normalizeFormMethod: true,
  v7_partialHydration: true,
  v7_skipActionErrorRevalidation: true,
} as const;

export const providerFuture = { v7_startTransition: true } as const;

/** Created once, on the path of the loaded document, over the browser history. */
export const appRouter = createBrowserRouter(appRoutes, { future: routerFuture });
