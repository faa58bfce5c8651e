import { useCallback, useEffect, useState, type MouseEvent } from 'react';
import { Link, Navigate } from 'react-router-dom';
import type { DropResult } from '@hello-pangea/dnd';
import { moduleListFromJson, moduleListToJson } from '../../model';
import { AlertMessage, Button, readStored, ReorderFrame, storageKeys, storeStep, writeStored } from '../../shell';
import { columnOrder, columnsFromList, listFromColumns, moveModule, type BoardColumns } from './boardState';
import { loadDragBoard, loadedDragBoard } from './loadDragBoard';
import { reorderTexts, storageRefusedText } from './texts';

/**
 * The board's starting columns: the order stored by an earlier "Avançar" here, else the edited
 * list, split by module type. Undefined when neither holds a list with a module of every type,
 * which the board needs (after a second reload, the storage is empty).
 */
export function buildColumns(): BoardColumns | undefined {
  const text = readStored(storageKeys.finalOrder) ?? readStored(storageKeys.leadsData);
  const list = moduleListFromJson(text);
  if (!list) return undefined;
  const columns = columnsFromList(list);
  return columnOrder.every((key) => columns[key].items.length > 0) ? columns : undefined;
}

function Board({ initial }: { initial: BoardColumns }) {
  const [columns, setColumns] = useState(initial);
  const [DragBoard, setDragBoard] = useState(loadedDragBoard);
  useEffect(() => {
    if (DragBoard) return;
    let shown = true;
    loadDragBoard().then(
      (board) => shown && setDragBoard(() => board),
      () => {},
    );
    return () => {
      shown = false;
    };
  }, [DragBoard]);

  const onDragEnd = useCallback((result: DropResult) => setColumns((current) => moveModule(current, result)), []);
  // A refused save keeps the board where it is, with its columns as they stand.
  const [refused, setRefused] = useState(false);
  const save = (event: MouseEvent) => {
    const stored = storeStep(() => writeStored(storageKeys.finalOrder, moduleListToJson(listFromColumns(columns))));
    setRefused(!stored);
    if (!stored) event.preventDefault();
  };

  return (
    <ReorderFrame
      texts={reorderTexts}
      buttons={
        <>
          {refused && <AlertMessage className="flex-1 mr-4">{storageRefusedText}</AlertMessage>}
          <Button asChild onClick={save}>
            <Link to="/script">Avançar</Link>
          </Button>
        </>
      }
    >
      {DragBoard && <DragBoard columns={columns} onDragEnd={onDragEnd} />}
    </ReorderFrame>
  );
}

/**
 * "/reorder": the ordering board. The columns are built in the first render, before the page
 * load's storage clear; without a usable list the board returns to the kind choice.
 */
export function ReorderPage() {
  const [initial] = useState(buildColumns);
  if (!initial) return <Navigate to="/" replace />;
  return <Board initial={initial} />;
}
