import { memo, useCallback, useEffect, useRef, useState, type MouseEvent } from 'react';
import { Link } from 'react-router-dom';
import {
  catalogueForKind,
  moduleListFromJson,
  moduleListToJson,
  type ModuleList,
  type ScriptModule,
} from '../../model';
import {
  AlertMessage,
  Button,
  Checkbox,
  ChevronDown,
  Collapsible,
  CollapsibleContent,
  CollapsibleTrigger,
  LeadsFrame,
  readStored,
  removeStored,
  storageKeys,
  storeStep,
  Textarea,
  writeStored,
} from '../../shell';
import { loadDragBoard } from '../reorder';
import { everyDraftWritten, keywordPills, setDraft, toggleOption } from './editorState';
import { leadsTexts, storageRefusedText } from './texts';

/**
 * The editor's starting list: the edited list stored by an earlier "Avançar", else the catalogue
 * of the chosen kind itself (it is frozen, and every change makes new records). Undefined when
 * the storage holds neither.
 */
export function loadModules(): ModuleList | undefined {
  const stored = readStored(storageKeys.leadsData);
  if (stored !== null) return moduleListFromJson(stored);
  return catalogueForKind(readStored(storageKeys.selectedItem));
}

/** A module without a colour class of its own takes the theme's first colour. */
export function moduleColour(module: ScriptModule): string {
  return module.bg_color || 'bg-[color:var(--tob-primary)]';
}

/** The checkbox identity of one option; option titles repeat across modules, positions do not. */
export function optionId(moduleIndex: number, optionIndex: number): string {
  return `option-${moduleIndex}-${optionIndex}`;
}

interface DraftBoxProps {
  moduleIndex: number;
  labelledBy: string;
  /** The module's draft as the editor holds it now, read when the box is created. */
  draftOf: (moduleIndex: number) => string;
  onDraft: (moduleIndex: number, text: string) => void;
}

// The box holds its own text and reports every change: a keystroke is not written back into the
// box (for a controlled box React reads the whole text back and rewrites its default value on
// every key), and nothing else is drawn again for it. A panel closed and opened again makes a
// new box, which starts from the editor's current draft.
const DraftBox = memo(function DraftBox({ moduleIndex, labelledBy, draftOf, onDraft }: DraftBoxProps) {
  const [initial] = useState(() => draftOf(moduleIndex));
  return (
    <Textarea
      rows={8}
      // Its size never follows its text (rows and the column give it), so a keystroke lays out
      // the box alone and not the panels and page around it.
      className="[contain:size_layout]"
      aria-labelledby={labelledBy}
      defaultValue={initial}
      onChange={(event) => onDraft(moduleIndex, event.target.value)}
    />
  );
});

interface ModulePanelProps {
  module: ScriptModule;
  moduleIndex: number;
  onToggle: (moduleIndex: number, optionIndex: number, ticked: boolean) => void;
  draftOf: (moduleIndex: number) => string;
  onDraft: (moduleIndex: number, text: string) => void;
}

/** Whether two records of a module differ in something besides the draft. */
function sameApartFromDraft(a: ScriptModule, b: ScriptModule): boolean {
  if (a === b) return true;
  const keys = Object.keys(a) as (keyof ScriptModule)[];
  return keys.length === Object.keys(b).length && keys.every((key) => key === 'sketch' || Object.is(a[key], b[key]));
}

