import { describe, expect, it } from 'vitest';
import { mergeClassNames } from './mergeClassNames';

describe('mergeClassNames', () => {
  it.each([
    // [parts, expected]
    [['p-6 pt-0', 'p-6'], 'p-6'],
    [['px-4', 'pl-6'], 'px-4 pl-6'],
    [['pl-6', 'px-4'], 'px-4'],
    [['bg-white', 'data-[state=checked]:bg-primary'], 'bg-white data-[state=checked]:bg-primary'],
    [['data-[state=checked]:bg-primary', 'bg-white'], 'data-[state=checked]:bg-primary bg-white'],
    [
      ['rounded-lg border bg-card text-card-foreground shadow-sm', 'bg-neutral-300'],
      'rounded-lg border text-card-foreground shadow-sm bg-neutral-300',
    ],
    [['border', 'border-l-4'], 'border border-l-4'],
    [['border-l-4', 'border'], 'border'],
    [['leading-none', 'text-2xl'], 'text-2xl'],
    [['text-2xl', 'leading-none'], 'text-2xl leading-none'],
    [['text-sm text-white', 'text-blue-700'], 'text-sm text-blue-700'],
    [['hover:bg-accent', 'bg-primary'], 'hover:bg-accent bg-primary'],
    [['hover:bg-accent', 'hover:bg-primary/90'], 'hover:bg-primary/90'],
    [['sm:mt-0 mt-2', 'sm:mt-4'], 'mt-2 sm:mt-4'],
    [['animate-shake', 'not-a-utility'], 'animate-shake not-a-utility'],
    [['flex', 'grid'], 'grid'],
  ] as const)('%j gives %j', (parts, expected) => {
    expect(mergeClassNames(...parts)).toBe(expected);
  });

  it('takes lists, records, numbers and skips empty values', () => {
    expect(mergeClassNames('a', ['b', ['c', null]], { d: true, e: false }, 0, 7, undefined, false, '', 'f')).toBe(
      'a b c d 7 f',
    );
  });
});
