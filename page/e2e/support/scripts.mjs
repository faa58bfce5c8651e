// A small stored script for suites that open the board or the review directly, and the init
// script that puts it into the storage before the page's own script runs (the screens read the
// storage in their first render; the page then clears it).

const option = (title, images = [], keywords = []) => ({ selected: false, title, keywords, images });
const module = (type, colour, title, sketch, options, audios) => ({
  type,
  bg_color: colour === 'yellow' ? 'bg-yellow-950' : `bg-${colour}-500`,
  text_color: colour === 'yellow' ? 'text-yellow-950' : `text-${colour}-800`,
  title,
  sketch,
  options,
  ...(audios ? { audios } : {}),
});
const audios = ['Locução do apresentador em destaque', 'Trilha sonora animada'];

/** Seven modules, two, two and three of the three types, every draft written. */
export const sampleScript = [
  module(
    'introducao',
    'blue',
    'Especifique o que é "curso"',
    'O curso técnico abre vagas.',
    [option('Superior', ['Imagem do curso']), option('Outros')],
    audios,
  ),
  module('introducao', 'green', 'Público alvo deste material', 'Para estudantes.', [
    option('Estudante', [], ['Aluno']),
  ]),
  module(
    'desenvolvimento',
    'orange',
    'Onde é o "curso"?',
    'No laboratório.',
    [option('Qual Laboratório?', ['Imagem do Laboratório', 'Imagem de equipamento'])],
    audios,
  ),
  module('desenvolvimento', 'red', 'Quem é o responsável?', 'A coordenação.', [
    option('Coordenação', ['Imagem da coordenação']),
  ]),
  module(
    'conclusao',
    'yellow',
    'Qual o cronograma?',
    'Inscrições em janeiro.',
    [option('Início', ['Imagem do calendário'])],
    audios,
  ),
  module('conclusao', 'purple', 'Qual o objetivo?', 'Formar técnicos.', [option('Objetivo', ['Imagem de formatura'])]),
  module('conclusao', 'teal', 'Como serão as aulas?', 'Aulas práticas.', [option('Aulas', ['Imagem de aula'])]),
];

/** Init script: stores `json` under every key that the board and the review read. */
export function storeScriptAtLoad(json) {
  localStorage.setItem('selectedItem', 'curso');
  localStorage.setItem('leadsData', json);
  localStorage.setItem('finalOrder', json);
}

/** Options for `session.open` that give the opened route the sample script to show. */
export const withSampleScript = { initScript: storeScriptAtLoad, initArg: JSON.stringify(sampleScript) };
