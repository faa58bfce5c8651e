// Installed by the shell at document start in the top frame of every web view only, in a script
// world of its own (kBridgeWorld). Only this script runs in that world, and only that world holds
// the bridge's message handlers, so nothing in a frame can post to them, and a page script can
// reach them only through the page script (page_script.js) of the top document, which talks to
// this relay with events on the document (a frame of another origin cannot reach that document).
//
//   page script -> relay   "quillory:bridge-request"  detail: JSON {id, module, message}
//   relay -> page script   "quillory:bridge-answer"   detail: JSON {id, answer}
//                          answer: {"ok": result} or {"error": text}, as the host gave it
//   either way             "quillory:bridge-hello" / "quillory:bridge-ready": the two scripts
//                          may start in either order; each says it is there.
(function () {
  'use strict';

  var handlers = (window.webkit && window.webkit.messageHandlers) || {};
  var bridge = handlers.quillory; // answers each request once
  var notices = handlers['quillory-notice']; // the page-load notice: no answer at all

  function errorText(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  function answer(id, value) {
    document.dispatchEvent(
      new CustomEvent('quillory:bridge-answer', { detail: JSON.stringify({ id: id, answer: value }) }),
    );
  }

  // What the host reads as the page-load notice: no module, an object whose "cmd" is
  // "__initialized".
  function isNotice(module, text) {
    if (module !== null) return false;
    try {
      var message = JSON.parse(text);
      return !!message && typeof message === 'object' && !Array.isArray(message) && message.cmd === '__initialized';
    } catch (error) {
      return false;
    }
  }

  document.addEventListener('quillory:bridge-request', function (event) {
    var request;
    try {
      request = JSON.parse(event.detail);
    } catch (error) {
      return;
    }
    if (!request || typeof request !== 'object' || typeof request.message !== 'string') return;
    var module = typeof request.module === 'string' ? request.module : null;
    if (isNotice(module, request.message)) {
      if (notices) notices.postMessage({ module: null, message: request.message });
      return;
    }
    var id = request.id;
    if (!bridge) {
      answer(id, { error: 'the host bridge is not available' });
      return;
    }
    bridge.postMessage({ module: module, message: request.message }).then(
      function (value) {
        answer(id, value);
      },
      function (error) {
        answer(id, { error: errorText(error) });
      },
    );
  });

  function ready() {
    document.dispatchEvent(new CustomEvent('quillory:bridge-ready'));
  }
  document.addEventListener('quillory:bridge-hello', ready);
  ready();
})();
