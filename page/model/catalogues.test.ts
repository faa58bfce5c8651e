import { describe, expect, it } from 'vitest';
import { catalogueForKind, kindCatalogues } from './catalogues';
import { moduleListToJson } from './json';
import { pieceKinds } from './kinds';
import type { ModuleCatalogue, ModuleOption, PieceKind, ScriptModule } from './types';

const catalogueOf = (kind: PieceKind): ModuleCatalogue => kindCatalogues[pieceKinds.indexOf(kind)];
const allModules = (): ScriptModule[] => kindCatalogues.flatMap((c) => [...c]);
const allOptions = (): ModuleOption[] => allModules().flatMap((m) => [...m.options]);

/** Every text of a catalogue, with where it stands. */
function textsOf(catalogue: ModuleCatalogue): { slot: number; field: string; option?: string; text: string }[] {
  return catalogue.flatMap((m, slot) => [
    { slot, field: 'module title', text: m.title },
    ...(m.audios ?? []).map((text) => ({ slot, field: 'audio', text })),
    ...m.options.flatMap((o) => [
      { slot, field: 'option title', option: o.title, text: o.title },
      ...o.keywords.map((text) => ({ slot, field: 'keyword', option: o.title, text })),
      ...o.images.map((text) => ({ slot, field: 'image', option: o.title, text })),
    ]),
  ]);
}

describe('catalogue sizes', () => {
  it.each([
    ['curso', [7, 4, 5, 5, 7, 5, 6], 175, 28],
    ['edital', [7, 4, 5, 5, 7, 5, 6], 175, 26],
    ['processoSeletivo', [7, 4, 3, 4, 7, 5, 6], 154, 19],
    ['eventoCientifico', [4, 3, 4, 3, 6, 3, 3], 109, 26],
    ['eventoCulturalEsportivo', [3, 3, 3, 3, 6, 3, 3], 75, 17],
    ['noticias', [5, 3, 2, 6, 3, 3, 3], 102, 36],
  ] as const)(
    '%s: options per slot %j, %i keywords, %i image texts, 6 audio texts',
    (kind, perSlot, keywords, images) => {
      const catalogue = catalogueOf(kind);
      expect(catalogue).toHaveLength(7);
      expect(catalogue.map((m) => m.options.length)).toEqual(perSlot);
      const options = catalogue.flatMap((m) => [...m.options]);
      expect(options.reduce((n, o) => n + o.keywords.length, 0)).toBe(keywords);
      expect(options.reduce((n, o) => n + o.images.length, 0)).toBe(images);
      expect(catalogue.reduce((n, m) => n + (m.audios?.length ?? 0), 0)).toBe(6);
      const jsonLength = moduleListToJson(catalogue).length;
      expect(jsonLength).toBeGreaterThanOrEqual(5300);
      expect(jsonLength).toBeLessThanOrEqual(8700);
    },
  );

  it('over all six: distinct texts and options without keywords or images', () => {
    const modules = allModules();
    const options = allOptions();
    expect(modules).toHaveLength(42);
    expect(options).toHaveLength(189);
    expect(new Set(modules.map((m) => m.title)).size).toBe(37);
    expect(new Set(options.map((o) => o.title)).size).toBe(75);
    expect(new Set(options.flatMap((o) => o.keywords)).size).toBe(411);
    expect(new Set(options.flatMap((o) => o.images)).size).toBe(91);
    expect(new Set(modules.flatMap((m) => m.audios ?? [])).size).toBe(10);
    expect(options.filter((o) => o.keywords.length === 0)).toHaveLength(23);
    expect(options.filter((o) => o.images.length === 0)).toHaveLength(88);
  });
});

