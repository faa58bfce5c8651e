import type { ReactNode } from 'react';
import { HomeHeader } from './HomeHeader';
import { PageFooter } from './PageFooter';
import { PageHeader } from './PageHeader';
import { TipBanner } from './TipBanner';

// The frame of each screen: a full-size section of rows with its header, tip box and footer.
// `children` goes into the screen's main area; the workflow screens give their header and tip texts.

/** A workflow screen's header and tip texts. */
export interface FrameTexts {
  /** The route the "voltar" link leads to. */
  backTo: string;
  title: string;
  subtitle: string;
  tip: string;
}

function FrameHeading({ texts }: { texts: FrameTexts }) {
  return (
    <>
      <PageHeader backTo={texts.backTo} title={texts.title} subtitle={texts.subtitle} />
      <TipBanner text={texts.tip} />
    </>
  );
}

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
export function LeadsFrame({
  texts,
  children,
  buttons,
}: {
  texts: FrameTexts;
  children?: ReactNode;
  buttons?: ReactNode;
}) {
  return (
    <section className="size-full bg-slate-50 grid grid-rows-[max-content_max-content_1fr_max-content_max-content] overflow-hidden">
      <FrameHeading texts={texts} />
      <main className="p-5 flex flex-col gap-1 overflow-auto">{children}</main>
      <div className="flex justify-end px-5 py-3 bg-slate-50 w-full select-none">{buttons}</div>
      <PageFooter />
    </section>
  );
}

/** "/reorder": header, tip, main (scrolls vertically), button row, footer (in an added row). */
export function ReorderFrame({
  texts,
  children,
  buttons,
}: {
  texts: FrameTexts;
  children?: ReactNode;
  buttons?: ReactNode;
}) {
  return (
    <section className="size-full bg-slate-50 grid grid-rows-[auto_auto_1fr_auto]">
      <FrameHeading texts={texts} />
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
export function ScriptFrame({
  texts,
  children,
  dialog,
}: {
  texts: FrameTexts;
  children?: ReactNode;
  dialog?: ReactNode;
}) {
  return (
    <section className="size-full bg-slate-50 grid grid-rows-[auto_auto_1fr_auto]">
      {dialog}
      <FrameHeading texts={texts} />
      <main className="p-5 grid grid-rows-[max-content_max-content] gap-5 overflow-y-auto">{children}</main>
      <PageFooter />
    </section>
  );
}
