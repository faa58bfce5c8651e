export { ReorderPage } from './ReorderPage';
export { loadDragBoard } from './loadDragBoard';