describe('slot pattern', () => {
  const slots = [
    ['introducao', 'bg-blue-500', 'text-blue-800', true],
    ['introducao', 'bg-green-500', 'text-green-800', false],
    ['desenvolvimento', 'bg-orange-500', 'text-orange-800', true],
    ['desenvolvimento', 'bg-red-500', 'text-red-800', false],
    ['conclusao', 'bg-yellow-950', 'text-yellow-950', true],
    ['conclusao', 'bg-purple-500', 'text-purple-800', false],
    ['conclusao', 'bg-teal-500', 'text-teal-800', false],
  ] as const;

  it.each(pieceKinds)('%s follows the seven slots, with empty drafts and unticked options', (kind) => {
    const catalogue = catalogueOf(kind);
    expect(catalogue.map((m) => [m.type, m.bg_color, m.text_color, 'audios' in m])).toEqual(slots);
    for (const m of catalogue) {
      expect(Object.keys(m)).toEqual(
        'audios' in m
          ? ['type', 'bg_color', 'text_color', 'title', 'sketch', 'options', 'audios']
          : ['type', 'bg_color', 'text_color', 'title', 'sketch', 'options'],
      );
      expect(m.sketch).toBe('');
      expect(m.options.length).toBeGreaterThanOrEqual(2);
      expect(m.options.length).toBeLessThanOrEqual(7);
      for (const o of m.options) {
        expect(Object.keys(o)).toEqual(['selected', 'title', 'keywords', 'images']);
        expect(o.selected).toBe(false);
        expect(o.keywords.length).toBeLessThanOrEqual(6);
        expect(o.images.length).toBeLessThanOrEqual(4);
      }
    }
    // The three modules that carry audio directions carry the same pair.
    const [a0, a2, a4] = [catalogue[0].audios, catalogue[2].audios, catalogue[4].audios];
    expect(a0).toHaveLength(2);
    expect(a2).toEqual(a0);
    expect(a4).toEqual(a0);
  });
});

describe('catalogue invariants', () => {
  it.each(pieceKinds)('%s: titles unique where the screens key by them', (kind) => {
    const catalogue = catalogueOf(kind);
    expect(new Set(catalogue.map((m) => m.title)).size).toBe(7);
    for (const m of catalogue) expect(new Set(m.options.map((o) => o.title)).size).toBe(m.options.length);
  });

  it('every text is a non-empty, composed text without stray white space', () => {
    for (const catalogue of kindCatalogues) {
      for (const { text } of textsOf(catalogue)) {
        expect(text).not.toBe('');
        expect(text).toBe(text.trim());
        expect(text).toBe(text.normalize('NFC'));
        expect(text).not.toMatch(/ {2}/);
      }
    }
  });

  it.each([
    ['curso', [0, 4, 5, 6]],
    ['edital', [0, 4, 5, 6]],
    ['processoSeletivo', [0, 4, 5, 6]],
    ['eventoCientifico', [4]],
    ['eventoCulturalEsportivo', [4]],
    ['noticias', []],
  ] as const)('%s: "Outros" stands last in slots %j and every other option title once', (kind, outrosSlots) => {
    const catalogue = catalogueOf(kind);
    const withOutros = catalogue.flatMap((m, slot) => (m.options.some((o) => o.title === 'Outros') ? [slot] : []));
    expect(withOutros).toEqual(outrosSlots);
    for (const slot of outrosSlots) {
      const options = catalogue[slot].options;
      expect(options[options.length - 1]).toEqual({ selected: false, title: 'Outros', keywords: [], images: [] });
    }
    const others = catalogue.flatMap((m) => m.options.map((o) => o.title)).filter((t) => t !== 'Outros');
    expect(new Set(others).size).toBe(others.length);
  });

  it('no option title equals a module title', () => {
    const moduleTitles = new Set(allModules().map((m) => m.title));
    expect(allOptions().filter((o) => moduleTitles.has(o.title))).toEqual([]);
  });

  it('shared module titles across catalogues', () => {
    const kindsWith = (title: string) => pieceKinds.filter((k) => catalogueOf(k).some((m) => m.title === title));
    expect(kindsWith('Público alvo deste material')).toEqual(['curso', 'edital']);
    expect(kindsWith('Qual o cronograma?')).toEqual([
      'curso',
      'processoSeletivo',
      'eventoCientifico',
      'eventoCulturalEsportivo',
    ]);
    expect(kindsWith('Onde será o evento?')).toEqual(['eventoCientifico', 'eventoCulturalEsportivo']);
  });

  it.each(pieceKinds)('%s names the institution only in its fixed places', (kind) => {
    const found = textsOf(catalogueOf(kind)).filter(({ text }) => /Orvalis|\bOV\b/.test(text));
    expect(found).toEqual([
      ...(kind === 'curso' ? [{ slot: 0, field: 'image', option: 'Superior', text: 'Imagem do Orvalis' }] : []),
      { slot: 2, field: 'option title', option: 'Qual o OV?', text: 'Qual o OV?' },
      { slot: 2, field: 'keyword', option: 'Qual o OV?', text: 'Orvalis' },
      { slot: 2, field: 'image', option: 'Qual o OV?', text: 'Imagem do Orvalis' },
      { slot: 3, field: 'option title', option: 'Orvalis', text: 'Orvalis' },
      { slot: 3, field: 'image', option: 'Orvalis', text: 'Imagem do Orvalis' },
    ]);
  });
});

