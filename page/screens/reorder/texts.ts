// The header and tip texts of the ordering screen, exactly as it shows them.
import type { FrameTexts } from '../../shell';

export const reorderTexts = {
  backTo: '/leads',
  title: 'Reordernar',
  subtitle: 'Altere a ordem cronológica do roteiro de acordo com sua necessidade.',
  tip: 'Poderá ser feito o reordenamento arrastando o módulo para o local que deseja. Automaticamente as sugestões de imagem do mesmo campo irão juntas para acompanhar as mudanças.',
} as const satisfies FrameTexts;

/** What the screen says when its writes were refused and the storage was left as it was. */
export const storageRefusedText =
  'Não foi possível guardar a ordem do roteiro: os rascunhos não cabem no armazenamento do aplicativo. Nada foi perdido. Volte ao editor em “voltar”, encurte os rascunhos e avance de novo.';
