import { describe, expect, test } from 'vitest';
import { documentImageList } from '../../export';
import { audienceModule, placeModule } from '../../export/testing/fixtures';
import type { ModuleOption, ScriptModule } from '../../model';
import { moduleImageLine } from './reviewLines';

const placeImages = [
  'Imagem do Orvalis',
  'Imagem da estrutura de todo o CAMPUS',
  'Imagem do Laboratório',
  'Imagem de exercícios e trabalhos no local',
  'Imagem de equipamento',
  'Imagem de alunos interagindo',
  'Imagem de exercícios e trabalhos no local',
  'Imagem do auditório',
  'Imagem de pessoas vendo a apresentação',
  'Imagem das apresentações do local',
];

// Shaped like slot 0 of "eventoCulturalEsportivo": one image under each of three options.
const oneEach: ScriptModule = {
  ...audienceModule,
  options: ['Cultural', 'Esportivo', 'Outros'].map((title, i) => ({
    selected: false,
    title,
    keywords: [],
    images: [`Imagem ${i + 1}`],
  })),
};

// Options read back from stored text may lack the images key.
const withoutImagesKey: ScriptModule = {
  ...placeModule,
  options: [{ selected: false, title: 'Sem', keywords: [] } as unknown as ModuleOption, ...placeModule.options],
};

const ticked: ScriptModule = {
  ...placeModule,
  options: placeModule.options.map((o, i) => ({ ...o, selected: i % 2 === 0 })),
};

describe('image lists', () => {
  test.each([
    ['slot 2 of "curso": ten texts, the shared one twice', placeModule, placeImages],
    ['ticks change nothing', ticked, placeImages],
    ['an option without an images key gives nothing', withoutImagesKey, placeImages],
    ['one image under each option', oneEach, ['Imagem 1', 'Imagem 2', 'Imagem 3']],
    ['no option with images', audienceModule, []],
  ])('%s', (_name, module, images) => {
    expect(moduleImageLine(module)).toBe('sugestão de imagem: ' + images.join(', '));
    expect(documentImageList(module)).toBe(images.join(','));
  });

  test('no doubled or trailing separator where the third option has no images', () => {
    expect(moduleImageLine(placeModule)).toBe(
      'sugestão de imagem: Imagem do Orvalis, Imagem da estrutura de todo o CAMPUS, Imagem do Laboratório, ' +
        'Imagem de exercícios e trabalhos no local, Imagem de equipamento, Imagem de alunos interagindo, ' +
        'Imagem de exercícios e trabalhos no local, Imagem do auditório, Imagem de pessoas vendo a apresentação, ' +
        'Imagem das apresentações do local',
    );
    expect(documentImageList(placeModule)).not.toMatch(/,,|^,|,$| ,|, /);
    expect(moduleImageLine(audienceModule)).toBe('sugestão de imagem: ');
  });
});
