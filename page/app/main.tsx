import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../shell/theme/theme.css';
import { bindTitleBarButtons, currentWindow } from '../shell';
import { AppRoot } from './AppRoot';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);

bindTitleBarButtons(currentWindow());
