import { Link } from 'react-router-dom';
import type { PieceKind } from '../model';
import { HomeFrame } from '../shell/chrome';
import { clearStorage, storageKeys, writeStored } from '../shell/storage';

export interface KindChoice {
  /** The text shown; unique, it also keys the list item. */
  label: string;
  /** The kind stored under "selectedItem". */
  value: PieceKind;
}

/** The six choices, in the order they are shown. */
export const kindChoices: readonly KindChoice[] = [
  { label: 'Curso', value: 'curso' },
  { label: 'Edital', value: 'edital' },
  { label: 'Processo seletivo', value: 'processoSeletivo' },
  { label: 'Evento científico', value: 'eventoCientifico' },
  { label: 'Evento cultural/esportivo', value: 'eventoCulturalEsportivo' },
  { label: 'Notícias', value: 'noticias' },
];

const choiceClasses =
  'block bg-white border border-l-4 border-l-[color:var(--tob-secondary)] py-3 px-4 pl-6 text-sm font-semibold translate-x-0 hover:translate-x-2 transition-transform';

/** A choice begins a new script: whatever an earlier one stored is dropped before the kind is kept. */
function chooseKind(value: PieceKind) {
  clearStorage();
  writeStored(storageKeys.selectedItem, value);
}

/** "/": the kind choice. */
export function HomePage() {
  return (
    <HomeFrame>
      <h1 className="text-lg font-bold">Escolha a opção mais adequeada para sua divulgação</h1>
      <nav className="w-80">
        <ul className="flex flex-col gap-3">
          {kindChoices.map((choice) => (
            <li key={choice.label}>
              <Link to="/leads" className={choiceClasses} onClick={() => chooseKind(choice.value)}>
                {choice.label}
              </Link>
            </li>
          ))}
        </ul>
      </nav>
    </HomeFrame>
  );
}
