import type { ModuleList, ModuleOption, ScriptModule } from './types';

// The stored text form of a module list: one JSON array with no white space, every object's keys in
// the record order. Each object is rebuilt key by key before it is written, so the text keeps that
// order even when a screen assembled a record with its keys in another order. A module without
// audio directions is written without an `audios` key.

function storedOption(option: ModuleOption): ModuleOption {
  return {
    selected: option.selected,
    title: option.title,
    keywords: [...option.keywords],
    images: [...option.images],
  };
}

function storedModule(module: ScriptModule): ScriptModule {
  const stored: ScriptModule = {
    type: module.type,
    bg_color: module.bg_color,
    text_color: module.text_color,
    title: module.title,
    sketch: module.sketch,
    options: module.options.map(storedOption),
  };
  if (module.audios !== undefined) stored.audios = [...module.audios];
  return stored;
}

/** The JSON text of a module list, as kept under "leadsData" and "finalOrder". */
export function moduleListToJson(list: ModuleList): string {
  return JSON.stringify(list.map(storedModule));
}

const moduleTypes: readonly string[] = ['introducao', 'desenvolvimento', 'conclusao'];

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isTextList(value: unknown): value is string[] {
  return Array.isArray(value) && value.every((entry) => typeof entry === 'string');
}

function isOption(value: unknown): value is ModuleOption {
  return (
    isRecord(value) &&
    typeof value.selected === 'boolean' &&
    typeof value.title === 'string' &&
    isTextList(value.keywords) &&
    isTextList(value.images)
  );
}

function isModule(value: unknown): value is ScriptModule {
  return (
    isRecord(value) &&
    typeof value.type === 'string' &&
    moduleTypes.includes(value.type) &&
    typeof value.bg_color === 'string' &&
    typeof value.text_color === 'string' &&
    typeof value.title === 'string' &&
    typeof value.sketch === 'string' &&
    Array.isArray(value.options) &&
    value.options.every(isOption) &&
    (!('audios' in value) || isTextList(value.audios))
  );
}

/**
 * The module list held in a stored text, or undefined when there is no text or it is not a JSON
 * array of module records. The records come back with their keys in the order of the text.
 */
export function moduleListFromJson(text: string | null | undefined): ModuleList | undefined {
  if (typeof text !== 'string') return undefined;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return undefined;
  }
  return Array.isArray(value) && value.every(isModule) ? value : undefined;
}
