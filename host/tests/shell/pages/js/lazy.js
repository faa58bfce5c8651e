export const lazy = 'dynamic import';