// Every change keeps the records it does not touch, so a panel whose module stayed the same
// record is not drawn again; the draft box keeps its own text, so a keystroke draws no panel.
function ModulePanelView({ module, moduleIndex, onToggle, draftOf, onDraft }: ModulePanelProps) {
  const colour = moduleColour(module);
  const draftHeading = `draft-heading-${moduleIndex}`;
  return (
    <Collapsible>
      <CollapsibleTrigger
        className={`w-full flex justify-between items-center px-5 py-4 text-white font-bold text-sm ${colour}`}
      >
        {module.title}
        <ChevronDown className="shrink-0" />
      </CollapsibleTrigger>
      <CollapsibleContent className={colour}>
        <div className="px-5 pb-6 grid grid-cols-2 gap-14">
          <div className="grid grid-rows-[max-content_max-content] gap-5">
            <div className="grid grid-cols-2 2xl:grid-cols-3 gap-3">
              {module.options.map((option, optionIndex) => {
                const id = optionId(moduleIndex, optionIndex);
                return (
                  <div key={optionIndex} className={`h-11 p-3 rounded flex items-center gap-3 brightness-90 ${colour}`}>
                    <Checkbox
                      id={id}
                      className="bg-white"
                      checked={option.selected}
                      onCheckedChange={(ticked) => onToggle(moduleIndex, optionIndex, ticked === true)}
                    />
                    <label htmlFor={id} className="text-white text-sm">
                      {option.title}
                    </label>
                  </div>
                );
              })}
            </div>
            <div className="grid grid-rows-[max-content_max-content] gap-2">
              <h2 className="text-white font-semibold">Palavras chave</h2>
              <div className="flex flex-wrap gap-1">
                {keywordPills(module).map((keyword, i) => (
                  <span key={i} className={`brightness-90 rounded-full px-5 py-2 text-white text-[12px] ${colour}`}>
                    {keyword}
                  </span>
                ))}
              </div>
            </div>
          </div>
          <div className="grid grid-rows-[max-content_max-content] gap-2">
            <h2 id={draftHeading} className="text-white font-semibold">
              Rascunho
            </h2>
            <DraftBox moduleIndex={moduleIndex} labelledBy={draftHeading} draftOf={draftOf} onDraft={onDraft} />
          </div>
        </div>
      </CollapsibleContent>
    </Collapsible>
  );
}

const ModulePanel = memo(
  ModulePanelView,
  (before, after) =>
    before.moduleIndex === after.moduleIndex &&
    before.onToggle === after.onToggle &&
    before.draftOf === after.draftOf &&
    before.onDraft === after.onDraft &&
    sameApartFromDraft(before.module, after.module),
);

/** "/leads": the module editor. */
export function LeadsPage() {
  const [modules, setModules] = useState(loadModules);
  // The board comes next: fetch its chunk while the drafts are written.
  useEffect(() => {
    loadDragBoard().catch(() => {});
  }, []);

  // The list with every draft as typed. A keystroke writes its draft here and draws nothing: only
  // a draft that becomes empty or stops being empty draws the editor again (it decides whether
  // "Avançar" is enabled). Every other change goes through here before it is drawn, and a draft
  // box that is made later reads its draft from here.
  const latest = useRef(modules);
  const commit = useCallback((next: ModuleList) => {
    latest.current = next;
    setModules(next);
  }, []);
  const onToggle = useCallback(
    (moduleIndex: number, optionIndex: number, ticked: boolean) => {
      if (latest.current) commit(toggleOption(latest.current, moduleIndex, optionIndex, ticked));
    },
    [commit],
  );
  const draftOf = useCallback((moduleIndex: number) => latest.current?.[moduleIndex]?.sketch ?? '', []);
  const onDraft = useCallback(
    (moduleIndex: number, text: string) => {
      const list = latest.current;
      if (!list) return;
      const next = setDraft(list, moduleIndex, text);
      if ((list[moduleIndex]?.sketch.length === 0) !== (text.length === 0)) commit(next);
      else latest.current = next;
    },
    [commit],
  );

  // A refused save keeps the editor where it is, with the list as it stands and the storage as
  // it was (a move without the list would reach a board with nothing to show).
  const [refused, setRefused] = useState(false);

  // The board starts afresh from the list saved here, so an order chosen there earlier is dropped.
  const save = (event: MouseEvent) => {
    const list = latest.current;
    if (!list) return;
    const stored = storeStep(() => {
      removeStored(storageKeys.finalOrder);
      writeStored(storageKeys.leadsData, moduleListToJson(list));
    });
    setRefused(!stored);
    if (!stored) event.preventDefault();
  };

  const ready = modules !== undefined && modules.length > 0 && everyDraftWritten(modules);
  const advance = ready ? (
    <Button asChild onClick={save}>
      <Link to="/reorder">Avançar</Link>
    </Button>
  ) : (
    <Button disabled>Avançar</Button>
  );

  return (
    <LeadsFrame
      texts={leadsTexts}
      buttons={
        <>
          {refused && <AlertMessage className="flex-1 mr-4">{storageRefusedText}</AlertMessage>}
          {advance}
        </>
      }
    >
      {modules?.map((module, moduleIndex) => (
        <ModulePanel
          key={moduleIndex}
          module={module}
          moduleIndex={moduleIndex}
          onToggle={onToggle}
          draftOf={draftOf}
          onDraft={onDraft}
        />
      ))}
    </LeadsFrame>
  );
}
