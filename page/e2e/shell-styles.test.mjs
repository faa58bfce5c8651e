// The style sheet and the screen frames on the built page in Chromium: computed values that the
// page relies on, the order rules between classes, the breakpoints, the tip box shake and the
// frame layout. Screenshots of the frames go to <build>/page-screenshots.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { suiteSession } from './support/session.mjs';
import { screenshotDir } from './support/screenshots.mjs';
import { withSampleScript } from './support/scripts.mjs';
import { animationsFinished } from './support/waits.mjs';

const vocabulary = JSON.parse(readFileSync(new URL('../shell/theme/vocabulary.json', import.meta.url), 'utf8')).classes;

const session = suiteSession();

/** Puts an element with `classes` (and attributes) into the page and returns its computed style. */
function probe(page, classes, { tag = 'div', attrs = {}, props = [], children = 0 } = {}) {
  return page.evaluate(
    ({ tag, classes, attrs, props, children }) => {
      const el = document.createElement(tag);
      el.className = classes;
      for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
      for (let i = 0; i < children; i++) el.append(document.createElement('div'));
      el.textContent ||= children ? '' : 'x';
      document.getElementById('root').prepend(el);
      const style = getComputedStyle(el);
      const out = Object.fromEntries(props.map((p) => [p, style.getPropertyValue(p)]));
      el.remove();
      return out;
    },
    { tag, classes, attrs, props, children },
  );
}

