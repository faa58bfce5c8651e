// Scripts run inside the page (WebKitGTK through WebDriver, Chromium through playwright): they
// record in the page's own clock, as wall-clock milliseconds (performance.timeOrigin + …), so the
// times can be set beside what the benchmark sees outside (a file in the Downloads folder).

/**
 * The export probe: for every press on "Gerar word" (or on the floor's button) it records the
 * press, the moment the dialog is in the document, and the end of the frame that first shows it.
 * Also adds the floor: a plain button that hands a blob of `window.__benchFloorSize` bytes to the
 * download through a detached anchor and then shows a plain box, the least an export can do.
 */
export const exportProbe = `
if (!window.__bench) {
  const now = () => performance.timeOrigin + performance.now();
  const runs = [];
  let current = null;
  window.__bench = { runs };
  document.addEventListener('click', (e) => {
    const b = e.target instanceof Element && e.target.closest('button');
    if (!b || (b.textContent.trim() !== 'Gerar word' && !b.dataset.benchFloor)) return;
    // The event's own time stamp: the press as the engine took it in.
    const stamp = e.timeStamp > 0 && e.timeStamp <= performance.now() ? performance.timeOrigin + e.timeStamp : now();
    current = { kind: b.dataset.benchFloor ? 'floor' : 'export', click: stamp };
    runs.push(current);
  }, true);
  new MutationObserver(() => {
    const c = current;
    if (!c || c.dialog || !document.querySelector('[role=alertdialog], [data-bench-dialog]')) return;
    c.dialog = now();
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => (c.painted = now());
      channel.port2.postMessage(null);
    });
  }).observe(document.body, { childList: true, subtree: true });

  const floor = document.createElement('button');
  floor.dataset.benchFloor = '1';
  floor.textContent = 'floor';
  floor.style.cssText = 'position:fixed;left:0;top:0;z-index:99999;width:60px;height:30px';
  floor.addEventListener('click', () => {
    const bytes = new Uint8Array(window.__benchFloorSize || 20000);
    for (let i = 0; i < bytes.length; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'floor.docx';
    a.rel = 'noopener';
    a.click();
    setTimeout(() => URL.revokeObjectURL(url), 40000);
    const box = document.createElement('div');
    box.dataset.benchDialog = '1';
    box.textContent = 'Seu roteiro foi gerado com sucesso!';
    box.style.cssText = 'position:fixed;left:40%;top:40%;z-index:99999;background:#fff;padding:24px;border:1px solid #000';
    document.body.append(box);
  });
  document.body.append(floor);
}`;

/** Closes what the last press opened: the dialog through "Cancelar", or the floor's box. */
export const closeDialog = `
document.querySelectorAll('[data-bench-dialog]').forEach((e) => e.remove());
const cancel = [...document.querySelectorAll('[role=alertdialog] button')].find((b) => b.textContent.trim() === 'Cancelar');
if (cancel) cancel.click();`;

export const dialogGone = `return !document.querySelector('[role=alertdialog], [data-bench-dialog]')`;

/**
 * The keystroke probe (as bench/page/keystroke.mjs): from the keydown's own time stamp to the
 * input handled (after the page's own listeners) and to the end of the next frame, tagged with
 * `window.__benchMode`.
 */
export const keystrokeProbe = `
if (!window.__keystrokes) {
  const samples = [];
  let start = 0;
  window.addEventListener('keydown', (e) => (start = e.timeStamp > 0 && e.timeStamp <= performance.now() ? e.timeStamp : performance.now()), true);
  window.addEventListener('input', () => {
    const handled = performance.now();
    const mode = window.__benchMode;
    requestAnimationFrame(() => {
      const frame = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const painted = performance.now();
        samples.push({ mode, handled: handled - start, painted: painted - start, work: handled - start + (painted - frame) });
      };
      channel.port2.postMessage(null);
    });
  });
  window.__keystrokes = samples;
}`;

/**
 * The keystroke floor: seven plain textareas with the editor's classes, size and text, in a
 * container of their own beside the page's root (hidden until asked for).
 */
export const buildTextareaFloor = `
const editor = [...document.querySelectorAll('main textarea')];
const floor = document.createElement('div');
floor.id = 'bench-floor';
floor.style.cssText = 'display:none;padding:20px';
for (const box of editor) {
  const plain = document.createElement('textarea');
  plain.className = box.className;
  plain.rows = box.rows;
  const r = box.getBoundingClientRect();
  // Plain: the editor's containment is left out.
  plain.style.cssText = 'width:' + r.width + 'px;height:' + r.height + 'px;margin-bottom:40px;contain:none';
  plain.value = box.value;
  floor.append(plain);
}
document.body.append(floor);`;

/** Shows the editor or the floor (`arguments[0]`), focuses the fourth box, caret at the end. */
export const switchMode = `
const mode = arguments[0];
const root = document.getElementById('root');
const floor = document.getElementById('bench-floor');
root.style.display = mode === 'floor' ? 'none' : '';
floor.style.display = mode === 'floor' ? '' : 'none';
window.__benchMode = mode;
const box = (mode === 'floor' ? floor : root).querySelectorAll('textarea')[3];
box.scrollIntoView({ block: 'center' });
box.focus();
box.setSelectionRange(box.value.length, box.value.length);`;

/** Sets the drafts of the open editor's boxes as typed text would (React sees an input event). */
export const setDrafts = `
const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
[...document.querySelectorAll('main textarea')].forEach((box, i) => {
  setter.call(box, arguments[0][i]);
  box.dispatchEvent(new Event('input', { bubbles: true }));
});`;

/**
 * Stores `arguments[0]` as the board's order and goes to the review within the page, as the
 * board's "Avançar" does (a reload would start afresh).
 */
export const openReview = `
history.pushState(null, '', '/');
dispatchEvent(new PopStateEvent('popstate'));
localStorage.setItem('finalOrder', arguments[0]);
history.pushState(null, '', '/script');
dispatchEvent(new PopStateEvent('popstate'));`;
