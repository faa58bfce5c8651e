import { describe, expect, test } from 'vitest';
import type { ModuleList } from '../model';
import { placeModule } from './testing/fixtures';
import { readingTimeSeconds } from './readingTime';

const withDrafts = (...drafts: string[]): ModuleList => drafts.map((sketch) => ({ ...placeModule, sketch }));

describe('readingTimeSeconds', () => {
  test.each([
    ['seven drafts of 100 characters', withDrafts(...Array<string>(7).fill('x'.repeat(100))), 210],
    ['15 characters in all: 4.5 rounds up', withDrafts('a'.repeat(10), 'b'.repeat(5)), 5],
    ['14 characters', withDrafts('a'.repeat(14)), 4],
    ['16 characters: 4.8 rounds to 5', withDrafts('a'.repeat(16)), 5],
    ['1005 characters: 301.5 rounds up once', withDrafts('a'.repeat(1000), 'b'.repeat(5)), 302],
    ['15 accented letters count one each', withDrafts('ãéíóúçâêôàõüÁÉÍ'), 5],
    ['5 emoji count two each (10 units)', withDrafts('😀'.repeat(5)), 3],
    ['blanks, TABs and line breaks count', withDrafts(' \t\n'.repeat(5)), 5],
    ['empty drafts', withDrafts('', ''), 0],
    ['no modules', withDrafts(), 0],
  ])('%s', (_name, list, seconds) => {
    expect(readingTimeSeconds(list)).toBe(seconds);
  });
});
