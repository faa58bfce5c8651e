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
