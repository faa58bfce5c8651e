import { memo } from 'react';
import { DragDropContext, Draggable, Droppable, type DropResult } from '@hello-pangea/dnd';
import type { ModuleType, ScriptModule } from '../../model';
import { Card, CardContent, CardFooter, CardHeader, CardTitle, Grip } from '../../shell';
import { columnAudios, columnImages, columnOrder, type BoardColumns, type ModuleColumn } from './boardState';

// The board's columns with the drag-and-drop list: loaded apart from the first page load, since
// only "/reorder" needs it.

// A long unbroken draft (a pasted address) wraps inside its card at any character, so the text
// column never grows past the card and the grip keeps its place at the card's right edge.
function ModuleCard({ module, index }: { module: ScriptModule; index: number }) {
  return (
    <Draggable draggableId={module.title} index={index}>
      {(provided) => (
        <div
          ref={provided.innerRef}
          {...provided.draggableProps}
          {...provided.dragHandleProps}
          className={`bg-white p-4 mb-2 grid grid-cols-[1fr_max-content] gap-2 [overflow-wrap:anywhere] ${module.text_color}`}
        >
          <p>{module.sketch}</p>
          <Grip color="#ccc" />
        </div>
      )}
    </Draggable>
  );
}

function SuggestionCard({ heading, entries, look }: { heading: string; entries: string[]; look: 'image' | 'audio' }) {
  return (
    <Card className={look === 'image' ? 'w-full bg-neutral-300' : 'w-full bg-neutral-400'}>
      <CardHeader>
        <p>{heading}</p>
      </CardHeader>
      <CardContent className="flex flex-col gap-1">
        {entries.map((entry, i) => (
          <p key={i} className={look === 'image' ? 'p-2 bg-white' : 'p-2 bg-white border'}>
            {entry}
          </p>
        ))}
      </CardContent>
    </Card>
  );
}

// A column whose record did not change in a move is not drawn again.
const BoardColumn = memo(function BoardColumn({ columnKey, column }: { columnKey: ModuleType; column: ModuleColumn }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>{column.name}</CardTitle>
      </CardHeader>
      <CardContent>
        <Droppable droppableId={columnKey}>
          {(provided) => (
            <div
              ref={provided.innerRef}
              {...provided.droppableProps}
              className="p-2 pb-0 bg-neutral-100 border-2 border-dashed border-neutral-200 min-h-[205px]"
            >
              {column.items.map((module, index) => (
                <ModuleCard key={module.title} module={module} index={index} />
              ))}
              {provided.placeholder}
            </div>
          )}
        </Droppable>
      </CardContent>
      <CardFooter>
        <SuggestionCard heading=" Sugestão de imagem:" entries={columnImages(column.items)} look="image" />
      </CardFooter>
      <CardFooter>
        <SuggestionCard heading=" Sugestão de Áudio:" entries={columnAudios(column.items)} look="audio" />
      </CardFooter>
    </Card>
  );
});

export interface DragBoardProps {
  columns: BoardColumns;
  /** The end-of-drag callback; the only one registered with the drag context. */
  onDragEnd: (result: DropResult) => void;
}

/** Three columns side by side, in key order, each with its drop area and suggestion cards. */
export function DragBoard({ columns, onDragEnd }: DragBoardProps) {
  return (
    <DragDropContext onDragEnd={onDragEnd}>
      <div className="grid grid-cols-3 gap-5">
        {columnOrder.map((key) => (
          <BoardColumn key={key} columnKey={key} column={columns[key]} />
        ))}
      </div>
    </DragDropContext>
  );
}
