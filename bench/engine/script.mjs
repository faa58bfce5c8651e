// The script the engine benchmarks work on: seven modules shaped like a catalogue's, each with a
// draft of `size` characters of varied Portuguese words (the same drafts on every run).
const words = (
  'o a de do da em no na com para por que se um uma os as dos das curso câmpus técnico ' +
  'informática aulas práticas laboratório professores atividades extensão comunidade ' +
  'inscrições matrícula edital seleção estudantes servidores evento científico cultural ' +
  'esportivo notícia apresentação auditório coordenação departamento cronograma início ' +
  'término vagas ação atenção formação profissional ensino pesquisa "Orvalis" & <site> ' +
  'período horário local público alvo informações dúvidas contato'
).split(' ');

/** `count` drafts of `size` characters each, drawn one after another from one stream of words. */
export function drafts(count, size, seed = 12345) {
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648);
  return Array.from({ length: count }, () => {
    let text = '';
    while (text.length < size) {
      text += words[next() % words.length];
      const r = next() % 100;
      text += r < 6 ? '. ' : r < 10 ? ', ' : r < 11 ? '\n' : ' ';
    }
    return text.slice(0, size);
  });
}

export function draft(size, seed = 12345) {
  return drafts(1, size, seed)[0];
}

const slots = [
  ['introducao', 'blue', 7],
  ['introducao', 'green', 4],
  ['desenvolvimento', 'orange', 5],
  ['desenvolvimento', 'red', 5],
  ['conclusao', 'yellow', 7],
  ['conclusao', 'purple', 5],
  ['conclusao', 'teal', 6],
];

/** The board's stored order for seven modules holding `sketches`, one draft each. */
export function moduleList(sketches) {
  return slots.map(([type, colour, options], i) => ({
    type,
    bg_color: `bg-${colour}-500`,
    text_color: `text-${colour}-800`,
    title: `Módulo ${i + 1}`,
    sketch: sketches[i],
    options: Array.from({ length: options }, (_, j) => ({
      selected: j % 2 === 0,
      title: `Opção ${j + 1}`,
      keywords: ['Palavra', 'Chave'],
      images: j % 3 === 2 || i === 1 ? [] : [`Imagem ${j + 1} do módulo ${i + 1}`, 'Imagem do Orvalis'],
    })),
  }));
}

/** The board's stored order for seven drafts of `size` characters each. */
export function scriptList(size) {
  return moduleList(slots.map((_, i) => draft(size, 12345 + i)));
}

/**
 * min, median, mean and max of `values`, and how many. WebKit's page clock counts whole
 * milliseconds, so for short spans the mean tells apart what the median rounds together.
 */
export function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = sorted.length ? sorted.reduce((sum, x) => sum + x, 0) / sorted.length : undefined;
  return { n: sorted.length, min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], mean, max: sorted.at(-1) };
}

export const ms = (x) => (x === undefined ? '-' : `${x.toFixed(1)} ms`);
export const ratio = (a, b) => (a === undefined || b === undefined ? '-' : (a / b).toFixed(2));
export const line = (label, s) =>
  `  ${label.padEnd(44)} median ${ms(s.median).padStart(9)}  min ${ms(s.min).padStart(9)}  max ${ms(s.max).padStart(9)}  mean ${ms(s.mean).padStart(9)}  (${s.n})`;
