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
