// Header and tip texts of the three workflow screens, exactly as the screens show them.

export const leadsTexts = {
  backTo: '/',
  title: 'Leads',
  subtitle:
    'O usuário escreve o rascunho de sua divulgação. Cada campo está separado por cores e com comandos para auxiliar o usuário a escrever',
  tip: 'Escreva o rascunho conforme o que foi selecionado em cada módulo. As palavras-chave servem como auxílio na produção textual',
} as const;

export const reorderTexts = {
  backTo: '/leads',
  title: 'Reordernar',
  subtitle: 'Altere a ordem cronológica do roteiro de acordo com sua necessidade.',
  tip: 'Poderá ser feito o reordenamento arrastando o módulo para o local que deseja. Automaticamente as sugestões de imagem do mesmo campo irão juntas para acompanhar as mudanças.',
} as const;

export const scriptTexts = {
  backTo: '/reorder',
  title: 'Script',
  subtitle: 'Revise a ordem do roteiro e visualizar como ficará o documento final.',
  tip: 'No botão “Gerar word” o programa irá gerar um documento no FORMATO WORD para imprimir e editar o material para a locução e ajudar na gravação do vídeo.',
} as const;
