export { HomeHeader } from './HomeHeader';
export { PageHeader, type PageHeaderProps } from './PageHeader';
export { TipBanner } from './TipBanner';
export { PageFooter } from './PageFooter';
export { HomeFrame, LeadsFrame, ReorderFrame, ScriptFrame, type FrameTexts } from './frames';
