// Small module lists shaped like catalogue modules, for the export's tests.
import type { ModuleList, ModuleOption, ModuleType, ScriptModule } from '../../model';

function option(title: string, images: string[], keywords: string[] = []): ModuleOption {
  return { selected: false, title, keywords, images };
}

function module(type: ModuleType, colour: string, title: string, options: ModuleOption[], sketch = ''): ScriptModule {
  return { type, bg_color: `bg-${colour}-500`, text_color: `text-${colour}-800`, title, sketch, options };
}

/** Shaped like slot 2 of "curso": the third option has no images, two options share one text. */
export const placeModule: ScriptModule = module('desenvolvimento', 'orange', 'Onde é o "curso"?', [
  option('Qual o OV?', ['Imagem do Orvalis', 'Imagem da estrutura de todo o CAMPUS'], ['Orvalis']),
  option('Qual Laboratório?', [
    'Imagem do Laboratório',
    'Imagem de exercícios e trabalhos no local',
    'Imagem de equipamento',
    'Imagem de alunos interagindo',
  ]),
  option('Qual sala?', [], ['Sala de Aula', 'Sala de Conferências']),
  option('Externo', ['Imagem de exercícios e trabalhos no local']),
  option('Qual auditório?', [
    'Imagem do auditório',
    'Imagem de pessoas vendo a apresentação',
    'Imagem das apresentações do local',
  ]),
]);

/** Shaped like slot 1 of every kind: no option has an image. */
export const audienceModule: ScriptModule = module('introducao', 'green', 'Público alvo deste material', [
  option('Estudante', [], ['Aluno']),
  option('Público Externo', []),
  option('Servidores', []),
  option('Terceirizados', []),
]);

/**
 * A reordered seven-module script whose drafts hold markup characters, both kinds of quotes, a
 * typed line break, a TAB, accents and an emoji. Slot 4's module stands first, as the board
 * allows.
 */
export function trickyScript(): ModuleList {
  return [
    module(
      'conclusao',
      'yellow',
      'Qual o cronograma?',
      [option('Início do curso', ['Imagem do calendário']), option('Outros', [])],
      'Inscrições até 10/01 & matrícula <presencial>.',
    ),
    module(
      'introducao',
      'blue',
      'Especifique o que é "curso"',
      [option('Superior', ['Imagens do curso em destaque', 'Imagem do Orvalis']), option('Técnico', [])],
      'O curso "Técnico em Informática" é o \'melhor\' do câmpus.\nSegunda linha, com ação e atenção.',
    ),
    { ...audienceModule, sketch: 'Estudantes e servidores\tda instituição 😀' },
    { ...placeModule, sketch: 'No laboratório de química, com aulas práticas.' },
    module(
      'desenvolvimento',
      'red',
      'Quem é o responsável pelo "curso"?',
      [option('Orvalis', ['Imagem do Orvalis'])],
      'A coordenação responde por tudo.',
    ),
    module(
      'conclusao',
      'purple',
      'Como se inscrever?',
      [option('Site', []), option('Presencial', ['Imagem da secretaria'])],
      'Acesse o site.',
    ),
    module(
      'conclusao',
      'teal',
      'Contato',
      [option('E-mail', ['Imagem do e-mail', 'Imagem do telefone']), option('Outros', [])],
      'Escreva para nós.',
    ),
  ];
}
