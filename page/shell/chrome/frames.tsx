import type { ReactNode } from 'react';
import { HomeHeader } from './HomeHeader';
import { PageFooter } from './PageFooter';
import { PageHeader } from './PageHeader';
import { TipBanner } from './TipBanner';
import { leadsTexts, reorderTexts, scriptTexts } from './texts';

// The frame of each screen: a full-size section of rows with its header, tip box and footer.
// `children` goes into the screen's main area; the rest is fixed per screen.

/** "/": header, main (centred column, does not scroll), footer. */
export function HomeFrame({ children }: { children?: ReactNode }) {
  return (
    <section className="size-full bg-slate-50 grid grid-rows-[auto_1fr_auto]">
      <HomeHeader />
      <main className="p-5 flex flex-col justify-center items-center gap-6">{children}</main>
      <PageFooter />
    </section>
  );
}

/** "/leads": header, tip, main (scrolls both ways), button row, footer; the section clips. */
export function LeadsFrame({ children, buttons }: { children?: ReactNode; buttons?: ReactNode }) {
  return (
    <section className="size-full bg-slate-50 grid grid-rows-[max-content_max-content_1fr_max-content_max-content] overflow-hidden">
      <PageHeader backTo={leadsTexts.backTo} title={leadsTexts.title} subtitle={leadsTexts.subtitle} />
      <TipBanner text={leadsTexts.tip} />
      <main className="p-5 flex flex-col gap-1 overflow-auto">{children}</main>
      <div className="flex justify-end px-5 py-3 bg-slate-50 w-full select-none">{buttons}</div>
      <PageFooter />
    </section>
  );
}

/** "/reorder": header, tip, main (scrolls vertically), button row, footer (in an added row). */
export function ReorderFrame({ children, buttons }: { children?: ReactNode; buttons?: ReactNode }) {
  return (
    <section className="size-full bg-slate-50 grid grid-rows-[auto_auto_1fr_auto]">
      <PageHeader backTo={reorderTexts.backTo} title={reorderTexts.title} subtitle={reorderTexts.subtitle} />
      <TipBanner text={reorderTexts.tip} />
      <main className="p-5 overflow-y-auto grid gap-5">{children}</main>
      <div className="flex justify-end px-8 py-3">{buttons}</div>
      <PageFooter />
    </section>
  );
}

/**
 * "/script": header, tip, main (scrolls vertically; its two rows are the review card and the
 * button row), footer. `dialog` stands before the header and draws itself at the end of the body.
 */
export function ScriptFrame({ children, dialog }: { children?: ReactNode; dialog?: ReactNode }) {
  return (
    <section className="size-full bg-slate-50 grid grid-rows-[auto_auto_1fr_auto]">
      {dialog}
      <PageHeader backTo={scriptTexts.backTo} title={scriptTexts.title} subtitle={scriptTexts.subtitle} />
      <TipBanner text={scriptTexts.tip} />
      <main className="p-5 grid grid-rows-[max-content_max-content] gap-5 overflow-y-auto">{children}</main>
      <PageFooter />
    </section>
  );
}
