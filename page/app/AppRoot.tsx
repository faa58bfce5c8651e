import { useEffect } from 'react';
import { RouterProvider } from 'react-router-dom';
import { appRouter, providerFuture } from './routes';
import { clearStorage } from '../shell';

/**
 * The root component. It renders the router and empties the storage once, right after its first
 * render: a screen that takes its initial state from the storage reads it during that render and
 * still sees what the previous page load left.
 */
export function AppRoot() {
  useEffect(() => {
    clearStorage();
  }, []);
  return <RouterProvider router={appRouter} future={providerFuture} />;
}
