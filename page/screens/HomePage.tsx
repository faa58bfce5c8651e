import { HomeFrame } from '../shell/chrome';

/** "/": the kind choice. */
export function HomePage() {
  return <HomeFrame />;
}
