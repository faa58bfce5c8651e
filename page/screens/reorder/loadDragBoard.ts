import type { DragBoard } from './DragBoard';

// The drag board's chunk, fetched once. The editor asks for it ahead of time, so the board is
// usually drawn in the same render that shows "/reorder".
let loaded: typeof DragBoard | undefined;
let pending: Promise<typeof DragBoard> | undefined;

/** The board component when its chunk is already here, else undefined. */
export function loadedDragBoard(): typeof DragBoard | undefined {
  return loaded;
}

export function loadDragBoard(): Promise<typeof DragBoard> {
  pending ??= import('./DragBoard').then(
    (chunk) => (loaded = chunk.DragBoard),
    (error: unknown) => {
      pending = undefined; // a later call tries again
      throw error;
    },
  );
  return pending;
}
