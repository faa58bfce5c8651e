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

/** Where a workflow frame's rows go: the classes of its section, its main and its button row. */
interface FrameLayout {
  section: string;
  main: string;
  /** Without it the frame has no button row. */
  buttonRow?: string;
}

/** What every workflow screen gives its frame. */
interface WorkflowFrameProps {
  texts: FrameTexts;
  children?: ReactNode;
}

/** The rows of a workflow screen: `dialog`, header, tip, main, the button row and the footer. */
function WorkflowFrame({
  layout,
  texts,
  children,
  buttons,
  dialog,
}: WorkflowFrameProps & { layout: FrameLayout; buttons?: ReactNode; dialog?: ReactNode }) {
  return (
    <section className={layout.section}>
      {dialog}
      <FrameHeading texts={texts} />
      <main className={layout.main}>{children}</main>
      {layout.buttonRow && <div className={layout.buttonRow}>{buttons}</div>}
      <PageFooter />
    </section>
  );
}

const leadsLayout: FrameLayout = {
  section: 'size-full bg-slate-50 grid grid-rows-[max-content_max-content_1fr_max-content_max-content] overflow-hidden',
  main: 'p-5 flex flex-col gap-1 overflow-auto',
  buttonRow: 'flex justify-end px-5 py-3 bg-slate-50 w-full select-none',
};

/** "/leads": header, tip, main (scrolls both ways), button row, footer; the section clips. */
export function LeadsFrame({ texts, children, buttons }: WorkflowFrameProps & { buttons?: ReactNode }) {
  return (
    <WorkflowFrame layout={leadsLayout} texts={texts} buttons={buttons}>
      {children}
    </WorkflowFrame>
  );
}

const reorderLayout: FrameLayout = {
  section: 'size-full bg-slate-50 grid grid-rows-[auto_auto_1fr_auto]',
  main: 'p-5 overflow-y-auto grid gap-5',
  buttonRow: 'flex justify-end px-8 py-3',
};

/** "/reorder": header, tip, main (scrolls vertically), button row, footer (in an added row). */
export function ReorderFrame({ texts, children, buttons }: WorkflowFrameProps & { buttons?: ReactNode }) {
  return (
    <WorkflowFrame layout={reorderLayout} texts={texts} buttons={buttons}>
      {children}
    </WorkflowFrame>
  );
}

const scriptLayout: FrameLayout = {
  section: 'size-full bg-slate-50 grid grid-rows-[auto_auto_1fr_auto]',
  main: 'p-5 grid grid-rows-[max-content_max-content] gap-5 overflow-y-auto',
};

/**
 * "/script": header, tip, main (scrolls vertically; its two rows are the review card and the
 * button row), footer. `dialog` stands before the header and draws itself at the end of the body.
 */
export function ScriptFrame({ texts, children, dialog }: WorkflowFrameProps & { dialog?: ReactNode }) {
  return (
    <WorkflowFrame layout={scriptLayout} texts={texts} dialog={dialog}>
      {children}
    </WorkflowFrame>
  );
}
