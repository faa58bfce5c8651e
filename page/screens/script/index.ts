export { ScriptPage } from './ScriptPage';