describe('catalogue particulars', () => {
  it('twenty-two module titles hold straight double quotes', () => {
    const quoted = allModules().filter((m) => m.title.includes('"'));
    expect(quoted).toHaveLength(22);
    expect(catalogueOf('curso')[0].title).toBe('Especifique o que é "curso"');
    expect(catalogueOf('processoSeletivo')[0].title).toBe('Especifique o "processo seletivo"');
    expect(catalogueOf('eventoCulturalEsportivo')[3].title).toBe(
      'Quem é o responsável pelo "evento cultural/esportivo"?',
    );
    expect(catalogueOf('noticias')[6].title).toBe('Como aconteceu a "notícia"?');
    expect(allModules().some((m) => /[\u201c\u201d]/.test(m.title))).toBe(false);
  });

  it.each([
    ['curso', 2, 'images', 'Imagem de exercícios e trabalhos no local', ['Qual Laboratório?', 'Externo']],
    ['curso', 2, 'keywords', 'Sala de Conferências', ['Qual sala?', 'Qual auditório?']],
    ['edital', 2, 'images', 'Imagem de exercícios e trabalhos no local', ['Qual Laboratório?', 'Externo']],
    ['edital', 2, 'keywords', 'Sala de Conferências', ['Qual sala?', 'Qual auditório?']],
    ['edital', 3, 'images', 'Imagem do local da prova ou curso', ['Setor', 'Curso']],
    ['processoSeletivo', 0, 'keywords', 'Especialização', ['Técnico', 'Pós-Graduação']],
    ['eventoCientifico', 3, 'images', 'Imagem do personagem líder do projeto', ['Departamento', 'Curso']],
    ['eventoCulturalEsportivo', 0, 'keywords', 'Exibição', ['Apresentação Cultura/Esportiva', 'Exposição Cultural']],
    ['noticias', 3, 'images', 'Imagem do local', ['Departamento', 'Curso']],
  ] as const)('%s slot %i keeps the repeated %s entry %j under %j', (kind, slot, field, text, holders) => {
    const options = catalogueOf(kind)[slot].options;
    expect(options.filter((o) => o[field].includes(text)).map((o) => o.title)).toEqual(holders);
    expect(options.flatMap((o) => o[field]).filter((t) => t === text)).toHaveLength(2);
  });

  it('texts kept as written: lower-case keywords, missing blanks, the TAB, the spaced slash, "º"', () => {
    const avulsos = catalogueOf('processoSeletivo')[0].options.find((o) => o.title === 'Cursos avulsos');
    expect(avulsos?.keywords).toEqual([
      'ducação Convencional',
      'nsino Tradicional',
      'urrículo Padrão',
      'isciplinas Essenciais',
      'ase Curricular',
    ]);
    expect(catalogueOf('eventoCientifico')[0].audios?.[1]).toBe(
      'Trilha sonora temática do evento ou que expresse modernidade.Volume mais baixo que o da locução',
    );
    expect(catalogueOf('curso')[0].audios?.[1]).toBe(
      'Trilha sonora animada, simples e sutil.Volume mais baixo que o da locução',
    );
    expect(catalogueOf('noticias')[0].audios?.[1]).toBe(
      'Trilha sonora animada e sutil.\u0009Volume mais baixo que o da locução',
    );
    expect(catalogueOf('eventoCulturalEsportivo')[0].options[0].keywords[4]).toBe('Evento esportivo / cultural');
    expect(catalogueOf('processoSeletivo')[1].options[1].title).toBe(
      'Ensino fundamental completo e entrando no ensino médio no 1º ano',
    );
    // The TAB of the news soundtrack is the only control character in the six catalogues.
    const withControls = kindCatalogues
      .flatMap((c) => textsOf(c))
      // eslint-disable-next-line no-control-regex -- control characters are what it looks for
      .filter(({ text }) => /[\u0000-\u001f\u007f]/.test(text));
    expect(withControls.map(({ text }) => text)).toEqual(
      Array(3).fill('Trilha sonora animada e sutil.\tVolume mais baixo que o da locução'),
    );
  });

  it('"curso" and "edital" share options and keywords slot by slot, but for one option title', () => {
    const curso = catalogueOf('curso');
    const edital = catalogueOf('edital');
    curso.forEach((m, slot) => {
      expect(edital[slot].options.map((o) => o.keywords)).toEqual(m.options.map((o) => o.keywords));
      const differing = m.options.flatMap((o, i) =>
        edital[slot].options[i].title === o.title ? [] : [[o.title, edital[slot].options[i].title]],
      );
      expect(differing).toEqual(slot === 0 ? [['Cursos Normais', 'Cursos avulsos']] : []);
    });
    expect(curso[0].options[0].images).toHaveLength(4);
    expect(edital[0].options[0].images).toEqual(['Imagens do que é oferecido no edital']);
  });

  it('options without keywords in the event and news catalogues', () => {
    const bare = (kind: PieceKind) =>
      catalogueOf(kind).flatMap((m, slot) =>
        m.options.filter((o) => o.keywords.length === 0).map((o) => [slot, o.title, o.images]),
      );
    expect(bare('eventoCulturalEsportivo')).toEqual([
      [2, 'Qual ginásio?', ['Imagem do ginásio ou local da ação']],
      [4, 'Início do evento', ['Texto no vídeo com as datas mais importantes']],
      [4, 'Término do evento', []],
      [4, 'Data das incrições', []],
      [4, 'Dias da semana', []],
      [4, 'Horários', []],
      [4, 'Outros', []],
    ]);
    expect(bare('noticias')).toEqual([
      [4, 'Quando aconteceu?', ['Texto no vídeo com as datas mais importantes']],
      [4, 'Quando vai acontecer?', []],
      [4, 'Qual foi a hora?', []],
    ]);
  });
});

