// The header and tip texts of the editor screen, exactly as it shows them.
import type { FrameTexts } from '../../shell';

export const leadsTexts = {
  backTo: '/',
  title: 'Leads',
  subtitle:
    'O usuário escreve o rascunho de sua divulgação. Cada campo está separado por cores e com comandos para auxiliar o usuário a escrever',
  tip: 'Escreva o rascunho conforme o que foi selecionado em cada módulo. As palavras-chave servem como auxílio na produção textual',
} as const satisfies FrameTexts;

/** What the screen says when its writes were refused and the storage was left as it was. */
export const storageRefusedText =
  'Não foi possível guardar o roteiro: os rascunhos não cabem no armazenamento do aplicativo. Nada foi perdido. Encurte os rascunhos e clique em “Avançar” de novo.';
