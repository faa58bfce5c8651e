// The header and tip texts of the review screen, exactly as it shows them.
import type { FrameTexts } from '../../shell';

export const scriptTexts = {
  backTo: '/reorder',
  title: 'Script',
  subtitle: 'Revise a ordem do roteiro e visualizar como ficará o documento final.',
  tip: 'No botão “Gerar word” o programa irá gerar um documento no FORMATO WORD para imprimir e editar o material para a locução e ajudar na gravação do vídeo.',
} as const satisfies FrameTexts;

/** Label of the image line under each draft of the review. */
export const IMAGE_LINE_LABEL = 'sugestão de imagem:';

/** The review's closing line, under the last draft. */
export const AUDIO_LINE = 'Sugestão de áudio: Locução do apresentador em destaque, Trilha sonora animada e sutil';
