// The six kinds of piece, the one place they are written: the order the kind choice offers them
// and the catalogues are kept in, the value stored under "selectedItem", the text the choice shows.
const kindTable = [
  { value: 'curso', label: 'Curso' },
  { value: 'edital', label: 'Edital' },
  { value: 'processoSeletivo', label: 'Processo seletivo' },
  { value: 'eventoCientifico', label: 'Evento científico' },
  { value: 'eventoCulturalEsportivo', label: 'Evento cultural/esportivo' },
  { value: 'noticias', label: 'Notícias' },
] as const;

/** The kind of dissemination piece; each value names one catalogue. */
export type PieceKind = (typeof kindTable)[number]['value'];

/** Every kind of piece, in the order the kind choice offers them and the catalogues are kept. */
export const pieceKinds: readonly PieceKind[] = Object.freeze(kindTable.map((kind) => kind.value));

/** The text the kind choice shows for each kind; each is unique. */
export const kindLabels: Readonly<Record<PieceKind, string>> = Object.freeze(
  Object.fromEntries(kindTable.map((kind) => [kind.value, kind.label])) as Record<PieceKind, string>,
);
