import type { ScriptModule } from '../model';

function imagesPerOption(module: ScriptModule): string[][] {
  // Every option counts, ticked or not; an option without images gives nothing.
  return module.options.map((option) => [...(option.images ?? [])]).filter((images) => images.length > 0);
}

/** The images of all the options of one module, in order, shared texts as often as they occur. */
export function moduleImages(module: ScriptModule): string[] {
  return imagesPerOption(module).flat();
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