describe('frozen catalogues', () => {
  it('every object and list reachable from the catalogues is frozen', () => {
    const unfrozen: string[] = [];
    const walk = (value: unknown, path: string) => {
      if (typeof value !== 'object' || value === null) return;
      if (!Object.isFrozen(value)) unfrozen.push(path);
      for (const [key, child] of Object.entries(value)) walk(child, `${path}.${key}`);
    };
    walk(kindCatalogues, 'kindCatalogues');
    walk(pieceKinds, 'pieceKinds');
    expect(unfrozen).toEqual([]);
  });

  it('attempts to change a catalogue throw and leave it as it was', () => {
    const catalogue = catalogueOf('curso') as unknown as ScriptModule[];
    const module = catalogue[0] as { -readonly [K in keyof ScriptModule]: ScriptModule[K] };
    const option = module.options[0] as { selected: boolean };
    const before = moduleListToJson(catalogue);
    expect(() => {
      option.selected = true;
    }).toThrow(TypeError);
    expect(() => {
      module.sketch = 'rascunho';
    }).toThrow(TypeError);
    expect(() => (module.options as ModuleOption[]).pop()).toThrow(TypeError);
    expect(() => (module.options[0].keywords as string[]).push('novo')).toThrow(TypeError);
    expect(() => (module.audios as string[]).splice(0, 1)).toThrow(TypeError);
    expect(() => catalogue.reverse()).toThrow(TypeError);
    expect(() => (kindCatalogues as ModuleCatalogue[]).push([])).toThrow(TypeError);
    expect(() => {
      delete (catalogue[1] as Partial<ScriptModule>).title;
    }).toThrow(TypeError);
    expect(moduleListToJson(catalogue)).toBe(before);
  });
});

describe('catalogueForKind', () => {
  it.each(pieceKinds.map((kind, index) => [kind, index] as const))('"%s" gives catalogue %i itself', (kind, index) => {
    expect(catalogueForKind(kind)).toBe(kindCatalogues[index]);
  });

  it.each(['Curso', ' curso', 'curso ', 'CURSO', '', 'Notícias', 'noticias\n', 'processoseletivo', 'constructor', '0'])(
    '%j gives nothing',
    (value) => {
      expect(catalogueForKind(value)).toBeUndefined();
    },
  );

  it('an absent key gives nothing', () => {
    expect(catalogueForKind(null)).toBeUndefined();
    expect(catalogueForKind(undefined)).toBeUndefined();
    expect(catalogueForKind(localStorage.getItem('selectedItem'))).toBeUndefined();
  });

  it('pieceKinds holds the six values in order', () => {
    expect(pieceKinds).toEqual([
      'curso',
      'edital',
      'processoSeletivo',
      'eventoCientifico',
      'eventoCulturalEsportivo',
      'noticias',
    ]);
  });
});
