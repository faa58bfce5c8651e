import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

export type ClassNamePart = ClassValue;

/**
 * Joins class-name parts (texts, numbers, lists, `{ name: boolean }` records; empty values are
 * skipped) and lets a later utility class override earlier ones of the same group under the same
 * state and breakpoint prefixes. Widgets put their caller's classes last, so the caller wins.
 */
export function mergeClassNames(...parts: ClassNamePart[]): string {
  return twMerge(clsx(parts));
}
