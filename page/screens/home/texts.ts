// The kind choice's own texts, exactly as it shows them.

export const homeHeading = 'Escolha a opção mais adequeada para sua divulgação';

/** What the screen says when its writes were refused and the storage was left as it was. */
export const storageRefusedText =
  'Não foi possível guardar a escolha: o armazenamento do aplicativo recusou a gravação. Tente de novo.';
