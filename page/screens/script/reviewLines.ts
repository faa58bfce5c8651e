import { moduleImages } from '../../export';
import type { ScriptModule } from '../../model';
import { IMAGE_LINE_LABEL } from './texts';

/**
 * The review's image line of one module: the label, a blank, and the images of all its options
 * in order joined with ", ". A module without images gives the label and the blank alone.
 */
export function moduleImageLine(module: ScriptModule): string {
  return `${IMAGE_LINE_LABEL} ${moduleImages(module).join(', ')}`;
}
