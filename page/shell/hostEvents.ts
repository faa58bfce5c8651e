// Events the host sends to this page, through the bridge's Event module: the page keeps a
// callback, the host's listener table names it by id, and the host calls it with
// { event, id, payload } for every event of that name for this window.
import { hostInternals, invoke } from './bridge';

/** Stops listening: the host forgets the listener and the page drops its callback. */
export type StopListening = () => void;

/** Whether the page runs inside the host, whose events it can listen to. */
export function hostEventsAvailable(): boolean {
  const internals = hostInternals();
  return typeof internals?.invoke === 'function' && typeof internals.registerCallback === 'function';
}

function payloadOf(data: unknown): unknown {
  return data !== null && typeof data === 'object' && 'payload' in data
    ? (data as { payload: unknown }).payload
    : undefined;
}

/**
 * Listens to the host's event `event` for this page's window. Resolves once the host has
 * registered the listener, so an event sent after that reaches `handler`; rejects when the page
 * runs without the host or the host refuses the listener.
 */
export async function listenHostEvent(event: string, handler: (payload: unknown) => void): Promise<StopListening> {
  const internals = hostInternals();
  if (!internals || !hostEventsAvailable()) throw new Error('host events unavailable');
  const callbackId = internals.registerCallback!((data) => handler(payloadOf(data)));
  let eventId: unknown;
  try {
    eventId = await invoke('Event', {
      cmd: 'listen',
      event,
      windowLabel: internals.windowLabel || null,
      handler: callbackId,
    });
  } catch (error) {
    internals.unregisterCallback?.(callbackId);
    throw error instanceof Error ? error : new Error(String(error));
  }
  let listening = true;
  return () => {
    if (!listening) return;
    listening = false;
    internals.unregisterCallback?.(callbackId);
    invoke('Event', { cmd: 'unlisten', event, eventId }).catch(() => {});
  };
}
