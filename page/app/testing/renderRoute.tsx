// Rendering the app's routes in memory for the screens' tests, and scripts to store.
import { render } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router-dom';
import { catalogueForKind, moduleListToJson, type ModuleList, type PieceKind } from '../../model';
import { appRoutes, providerFuture, routerFuture } from '../routes';

export function renderAt(path: string) {
  const router = createMemoryRouter(appRoutes, { initialEntries: [path], future: routerFuture });
  render(<RouterProvider router={router} future={providerFuture} />);
  return router;
}

/** A kind's catalogue with every draft written: "<slot> <title>" unless `draft` says otherwise. */
export function writtenScript(kind: PieceKind, draft = (slot: number) => `rascunho ${slot}`): ModuleList {
  return catalogueForKind(kind)!.map((module, slot) => ({ ...module, sketch: draft(slot) }));
}

export function storeList(key: 'leadsData' | 'finalOrder', list: ModuleList) {
  localStorage.setItem(key, moduleListToJson(list));
}

/** The storage as a plain record, for comparing whole states. */
export function storageSnapshot(): Record<string, string> {
  const entries: Record<string, string> = {};
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i)!;
    entries[key] = localStorage.getItem(key)!;
  }
  return entries;
}
