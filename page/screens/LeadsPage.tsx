import { LeadsFrame } from '../shell/chrome';

/** "/leads": the module editor. */
export function LeadsPage() {
  return <LeadsFrame />;
}
