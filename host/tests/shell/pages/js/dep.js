export const dep = 'static import';
