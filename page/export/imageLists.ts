import type { ScriptModule } from '../model/types';

/** Label of the image line under each draft on the review screen. */
export const IMAGE_LINE_LABEL = 'sugestão de imagem:';

function imagesPerOption(module: ScriptModule): string[][] {
  // Every option counts, ticked or not; an option without images gives nothing.
  return module.options.map((option) => [...(option.images ?? [])]).filter((images) => images.length > 0);
}

/**
 * The review screen's image line of one module: the label, a blank, and the images of all its
 * options in order joined with ", ". A module without images gives the label and the blank alone.
 */
export function moduleImageLine(module: ScriptModule): string {
  return `${IMAGE_LINE_LABEL} ${imagesPerOption(module).flat().join(', ')}`;
}

/**
 * The Word document's image list of one module: each option's images joined with ",", the
 * options without images dropped, the rest joined with "," (a comma alone, no blank).
 */
export function documentImageList(module: ScriptModule): string {
  return imagesPerOption(module)
    .map((images) => images.join(','))
    .join(',');
}
