// Installed by the shell at document start in every frame of every web view, before the page's
// own scripts. The shell calls this function with what it knows of the window.
//
// It gives the page:
//   window.__QUILLORY_INTERNALS__ = { windowLabel, invoke(module, message), ... }
// and, on its own, the drag region, the edge-resizing reports, link opening, and stand-ins for
// the page's notification, alert and confirm facilities.
//
// Only the top document reaches the bridge: its requests go to the relay (bridge_relay.js),
// which runs in a script world that nothing in the page can enter. A frame's requests go to a
// handler that refuses every one of them.
(function (init) {
  'use strict';

  var DRAG_REGION = 'data-quillory-drag-region';
  var handlers = (window.webkit && window.webkit.messageHandlers) || {};
  var frameBridge = handlers['quillory-frame']; // a frame's requests: always refused
  var pointer = handlers['quillory-pointer']; // edge resizing; no answer, never the bridge's
  var isTopFrame = window === window.top;
  function ignore() {}

  function errorText(error) {
    if (typeof error === 'string') return error;
    if (error && typeof error.message === 'string') return error.message;
    return String(error);
  }

  // The host answers {"ok": result} or {"error": text}.
  function settleWith(resolve, reject) {
    return function (answer) {
      if (answer && typeof answer === 'object' && 'error' in answer) reject(answer.error);
      else resolve(answer && typeof answer === 'object' ? answer.ok : answer);
    };
  }

  // ---- The way to the relay (top document) -------------------------------------------------

  var pending = new Map(); // request id -> how to settle it
  var nextRequest = 1;
  var relayReady = false;
  var queued = []; // requests made before the relay said it is there

  function toRelay(request) {
    if (!relayReady) {
      queued.push(request);
      return;
    }
    document.dispatchEvent(new CustomEvent('quillory:bridge-request', { detail: JSON.stringify(request) }));
  }

  if (isTopFrame) {
    document.addEventListener('quillory:bridge-answer', function (event) {
      var answer;
      try {
        answer = JSON.parse(event.detail);
      } catch (error) {
        return;
      }
      var settle = answer && pending.get(answer.id);
      if (!settle) return;
      pending.delete(answer.id);
      settle(answer.answer);
    });
    document.addEventListener('quillory:bridge-ready', function () {
      if (relayReady) return;
      relayReady = true;
      queued.splice(0).forEach(toRelay);
    });
    document.dispatchEvent(new CustomEvent('quillory:bridge-hello'));
  }

  // The page-load notice, as the host reads it: it gets no answer.
  function isNotice(module, text) {
    if (module !== null) return false;
    try {
      var message = JSON.parse(text);
      return !!message && typeof message === 'object' && !Array.isArray(message) && message.cmd === '__initialized';
    } catch (error) {
      return false;
    }
  }

  // One request to the host. The two reply slots are the promise's resolve and reject: the host
  // answers every request exactly once, later, with a JSON result or an error text; the
  // page-load notice alone is never answered, so its promise never settles. The message
  // travels as JSON text, so the host decodes exactly what the page sent.
  function invoke(module, message) {
    return new Promise(function (resolve, reject) {
      var text;
      try {
        text = JSON.stringify(message === undefined ? null : message);
      } catch (error) {
        reject(errorText(error));
        return;
      }
      var name = module == null ? null : String(module);
      if (!isTopFrame) {
        if (!frameBridge) {
          reject('the host bridge is not available');
          return;
        }
        frameBridge
          .postMessage({ module: name, message: text, url: String(window.location.href) })
          .then(settleWith(resolve, reject), function (error) {
            reject(errorText(error));
          });
        return;
      }
      if (isNotice(name, text)) {
        toRelay({ id: 0, module: null, message: text });
        return;
      }
      var id = nextRequest++;
      pending.set(id, settleWith(resolve, reject));
      toRelay({ id: id, module: name, message: text });
    });
  }

  // Page callbacks that the host calls, by id (the Event module's listeners).
  var callbacks = new Map();
  var nextCallback = 1;

  window.__QUILLORY_INTERNALS__ = {
    windowLabel: init.windowLabel,
    invoke: invoke,
    registerCallback: function (callback) {
      var id = nextCallback++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback: function (id) {
      callbacks.delete(id);
    },
    runCallback: function (id, data) {
      var callback = callbacks.get(id);
      if (typeof callback === 'function') callback(data);
    },
  };

  function windowOperation(type) {
    invoke('Window', { cmd: 'manage', data: { cmd: { type: type } } }).catch(ignore);
  }

  // ---- Page load -------------------------------------------------------------------------------

  // The page-load notice, once per load of the window's page; it is not answered.
  if (isTopFrame) invoke(null, { cmd: '__initialized', url: window.location.href }).catch(ignore);

  // ---- Drag region -----------------------------------------------------------------------------

  // A primary press on an element that itself carries the marker moves the window, and the
  // second press of a double press toggles maximise. The listener is the first one on the window
  // for the capture phase, so a press it takes reaches no other listener, the edge resizing's
  // below among them.
  window.addEventListener(
    'mousedown',
    function (event) {
      var target = /** @type {Element | null} */ (event.target);
      if (event.button !== 0 || !target || typeof target.hasAttribute !== 'function') return;
      if (!target.hasAttribute(DRAG_REGION)) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      windowOperation(event.detail === 2 ? '__toggleMaximize' : 'startDragging');
    },
    true,
  );

  // ---- Edge resizing ---------------------------------------------------------------------------

  // Every pointer move, and every press made with the primary button alone down, go to the host,
  // which reads the pointer itself and shows a resize pointer or starts a resize at the edges.
  if (pointer) {
    window.addEventListener(
      'mousemove',
      function () {
        pointer.postMessage('move');
      },
      true,
    );
    window.addEventListener(
      'mousedown',
      function (event) {
        if (event.buttons === 1) pointer.postMessage('press');
      },
      true,
    );
  }

  // ---- Links -----------------------------------------------------------------------------------

  var OPENED_BY_HOST = ['http://', 'https://', 'mailto:', 'tel:'];

  function opensInNewWindow(link) {
    var target = link.getAttribute('target');
    if (target) return target === '_blank';
    var base = document.head && document.head.querySelector('base');
    return !!base && base.getAttribute('target') === '_blank';
  }

  // A click on a link that would open a new window with an outside address: the host opens the
  // address with the system's handler instead, and the web view stays where it is.
  function onClick(event) {
    for (var node = event.target; node; node = node.parentElement) {
      if (node.nodeType !== 1) continue;
      if (node.localName !== 'a' && node.localName !== 'area') continue;
      var href = node.href;
      if (typeof href !== 'string' || href === '') return;
      var outside = OPENED_BY_HOST.some(function (prefix) {
        return href.indexOf(prefix) === 0;
      });
      if (!outside || !opensInNewWindow(node)) return;
      invoke('Shell', { cmd: 'open', path: href, with: null }).catch(ignore);
      event.preventDefault();
      return;
    }
  }

  function listenForLinks() {
    if (document.body) document.body.addEventListener('click', onClick);
  }
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', listenForLinks, { once: true });
  } else {
    listenForLinks();
  }

  // ---- Notifications ---------------------------------------------------------------------------

  // Permission comes from the host, asked once per load; until the answer comes it is "default".
  var permission = 'default';

  function Notification(title, options) {
    if (!(this instanceof Notification)) throw new TypeError("Constructor Notification requires 'new'");
    this.title = String(title);
    this.body = options && options.body != null ? String(options.body) : '';
    invoke('Notification', {
      cmd: 'notification',
      options: { title: this.title, body: this.body },
    }).catch(ignore);
  }
  Object.defineProperty(Notification, 'permission', {
    enumerable: true,
    get: function () {
      return permission;
    },
  });
  Notification.requestPermission = function (callback) {
    return invoke('Notification', { cmd: 'requestNotificationPermission' }).then(function (answer) {
      permission = answer;
      if (typeof callback === 'function') callback(answer);
      return answer;
    });
  };
  Object.defineProperty(window, 'Notification', {
    value: Notification,
    writable: true,
    configurable: true,
  });
  invoke('Notification', { cmd: 'isNotificationPermissionGranted' }).then(function (granted) {
    permission = granted ? 'granted' : 'denied';
  }, ignore);

  // ---- Alert and confirm -----------------------------------------------------------------------

  // Both become requests to a dialog module, which the host does not have. An alert shows
  // nothing. A confirmation cannot wait for the host's answer (the page expects it at once), so
  // it answers false, as a declined one would, and the host refuses the request.
  function messageText(message) {
    return message === undefined ? '' : String(message);
  }
  window.alert = function (message) {
    invoke('Dialog', { cmd: 'message', message: messageText(message) }).catch(ignore);
  };
  window.confirm = function (message) {
    invoke('Dialog', { cmd: 'confirm', message: messageText(message) }).catch(ignore);
    return false;
  };
});
