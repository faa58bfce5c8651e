import { ScriptFrame } from '../shell/chrome';

/** "/script": the script review. */
export function ScriptPage() {
  return <ScriptFrame />;
}
