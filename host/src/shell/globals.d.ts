// What the shell's scripts (page_script.js, bridge_relay.js) find in the page, for their type checks.
interface Window {
  /** WebKitGTK's script message handlers, one per name the shell registers; a handler that answers gives a promise. */
  webkit?: { messageHandlers: Record<string, { postMessage(message: unknown): Promise<unknown> }> };
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- its shape is the page's to type
  __QUILLORY_INTERNALS__?: any;
}

// The two scripts talk with events on the top document whose detail is JSON text.
interface DocumentEventMap {
  'quillory:bridge-request': CustomEvent<string>;
  'quillory:bridge-answer': CustomEvent<string>;
}
