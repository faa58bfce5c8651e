import { useState, type MouseEvent } from 'react';
import { Link } from 'react-router-dom';
import { kindLabels, pieceKinds, type PieceKind } from '../../model';
import { AlertMessage, clearStorage, HomeFrame, storageKeys, storeStep, writeStored } from '../../shell';
import { homeHeading, storageRefusedText } from './texts';

export interface KindChoice {
  /** The text shown; unique, it also keys the list item. */
  label: string;
  /** The kind stored under "selectedItem". */
  value: PieceKind;
}

/** The six choices, in the order they are shown. */
export const kindChoices: readonly KindChoice[] = pieceKinds.map((value) => ({ label: kindLabels[value], value }));

const choiceClasses =
  'block bg-white border border-l-4 border-l-[color:var(--tob-secondary)] py-3 px-4 pl-6 text-sm font-semibold translate-x-0 hover:translate-x-2 transition-transform';

/**
 * A choice begins a new script: whatever an earlier one stored is dropped before the kind is kept.
 * False when the storage refused it (and was left as it was).
 */
function chooseKind(value: PieceKind): boolean {
  return storeStep(() => {
    clearStorage();
    writeStored(storageKeys.selectedItem, value);
  });
}

/** "/": the kind choice. */
export function HomePage() {
  const [refused, setRefused] = useState(false);
  // A refused choice stays here: the editor would find no kind to open.
  const choose = (value: PieceKind, event: MouseEvent) => {
    const stored = chooseKind(value);
    setRefused(!stored);
    if (!stored) event.preventDefault();
  };
  return (
    <HomeFrame>
      <h1 className="text-lg font-bold">{homeHeading}</h1>
      <nav className="w-80">
        <ul className="flex flex-col gap-3">
          {kindChoices.map((choice) => (
            <li key={choice.label}>
              <Link to="/leads" className={choiceClasses} onClick={(event) => choose(choice.value, event)}>
                {choice.label}
              </Link>
            </li>
          ))}
        </ul>
      </nav>
      {refused && <AlertMessage className="w-80">{storageRefusedText}</AlertMessage>}
    </HomeFrame>
  );
}
