// The three keys of the web view's local storage through which the screens hand one script on.
// Values are text: "selectedItem" the bare kind value, the other two the JSON text of a module list.

export const storageKeys = {
  selectedItem: 'selectedItem',
  leadsData: 'leadsData',
  finalOrder: 'finalOrder',
} as const;

export type StorageKey = (typeof storageKeys)[keyof typeof storageKeys];

/** The stored text, or null when the key was never written or was removed (not the same as ""). */
export function readStored(key: StorageKey): string | null {
  return localStorage.getItem(key);
}

export function writeStored(key: StorageKey, value: string): void {
  localStorage.setItem(key, value);
}

export function removeStored(key: StorageKey): void {
  localStorage.removeItem(key);
}

/** Empties the whole storage of the page's origin, every key included. */
export function clearStorage(): void {
  localStorage.clear();
}

function snapshot(): Map<string, string> {
  const entries = new Map<string, string>();
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i);
    if (key !== null) entries.set(key, localStorage.getItem(key) ?? '');
  }
  return entries;
}

// Puts every key back as it was: keys added since go first, so the room they took is free again
// before the removed or replaced values are written back.
function restore(before: Map<string, string>): void {
  try {
    for (const key of Object.keys(localStorage)) if (!before.has(key)) localStorage.removeItem(key);
    for (const [key, value] of before) if (localStorage.getItem(key) !== value) localStorage.setItem(key, value);
  } catch (error) {
    console.error('Quillory: the storage could not be put back as it was.', error);
  }
}

/**
 * Runs the storage operations of one step as a whole. When any of them throws (the web view
 * refuses a write that goes past its size limit with a QuotaExceededError), the storage is put
 * back as it was before the step and the result is false; nothing the step removed stays removed.
 */
export function storeStep(step: () => void): boolean {
  const before = snapshot();
  try {
    step();
    return true;
  } catch (error) {
    console.error('Quillory: the storage refused a write; it was left as it was.', error);
    restore(before);
    return false;
  }
}
