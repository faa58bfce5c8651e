import type { PieceKind } from './types';

/** Every kind of piece, in the order the kind choice offers them and the catalogues are kept. */
export const pieceKinds: readonly PieceKind[] = Object.freeze([
  'curso',
  'edital',
  'processoSeletivo',
  'eventoCientifico',
  'eventoCulturalEsportivo',
  'noticias',
] as const);

/** The text the kind choice shows for each kind; each is unique. */
export const kindLabels: Readonly<Record<PieceKind, string>> = Object.freeze({
  curso: 'Curso',
  edital: 'Edital',
  processoSeletivo: 'Processo seletivo',
  eventoCientifico: 'Evento científico',
  eventoCulturalEsportivo: 'Evento cultural/esportivo',
  noticias: 'Notícias',
});