describe('style sheet', () => {
  it('defines every class of the page vocabulary', async () => {
    const { page } = await session.open('/');
    const missing = await page.evaluate((names) => {
      const selectors = [];
      const walk = (rules) => {
        for (const r of rules) {
          if (r.selectorText) selectors.push(r.selectorText);
          if (r.cssRules) walk(r.cssRules);
        }
      };
      for (const sheet of document.styleSheets) walk(sheet.cssRules);
      const all = selectors.join('\n');
      return names.filter((n) => {
        const escaped = '.' + CSS.escape(n);
        return !all.split(/[\n,]/).some((s) => {
          const i = s.indexOf(escaped);
          return i >= 0 && !/[\w-]/.test(s.charAt(i + escaped.length));
        });
      });
    }, vocabulary);
    assert.deepEqual(missing, []);
  });

  it('declares the theme and the tokens on the root, with one light theme', async () => {
    const { page } = await session.open('/');
    const read = () =>
      page.evaluate(() => {
        const s = getComputedStyle(document.documentElement);
        const v = (n) => s.getPropertyValue(n).trim();
        return {
          tob: [v('--tob-primary'), v('--tob-secondary'), v('--tob-tertiary')],
          primary: v('--primary'),
          radius: v('--radius'),
          body: [getComputedStyle(document.body).backgroundColor, getComputedStyle(document.body).color],
          font: s.fontFamily,
          lineHeight: s.lineHeight,
        };
      });
    const light = await read();
    assert.deepEqual(light.tob, ['#272d5e', '#2f356e', '#343b80']);
    assert.equal(light.primary, '0 0% 9%');
    assert.match(light.radius, /^0?\.5rem$/);
    assert.deepEqual(light.body, ['rgb(255, 255, 255)', 'rgb(10, 10, 10)']);
    assert.match(
      light.font,
      /^ui-sans-serif, system-ui, sans-serif, "Apple Color Emoji", "Segoe UI Emoji", "Segoe UI Symbol", "Noto Color Emoji"$/,
    );
    await page.emulateMedia({ colorScheme: 'dark' });
    assert.deepEqual(await read(), light);
  });

  it('draws the title bar in the primary colour, its buttons 30 px square, hovered in the secondary', async () => {
    const { page } = await session.open('/');
    const bar = await page.$eval('.titlebar', (e) => {
      const s = getComputedStyle(e);
      return [s.height, s.backgroundColor, s.display, s.justifyContent, s.userSelect, s.cursor];
    });
    assert.deepEqual(bar, ['30px', 'rgb(39, 45, 94)', 'flex', 'flex-end', 'none', 'auto']);
    const buttons = await page.$$eval('.titlebar-button', (bs) =>
      bs.map((b) => {
        const r = b.getBoundingClientRect();
        return [r.width, r.height, r.top, getComputedStyle(b).cursor];
      }),
    );
    assert.deepEqual(
      buttons.map((b) => b.slice(0, 3)),
      [
        [30, 30, 0],
        [30, 30, 0],
        [30, 30, 0],
      ],
    );
    assert.ok(buttons.every((b) => b[3] === 'default'));
    const right = await page.$eval('#titlebar-close', (b) => b.getBoundingClientRect().right);
    assert.equal(right, 1280);
    assert.equal(
      await page.$eval('#titlebar-maximize', (b) => getComputedStyle(b).backgroundColor),
      'rgba(0, 0, 0, 0)',
    );
    await page.hover('#titlebar-maximize img');
    assert.equal(
      await page.$eval('#titlebar-maximize', (b) => getComputedStyle(b).backgroundColor),
      'rgb(47, 53, 110)',
    );
    assert.equal(await page.$eval('#titlebar-close', (b) => getComputedStyle(b).backgroundColor), 'rgba(0, 0, 0, 0)');
  });

  it('lets the narrower class win: shorthand before parts, size before line height, state over plain', async () => {
    const { page } = await session.open('/');
    assert.deepEqual(await probe(page, 'px-4 pl-6', { props: ['padding-left', 'padding-right'] }), {
      'padding-left': '24px',
      'padding-right': '16px',
    });
    assert.deepEqual(await probe(page, 'pl-6 px-4', { props: ['padding-left'] }), { 'padding-left': '24px' });
    assert.deepEqual(await probe(page, 'p-6 pt-0', { props: ['padding-top', 'padding-bottom'] }), {
      'padding-top': '0px',
      'padding-bottom': '24px',
    });
    assert.deepEqual(
      await probe(page, 'border border-l-4', {
        props: ['border-left-width', 'border-top-width', 'border-right-width', 'border-top-color', 'border-top-style'],
      }),
      {
        'border-left-width': '4px',
        'border-top-width': '1px',
        'border-right-width': '1px',
        'border-top-color': 'rgb(229, 229, 229)',
        'border-top-style': 'solid',
      },
    );
    // CardTitle
    assert.deepEqual(
      await probe(page, 'text-2xl font-semibold leading-none tracking-tight', {
        tag: 'h3',
        props: ['font-size', 'line-height', 'font-weight', 'letter-spacing'],
      }),
      { 'font-size': '24px', 'line-height': '24px', 'font-weight': '600', 'letter-spacing': '-0.6px' },
    );
    // The checkbox as the module editor gives it bg-white.
    const checkbox =
      'peer h-4 w-4 shrink-0 rounded-sm border border-primary ring-offset-background focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 disabled:cursor-not-allowed disabled:opacity-50 data-[state=checked]:bg-primary data-[state=checked]:text-primary-foreground bg-white';
    const props = ['background-color', 'color', 'border-top-color', 'width', 'border-top-left-radius'];
    assert.deepEqual(await probe(page, checkbox, { tag: 'button', attrs: { 'data-state': 'checked' }, props }), {
      'background-color': 'rgb(23, 23, 23)',
      color: 'rgb(250, 250, 250)',
      'border-top-color': 'rgb(23, 23, 23)',
      width: '16px',
      'border-top-left-radius': '4px',
    });
    assert.equal(
      (await probe(page, checkbox, { tag: 'button', attrs: { 'data-state': 'unchecked' }, props }))['background-color'],
      'rgb(255, 255, 255)',
    );
    // The dialog box: the state-bound animation duration beats duration-200.
    assert.deepEqual(
      await probe(page, 'duration-200 data-[state=open]:animate-in data-[state=open]:fade-in-0', {
        attrs: { 'data-state': 'open' },
        props: ['animation-duration', 'animation-name', 'transition-duration'],
      }),
      { 'animation-duration': '0.15s', 'animation-name': 'enter', 'transition-duration': '0.2s' },
    );
    const ring = (await probe(page, 'ring-1', { props: ['box-shadow'] }))['box-shadow'];
    assert.ok(ring.includes('rgba(59, 130, 246, 0.5) 0px 0px 0px 1px'), ring);
  });

  it('has the option grid in three columns from 1536 px, two below', async () => {
    const { page } = await session.open('/');
    const columns = async (width) => {
      await page.setViewportSize({ width, height: 720 });
      const v = await probe(page, 'grid grid-cols-2 2xl:grid-cols-3', {
        props: ['grid-template-columns'],
        children: 3,
      });
      return v['grid-template-columns'].split(' ').length;
    };
    assert.equal(await columns(1535), 2);
    assert.equal(await columns(1536), 3);
    assert.equal(await columns(1920), 3);
    const footer = async (width) => {
      await page.setViewportSize({ width, height: 720 });
      return probe(page, 'flex flex-col-reverse sm:flex-row sm:rounded-lg', {
        props: ['flex-direction', 'border-top-left-radius'],
      });
    };
    assert.deepEqual(await footer(639), { 'flex-direction': 'column-reverse', 'border-top-left-radius': '0px' });
    assert.deepEqual(await footer(640), { 'flex-direction': 'row', 'border-top-left-radius': '8px' });
  });
});

