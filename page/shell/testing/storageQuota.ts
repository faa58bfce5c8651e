// A web view's storage size limit, in jsdom: a write that would take the stored text (keys and
// values) past `limit` characters throws a QuotaExceededError and changes nothing, as browsers do.
import { vi } from 'vitest';

export function storedLength(storage: Storage = localStorage): number {
  let total = 0;
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i)!;
    total += key.length + storage.getItem(key)!.length;
  }
  return total;
}

/** Installs the limit until `vi.restoreAllMocks()`; gives the refused writes' keys. */
export function limitStorage(limit: number): string[] {
  const refused: string[] = [];
  const realSet = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
    const old = this.getItem(key);
    const after = storedLength(this) - (old === null ? 0 : key.length + old.length) + key.length + String(value).length;
    if (after > limit) {
      refused.push(key);
      throw new DOMException(
        "Failed to execute 'setItem' on 'Storage': the quota has been exceeded.",
        'QuotaExceededError',
      );
    }
    realSet.call(this, key, value);
  });
  return refused;
}
