// The kit every screen uses: widgets, screen frames, the bridge to the host, storage, host events
// and the title bar. From outside the kit, import it through this file.
export * from './widgets';
export * from './frames';
export { hostInternals, invoke, manageWindow, type QuilloryInternals, type WindowOperation } from './bridge';
export { hostEventsAvailable, listenHostEvent, type StopListening } from './hostEvents';
export {
  clearStorage,
  readStored,
  removeStored,
  storageKeys,
  storeStep,
  writeStored,
  type StorageKey,
} from './storage';
export { currentWindow, type WindowHandle } from './windowHandle';
export { bindTitleBarButtons } from './titlebar/bindTitleBarButtons';
export { mergeClassNames, type ClassNamePart } from './mergeClassNames';
