import { describe, expect, it } from 'vitest';
import { kindCatalogues } from './catalogues';
import { moduleListFromJson, moduleListToJson } from './json';
import { pieceKinds } from './kinds';
import type { ModuleList, ScriptModule } from './types';

const moduleKeys = ['type', 'bg_color', 'text_color', 'title', 'sketch', 'options'];
const optionKeys = ['selected', 'title', 'keywords', 'images'];

/** The keys of every module and option, in order, as a list can be compared. */
const keyOrder = (list: ModuleList) => list.map((m) => [Object.keys(m), m.options.map((o) => Object.keys(o))]);

describe('module list JSON text', () => {
  it.each(pieceKinds.map((kind, i) => [kind, kindCatalogues[i]] as const))(
    '%s round-trips exactly',
    (_kind, catalogue) => {
      const text = moduleListToJson(catalogue);
      // Compact: no white space between tokens.
      expect(text).toBe(JSON.stringify(JSON.parse(text)));
      expect(text.startsWith('[{"type":')).toBe(true);
      // Accents and "º" stand as themselves; nothing is escaped as \uXXXX.
      expect(text).not.toMatch(/\\u/);
      const back = moduleListFromJson(text);
      expect(back).toEqual(catalogue);
      expect(keyOrder(back!)).toEqual(keyOrder(catalogue));
      expect(back!.map((m) => 'audios' in m)).toEqual([true, false, true, false, true, false, false]);
      expect(moduleListToJson(back!)).toBe(text);
    },
  );

  it('writes the untouched "Outros" in its exact form', () => {
    const curso = kindCatalogues[0];
    const outros = '{"selected":false,"title":"Outros","keywords":[],"images":[]}';
    expect(moduleListToJson([curso[0]])).toContain(`,${outros}]`);
    expect(moduleListToJson(curso).split(outros)).toHaveLength(5);
  });

  it('escapes drafts with line breaks, quotes, a backslash, a TAB and an emoji, and reads them back', () => {
    const drafts = [
      'Primeira linha\nsegunda linha\r\nterceira',
      'O "curso" começa em março',
      'C:\\pasta\\arquivo',
      'Coluna\tcoluna',
      'Venha! 🎓✨ Inscrições abertas',
      '',
      'º ç ã é',
    ];
    const list: ModuleList = kindCatalogues[5].map((m, i) => ({
      ...m,
      sketch: drafts[i],
      options: m.options.map((o, j) => (j === 0 ? { ...o, selected: true } : o)),
    }));
    const text = moduleListToJson(list);
    expect(text).toContain('"sketch":"Primeira linha\\nsegunda linha\\r\\nterceira"');
    expect(text).toContain('"sketch":"O \\"curso\\" começa em março"');
    expect(text).toContain('"sketch":"C:\\\\pasta\\\\arquivo"');
    expect(text).toContain('"sketch":"Coluna\\tcoluna"');
    expect(text).toContain('"sketch":"Venha! 🎓✨ Inscrições abertas"');
    expect(text).toContain('"title":"Especifique a \\"notícia\\""');
    expect(text).toContain('"Trilha sonora animada e sutil.\\tVolume mais baixo que o da locução"');
    expect(text).toContain('{"selected":true,"title":"Desenvolvimentos Acadêmicos",');
    // eslint-disable-next-line no-control-regex -- control characters are what it looks for
    expect(text).not.toMatch(/[\u0000-\u001f]/);
    const back = moduleListFromJson(text)!;
    expect(back).toEqual(list);
    expect(back.map((m) => m.sketch)).toEqual(drafts);
    expect(keyOrder(back)).toEqual(keyOrder(kindCatalogues[5]));
    expect(back.filter((_, slot) => [1, 3, 5, 6].includes(slot)).some((m) => 'audios' in m)).toBe(false);
  });

  it('writes the stored key order whatever order a record was built in', () => {
    const catalogue = kindCatalogues[2];
    const reordered = [...catalogue].reverse().map((m) => {
      const rebuilt: Record<string, unknown> = {
        options: m.options.map((o) => ({
          images: o.images,
          keywords: o.keywords,
          title: o.title,
          selected: o.selected,
        })),
        sketch: m.sketch,
        title: m.title,
        text_color: m.text_color,
        bg_color: m.bg_color,
        type: m.type,
      };
      if (m.audios) rebuilt.audios = m.audios;
      // Keys a screen may leave behind that are not part of the record.
      rebuilt.extra = 1;
      return { audios: undefined, ...rebuilt } as unknown as ScriptModule;
    });
    const back = moduleListFromJson(moduleListToJson(reordered))!;
    expect(back).toEqual([...catalogue].reverse());
    for (const m of back) {
      expect(Object.keys(m)).toEqual('audios' in m ? [...moduleKeys, 'audios'] : moduleKeys);
      for (const o of m.options) expect(Object.keys(o)).toEqual(optionKeys);
    }
    expect(moduleListToJson(reordered)).toBe(moduleListToJson([...catalogue].reverse()));
  });

  it('reads a list from text that holds one, and nothing from anything else', () => {
    expect(moduleListFromJson('[]')).toEqual([]);
    const one = moduleListToJson([kindCatalogues[0][0]]);
    for (const text of [
      null,
      undefined,
      '',
      'curso',
      '{"type":"introducao"}',
      '"[]"',
      'null',
      '[1]',
      '[null]',
      one.slice(0, -1),
      one.replace('"sketch":""', '"sketch":null'),
      one.replace('"type":"introducao"', '"type":"Introdução"'),
      one.replace('"selected":false', '"selected":"false"'),
      one.replace('"keywords":[]', '"keywords":[1]'),
      one.replace('"audios":[', '"audios":null,"x":['),
    ]) {
      expect(moduleListFromJson(text), String(text)).toBeUndefined();
    }
  });
});