describe('tip box', () => {
  // Init script: records each tip box the moment it is put into the page, with its animation as
  // it stood then (a shake read later, on a busy machine, may already be over).
  function recordTipBoxes() {
    window.__tipBoxes = [];
    new MutationObserver((records) => {
      for (const record of records) {
        for (const node of record.addedNodes) {
          if (!(node instanceof Element)) continue;
          const boxes = node.matches('.animate-shake') ? [node] : [...node.querySelectorAll('.animate-shake')];
          for (const el of boxes) {
            const animations = el.getAnimations();
            const [a] = /** @type {CSSAnimation[]} */ (animations);
            window.__tipBoxes.push({
              el,
              animation: a,
              seen: {
                path: location.pathname,
                count: animations.length,
                name: a?.animationName,
                state: a?.playState,
                time: a?.currentTime,
                timing: a && a.effect.getComputedTiming(),
              },
            });
          }
        }
      }
    }).observe(document, { childList: true, subtree: true });
  }

  /** Tip box `n` (from 0) of the page's life, as it was when it appeared; waits for it to appear. */
  const appeared = async (page, n) => {
    await page.waitForFunction((n) => window.__tipBoxes.length > n, n);
    return page.evaluate((n) => {
      const { seen } = window.__tipBoxes[n];
      return {
        ...seen,
        timing: seen.timing && {
          duration: seen.timing.duration,
          iterations: seen.timing.iterations,
          fill: seen.timing.fill,
        },
      };
    }, n);
  };

  /** Tip box `n` once its shake has finished. */
  const finished = (page, n) =>
    page.evaluate(async (n) => {
      const { el, animation } = window.__tipBoxes[n];
      await animation.finished;
      return {
        count: el.getAnimations().length,
        state: animation.playState,
        transform: getComputedStyle(el).transform,
      };
    }, n);

  it('shakes once, 1 s, each time its screen is shown, and ends where it began', async () => {
    const { page } = await session.open('/script', { ...withSampleScript, initScripts: [[recordTipBoxes]] });
    const first = await appeared(page, 0);
    assert.equal(first.path, '/script');
    assert.equal(first.count, 1);
    assert.equal(first.name, 'shake');
    assert.equal(first.state, 'running');
    assert.equal(first.timing.duration, 1000);
    assert.equal(first.timing.iterations, 1);
    assert.equal(first.timing.fill, 'both');
    const done = await finished(page, 0);
    assert.equal(done.count, 1, 'played once, not repeated');
    assert.equal(done.state, 'finished');
    assert.match(done.transform, /^(none|matrix\(1, 0, 0, 1, 0, 0\))$/);

    // Through the back link to the board: a new tip box, a new shake. The load's clear emptied the
    // storage, so the board is given its list again first.
    await page.evaluate(withSampleScript.initScript, withSampleScript.initArg);
    await page.click('text=voltar');
    const again = await appeared(page, 1);
    assert.equal(again.path, '/reorder');
    assert.equal(again.state, 'running');
    assert.ok(again.time < 500, `shake starts on arrival (${again.time} ms)`);
    assert.equal((await finished(page, 1)).state, 'finished');

    // A step back in the history shows the review again, and it shakes again.
    await page.goBack();
    const back = await appeared(page, 2);
    assert.equal(back.path, '/script');
    assert.equal(back.state, 'running');
    await page.waitForFunction(() => document.querySelector('header h1')?.textContent === 'Script');
  });
});

describe('screen frames', () => {
  const frames = [
    ['/', 'home'],
    ['/leads', 'leads'],
    ['/reorder', 'reorder'],
    ['/script', 'script'],
    ['/nada', 'error-404'],
  ];

  it('keep header, tip, button row and footer at their height; the main area takes the rest', async () => {
    for (const [route] of frames.slice(0, 4)) {
      const { page } = await session.open(route, withSampleScript);
      await page.waitForSelector('section');
      const rows = await page.evaluate(() => {
        const section = document.querySelector('section');
        // Content far taller than the window.
        const tall = document.createElement('div');
        tall.style.height = '3000px';
        tall.style.width = '3000px';
        tall.style.flexShrink = '0';
        section.querySelector('main').append(tall);
        const main = section.querySelector('main');
        return {
          section: section.getBoundingClientRect().height,
          children: [...section.children].map((c) => [c.tagName, c.getBoundingClientRect().height]),
          footerBottom: section.querySelector('footer').getBoundingClientRect().bottom,
          scrolls: main.scrollHeight > main.clientHeight,
          overflow: getComputedStyle(main).overflowY,
        };
      });
      assert.equal(rows.section, 690, route);
      if (route === '/') {
        assert.equal(rows.overflow, 'visible');
        assert.ok(rows.footerBottom > 720, 'a too short window cuts the home screen off');
      } else {
        assert.equal(rows.footerBottom, 720, `${route}: ${JSON.stringify(rows.children)}`);
        assert.ok(rows.scrolls, `${route} main scrolls`);
        const main = rows.children.find(([tag]) => tag === 'MAIN')[1];
        const others = rows.children.filter(([tag]) => tag !== 'MAIN').reduce((s, [, h]) => s + h, 0);
        // The tip box's 1rem margins above and below sit outside its box.
        assert.ok(Math.abs(main + others + 32 - 690) < 0.5, `${route}: ${JSON.stringify(rows.children)}`);
      }
    }
  });

  it('look as they should (screenshots)', async () => {
    const dir = screenshotDir();
    for (const [route, name] of frames) {
      const { page } = await session.open(route, withSampleScript);
      await page.waitForSelector(route === '/nada' ? 'h2' : 'section');
      await animationsFinished(page); // the tip box's shake
      const file = path.join(dir, `shell-${name}.png`);
      await page.screenshot({ path: file });
      assert.ok(readFileSync(file).length > 1000);
    }
  });
});
