import { dep } from './dep.js';

window.__ready = (async () => {
  const lazy = await import('./lazy.js');
  const response = await fetch('/js/dep.js');
  return JSON.stringify({
    dep,
    lazy: lazy.lazy,
    contentType: response.headers.get('Content-Type'),
    allowOrigin: response.headers.get('Access-Control-Allow-Origin'),
    origin: location.origin,
    secure: window.isSecureContext,
  });
})();
