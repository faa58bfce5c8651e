import { describe, expect, it } from 'vitest';
import type { ScriptModule } from '../../model';
import { everyDraftWritten, keywordPills, setDraft, toggleOption } from './editorState';

const catalogue: readonly ScriptModule[] = Object.freeze([
  Object.freeze({
    type: 'introducao' as const,
    bg_color: 'bg-blue-500',
    text_color: 'text-blue-800',
    title: 'M0',
    sketch: '',
    options: Object.freeze([
      Object.freeze({ selected: false, title: 'A', keywords: Object.freeze(['a1', 'shared']), images: [] }),
      Object.freeze({ selected: false, title: 'Outros', keywords: Object.freeze([]), images: [] }),
      Object.freeze({ selected: false, title: 'C', keywords: Object.freeze(['c1', 'shared']), images: [] }),
    ]),
    audios: Object.freeze(['n', 't']),
  }),
  Object.freeze({
    type: 'introducao' as const,
    bg_color: 'bg-green-500',
    text_color: 'text-green-800',
    title: 'M1',
    sketch: '',
    options: Object.freeze([Object.freeze({ selected: false, title: 'Outros', keywords: [], images: [] })]),
  }),
]);

describe('editor state', () => {
  it('ticks by position with copy and replace, leaving the catalogue untouched', () => {
    const ticked = toggleOption(catalogue, 0, 2, true);
    expect(ticked).not.toBe(catalogue);
    expect(ticked[1]).toBe(catalogue[1]);
    expect(ticked[0].options[0]).toBe(catalogue[0].options[0]);
    expect(ticked[0].options[2].selected).toBe(true);
    expect(catalogue[0].options[2].selected).toBe(false);
    // Same titles in two modules: each tick reaches its own module only.
    const other = toggleOption(ticked, 1, 0, true);
    expect(other[1].options[0].selected).toBe(true);
    expect(other[0].options[1].selected).toBe(false);
    // Key order survives the copy (it is the stored order).
    expect(Object.keys(other[0])).toEqual(['type', 'bg_color', 'text_color', 'title', 'sketch', 'options', 'audios']);
    expect(Object.keys(other[1])).toEqual(['type', 'bg_color', 'text_color', 'title', 'sketch', 'options']);
    expect(Object.keys(other[0].options[2])).toEqual(['selected', 'title', 'keywords', 'images']);
  });

  it('shows keywords of ticked options in option order, repeats kept', () => {
    let list = toggleOption(catalogue, 0, 2, true);
    list = toggleOption(list, 0, 0, true);
    expect(keywordPills(list[0])).toEqual(['a1', 'shared', 'c1', 'shared']);
    list = toggleOption(list, 0, 1, true); // an option without keywords adds nothing
    expect(keywordPills(list[0])).toEqual(['a1', 'shared', 'c1', 'shared']);
    list = toggleOption(list, 0, 2, false);
    expect(keywordPills(list[0])).toEqual(['a1', 'shared']);
  });

  it('enables "Avançar" only when no draft is empty, blanks counting as text', () => {
    let list = setDraft(catalogue, 0, ' ');
    expect(everyDraftWritten(list)).toBe(false);
    list = setDraft(list, 1, '\n');
    expect(everyDraftWritten(list)).toBe(true);
    expect(list[0].sketch).toBe(' ');
    expect(catalogue[0].sketch).toBe('');
    expect(everyDraftWritten(setDraft(list, 0, ''))).toBe(false);
  });
});
