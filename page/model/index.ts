export type { ModuleCatalogue, ModuleList, ModuleOption, ModuleType, PieceKind, ScriptModule } from './types';
export { kindLabels, pieceKinds } from './kinds';
export { catalogueForKind, kindCatalogues } from './catalogues';
export { moduleListFromJson, moduleListToJson } from './json';
