import { Lightbulb } from '../widgets';

/** The light-blue tip box; it shakes once each time it enters the document. */
export function TipBanner({ text }: { text: string }) {
  return (
    <div className="p-4 bg-blue-200 ring-1 m-4 text-sm rounded flex items-center gap-2 text-blue-700 animate-shake">
      <Lightbulb className="text-blue-700" />
      <p>{text}</p>
    </div>
  );
}
