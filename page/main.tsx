import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './shell/theme/theme.css';
import { AppRoot } from './shell/AppRoot';
import { bindTitleBarButtons } from './shell/titlebar/bindTitleBarButtons';
import { currentWindow } from './shell/windowHandle';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <AppRoot />
  </StrictMode>,
);

bindTitleBarButtons(currentWindow());
