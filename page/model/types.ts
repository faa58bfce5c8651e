// The records every screen works on. Field order is the key order of the stored JSON text.

export type { PieceKind } from './kinds';

/** The script part a module belongs to; it decides the module's column on the ordering board. */
export type ModuleType = 'introducao' | 'desenvolvimento' | 'conclusao';

/** One answer a module offers. */
export interface ModuleOption {
  selected: boolean;
  title: string;
  keywords: readonly string[];
  images: readonly string[];
}

/** One module of a script: a question, its options and the user's draft. */
export interface ScriptModule {
  type: ModuleType;
  bg_color: string;
  text_color: string;
  title: string;
  sketch: string;
  options: readonly ModuleOption[];
  /** Present on catalogue slots 0, 2 and 4 only: the narration and the soundtrack direction. */
  audios?: readonly string[];
}

/** An ordered list of modules; every change makes a new list. */
export type ModuleList = readonly ScriptModule[];

/** The constant list of the seven modules of one kind. */
export type ModuleCatalogue = ModuleList;
