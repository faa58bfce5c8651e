// The module editor's list operations. Modules and options are found by position; every change
// makes new records for what it changes and keeps every other record as it was.
import type { ModuleList, ScriptModule } from '../../model';

export function toggleOption(list: ModuleList, moduleIndex: number, optionIndex: number, ticked: boolean): ModuleList {
  return list.map((module, m) =>
    m !== moduleIndex
      ? module
      : {
          ...module,
          options: module.options.map((option, o) => (o !== optionIndex ? option : { ...option, selected: ticked })),
        },
  );
}

export function setDraft(list: ModuleList, moduleIndex: number, text: string): ModuleList {
  return list.map((module, m) => (m !== moduleIndex ? module : { ...module, sketch: text }));
}

/** The keywords of the ticked options, in option order, repeats kept. */
export function keywordPills(module: ScriptModule): string[] {
  return module.options.filter((option) => option.selected).flatMap((option) => [...option.keywords]);
}

/** "Avançar" is enabled when no draft is empty; blanks count as written. */
export function everyDraftWritten(list: ModuleList): boolean {
  return list.every((module) => module.sketch.length > 0);
}
