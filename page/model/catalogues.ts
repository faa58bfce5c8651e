import {
  cursoCatalogue,
  editalCatalogue,
  eventoCientificoCatalogue,
  eventoCulturalEsportivoCatalogue,
  noticiasCatalogue,
  processoSeletivoCatalogue,
} from './catalogueData';
import { deepFreeze } from './freeze';
import { pieceKinds } from './kinds';
import type { ModuleCatalogue } from './types';

/**
 * The six catalogues, in the order of `pieceKinds`. They are frozen all the way down: a screen takes a
 * catalogue as the start of its own list and makes new records for every change.
 */
export const kindCatalogues: readonly ModuleCatalogue[] = deepFreeze([
  cursoCatalogue,
  editalCatalogue,
  processoSeletivoCatalogue,
  eventoCientificoCatalogue,
  eventoCulturalEsportivoCatalogue,
  noticiasCatalogue,
]);

/**
 * The catalogue of the kind stored under "selectedItem", or undefined when nothing is stored or the
 * text is not one of the kind values. The comparison is exact: no trimming, no case folding, and no
 * default catalogue.
 */
export function catalogueForKind(value: string | null | undefined): ModuleCatalogue | undefined {
  if (typeof value !== 'string') return undefined;
  const index = (pieceKinds as readonly string[]).indexOf(value);
  return index < 0 ? undefined : kindCatalogues[index];
}
