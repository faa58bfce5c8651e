// Installed by the shell at document start in every frame of every web view, before the page's
// own scripts. The shell calls this function with what it knows of the window.
(function (init) {
  'use strict';
  window.__QUILLORY_INTERNALS__ = {
    windowLabel: init.windowLabel,
  };
})
