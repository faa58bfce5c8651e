import { ReorderFrame } from '../shell/chrome';

/** "/reorder": the ordering board. */
export function ReorderPage() {
  return <ReorderFrame />;
}
