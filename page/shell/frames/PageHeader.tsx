import { Link } from 'react-router-dom';
import { ChevronLeft } from '../widgets';

export interface PageHeaderProps {
  /** The route the "voltar" link leads to. */
  backTo: string;
  title: string;
  subtitle: string;
}

export function PageHeader({ backTo, title, subtitle }: PageHeaderProps) {
  return (
    <header className="px-5 py-2 bg-[color:var(--tob-tertiary)] flex justify-between items-center">
      <div className="flex gap-4 text-sm text-white items-center">
        <Link to={backTo} className="bg-[color:var(--tob-secondary)] rounded-full p-2 flex items-center gap-1">
          <ChevronLeft />
          voltar
        </Link>
        <h1 className="text-[15px]">{title}</h1>
      </div>
      <p className="text-xs text-white opacity-60">{subtitle}</p>
    </header>
  );
}
