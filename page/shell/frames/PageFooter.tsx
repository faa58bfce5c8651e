import { version } from '../../../package.json';

export function PageFooter() {
  return (
    <footer className="p-3 bg-neutral-200 text-[11px] text-[#6b6b6b] flex justify-end">
      <p>Quillory {version} · Orvalis</p>
    </footer>
  );
}
