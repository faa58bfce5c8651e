// The ordering board's columns and moves. A move changes only which column holds a module and
// where; the module records themselves, their `type` included, never change.
import type { ModuleList, ModuleType, ScriptModule } from '../../model';

export interface ModuleColumn {
  name: string;
  items: readonly ScriptModule[];
}

export type BoardColumns = Readonly<Record<ModuleType, ModuleColumn>>;

/** Column keys in board order, with their headings. */
export const columnOrder: readonly ModuleType[] = ['introducao', 'desenvolvimento', 'conclusao'];
export const columnNames: Readonly<Record<ModuleType, string>> = {
  introducao: 'Introdução',
  desenvolvimento: 'Desenvolvimento',
  conclusao: 'Conclusão',
};

/** Splits a list by module type, keeping each type's order. */
export function columnsFromList(list: ModuleList): BoardColumns {
  const items = (type: ModuleType) => list.filter((module) => module.type === type);
  return {
    introducao: { name: columnNames.introducao, items: items('introducao') },
    desenvolvimento: { name: columnNames.desenvolvimento, items: items('desenvolvimento') },
    conclusao: { name: columnNames.conclusao, items: items('conclusao') },
  };
}

/** The three columns joined in board order. */
export function listFromColumns(columns: BoardColumns): ModuleList {
  return columnOrder.flatMap((key) => columns[key].items);
}

export interface DragLocation {
  droppableId: string;
  index: number;
}

export interface DragOutcome {
  source: DragLocation;
  destination?: DragLocation | null;
}

function isColumnKey(key: string): key is ModuleType {
  return (columnOrder as readonly string[]).includes(key);
}

/** The board after a drag ended; the same object when nothing changes. */
export function moveModule(columns: BoardColumns, result: DragOutcome): BoardColumns {
  const { source, destination } = result;
  if (!destination) return columns;
  if (!isColumnKey(source.droppableId) || !isColumnKey(destination.droppableId)) return columns;

  const from = columns[source.droppableId];
  if (source.droppableId === destination.droppableId) {
    const items = [...from.items];
    const [moved] = items.splice(source.index, 1);
    if (!moved) return columns;
    items.splice(destination.index, 0, moved);
    return { ...columns, [source.droppableId]: { ...from, items } };
  }

  const to = columns[destination.droppableId];
  const fromItems = [...from.items];
  const [moved] = fromItems.splice(source.index, 1);
  if (!moved) return columns;
  const toItems = [...to.items];
  toItems.splice(destination.index, 0, moved);
  return {
    ...columns,
    [source.droppableId]: { ...from, items: fromItems },
    [destination.droppableId]: { ...to, items: toItems },
  };
}

/** Image suggestions of a column: every option's images, ticked or not, repeats kept. */
export function columnImages(items: readonly ScriptModule[]): string[] {
  return items.flatMap((module) => module.options.flatMap((option) => [...option.images]));
}

/** Audio directions of a column: every module's `audios`, repeats kept. */
export function columnAudios(items: readonly ScriptModule[]): string[] {
  return items.flatMap((module) => [...(module.audios ?? [])]);
}
