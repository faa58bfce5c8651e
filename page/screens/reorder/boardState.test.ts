import { describe, expect, it } from 'vitest';
import type { ModuleType, ScriptModule } from '../../model';
import { columnAudios, columnImages, columnsFromList, listFromColumns, moveModule } from './boardState';

const mod = (type: ModuleType, title: string, images: string[][] = [], audios?: string[]): ScriptModule => ({
  type,
  bg_color: 'bg-blue-500',
  text_color: 'text-blue-800',
  title,
  sketch: `draft ${title}`,
  options: images.map((imgs, i) => ({ selected: false, title: `o${i}`, keywords: [], images: imgs })),
  ...(audios ? { audios } : {}),
});

const list = [
  mod('introducao', 'i1', [['a', 'b'], []], ['narr', 'trilha']),
  mod('introducao', 'i2'),
  mod('desenvolvimento', 'd1', [['c'], ['c', 'd']], ['narr', 'trilha']),
  mod('desenvolvimento', 'd2'),
  mod('conclusao', 'c1', [], ['narr', 'trilha']),
  mod('conclusao', 'c2'),
  mod('conclusao', 'c3'),
];

const titles = (items: readonly ScriptModule[]) => items.map((m) => m.title);

describe('board columns', () => {
  it('splits by type in list order and joins back in column order', () => {
    const shuffled = [list[4], list[0], list[2], list[5], list[1], list[6], list[3]];
    const columns = columnsFromList(shuffled);
    expect(Object.keys(columns)).toEqual(['introducao', 'desenvolvimento', 'conclusao']);
    expect(columns.introducao.name).toBe('Introdução');
    expect(columns.desenvolvimento.name).toBe('Desenvolvimento');
    expect(columns.conclusao.name).toBe('Conclusão');
    expect(titles(columns.introducao.items)).toEqual(['i1', 'i2']);
    expect(titles(columns.desenvolvimento.items)).toEqual(['d1', 'd2']);
    expect(titles(columns.conclusao.items)).toEqual(['c1', 'c2', 'c3']);
    expect(titles(listFromColumns(columns))).toEqual(['i1', 'i2', 'd1', 'd2', 'c1', 'c2', 'c3']);
  });

  it('moves cards as the drag ends', () => {
    const start = columnsFromList(list);
    const cases: Array<{
      name: string;
      result: Parameters<typeof moveModule>[1];
      expected: Record<ModuleType, string[]>;
    }> = [
      {
        name: 'dropped outside every drop area',
        result: { source: { droppableId: 'introducao', index: 0 }, destination: null },
        expected: { introducao: ['i1', 'i2'], desenvolvimento: ['d1', 'd2'], conclusao: ['c1', 'c2', 'c3'] },
      },
      {
        name: 'dropped on its own place',
        result: { source: { droppableId: 'conclusao', index: 1 }, destination: { droppableId: 'conclusao', index: 1 } },
        expected: { introducao: ['i1', 'i2'], desenvolvimento: ['d1', 'd2'], conclusao: ['c1', 'c2', 'c3'] },
      },
      {
        name: 'within a column',
        result: { source: { droppableId: 'conclusao', index: 0 }, destination: { droppableId: 'conclusao', index: 2 } },
        expected: { introducao: ['i1', 'i2'], desenvolvimento: ['d1', 'd2'], conclusao: ['c2', 'c3', 'c1'] },
      },
      {
        name: 'across columns, to the end',
        result: {
          source: { droppableId: 'introducao', index: 0 },
          destination: { droppableId: 'conclusao', index: 3 },
        },
        expected: { introducao: ['i2'], desenvolvimento: ['d1', 'd2'], conclusao: ['c1', 'c2', 'c3', 'i1'] },
      },
      {
        name: 'across columns, to the top',
        result: {
          source: { droppableId: 'desenvolvimento', index: 1 },
          destination: { droppableId: 'introducao', index: 0 },
        },
        expected: { introducao: ['d2', 'i1', 'i2'], desenvolvimento: ['d1'], conclusao: ['c1', 'c2', 'c3'] },
      },
    ];
    for (const c of cases) {
      const after = moveModule(start, c.result);
      expect(
        {
          introducao: titles(after.introducao.items),
          desenvolvimento: titles(after.desenvolvimento.items),
          conclusao: titles(after.conclusao.items),
        },
        c.name,
      ).toEqual(c.expected);
      expect(Object.keys(after), c.name).toEqual(['introducao', 'desenvolvimento', 'conclusao']);
    }
    // The starting board is never changed in place.
    expect(titles(start.introducao.items)).toEqual(['i1', 'i2']);
  });

  it('copies only the columns it changes, keeps records and types, and can empty a column', () => {
    const start = columnsFromList(list);
    const one = moveModule(start, {
      source: { droppableId: 'introducao', index: 0 },
      destination: { droppableId: 'conclusao', index: 3 },
    });
    expect(one.desenvolvimento).toBe(start.desenvolvimento);
    expect(one.introducao).not.toBe(start.introducao);
    expect(one.conclusao.items[3]).toBe(list[0]);
    expect(one.conclusao.items[3].type).toBe('introducao');
    const empty = moveModule(one, {
      source: { droppableId: 'introducao', index: 0 },
      destination: { droppableId: 'desenvolvimento', index: 0 },
    });
    expect(empty.introducao.items).toEqual([]);
    // An empty column still takes cards.
    const back = moveModule(empty, {
      source: { droppableId: 'conclusao', index: 0 },
      destination: { droppableId: 'introducao', index: 0 },
    });
    expect(titles(back.introducao.items)).toEqual(['c1']);
    // The stored order after "Avançar": the moved introduction module last, its type unchanged.
    const stored = listFromColumns(one);
    expect(stored[stored.length - 1].title).toBe('i1');
    expect(stored[stored.length - 1].type).toBe('introducao');
    expect(titles(columnsFromList(stored).introducao.items)).toEqual(['i2', 'i1']);
  });

  it('lists every option image and every audio direction of a column, repeats kept', () => {
    const columns = columnsFromList(list);
    expect(columnImages(columns.introducao.items)).toEqual(['a', 'b']);
    expect(columnImages(columns.desenvolvimento.items)).toEqual(['c', 'c', 'd']);
    expect(columnAudios(columns.desenvolvimento.items)).toEqual(['narr', 'trilha']);
    const moved = moveModule(columns, {
      source: { droppableId: 'introducao', index: 0 },
      destination: { droppableId: 'desenvolvimento', index: 2 },
    });
    expect(columnImages(moved.desenvolvimento.items)).toEqual(['c', 'c', 'd', 'a', 'b']);
    expect(columnAudios(moved.desenvolvimento.items)).toEqual(['narr', 'trilha', 'narr', 'trilha']);
    expect(columnImages([])).toEqual([]);
    expect(columnAudios([])).toEqual([]);
  });
});
