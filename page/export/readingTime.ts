import type { ModuleList } from '../model';

/**
 * Estimated reading time of a script in whole seconds, at 200 characters a minute.
 *
 * Lengths are UTF-16 code units (the string's own length): an accented letter typed as one
 * character counts one, an emoji outside the Basic Multilingual Plane counts two. The value
 * S × 60 / 200 is rounded once, a half rounding up; the integer form floor((60·S + 100) / 200)
 * gives exactly that without a fractional intermediate.
 */
export function readingTimeSeconds(list: ModuleList): number {
  let characters = 0;
  for (const module of list) characters += module.sketch.length;
  return Math.floor((characters * 60 + 100) / 200);
}
