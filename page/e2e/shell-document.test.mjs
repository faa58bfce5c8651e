// The main window document on the built page in Chromium: head, title bar, bridge requests,
// the storage clear at load and the router's error screen.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { suiteSession } from './support/session.mjs';
import { withSampleScript } from './support/scripts.mjs';

const session = suiteSession();

// Installed at document start, as the host's injected script does: records every request.
function fakeHost(label) {
  window.__requests = [];
  window.__QUILLORY_INTERNALS__ = {
    windowLabel: label,
    invoke(module, message) {
      window.__requests.push([module, message]);
      return Promise.reject('refused');
    },
  };
}

describe('main window document', () => {
  it('has the head in order, the language and the mount point', async () => {
    const { page } = await session.open('/');
    const head = await page.evaluate(() =>
      [...document.head.children].map((e) => {
        const a = (n) => e.getAttribute(n);
        switch (e.tagName) {
          case 'META':
            return a('charset') ? `charset ${a('charset')}` : `${a('name')} ${a('content')}`;
          case 'LINK':
            return `link ${a('rel')} ${a('type') ?? ''} ${a('href')}`;
          case 'SCRIPT':
            return `script ${a('type')} ${a('src')}`;
          default:
            return e.tagName.toLowerCase();
        }
      }),
    );
    assert.equal(head.length, 6, head.join('\n'));
    assert.equal(head[0], 'charset UTF-8');
    assert.equal(head[1], 'link icon image/svg+xml /page-icon.svg');
    assert.equal(head[2], 'viewport width=device-width, initial-scale=1.0');
    assert.equal(head[3], 'title');
    assert.match(head[4], /^script module \/assets\/index-[\w-]+\.js$/);
    assert.match(head[5], /^link stylesheet {2}\/assets\/index-[\w-]+\.css$/);

    const doc = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      body: [...document.body.children].map((e) => e.id || e.className),
      overflow: [document.documentElement, document.body].map((e) => getComputedStyle(e).overflow),
      rootBox: (() => {
        const r = document.getElementById('root').getBoundingClientRect();
        return [r.top, r.width, r.height];
      })(),
    }));
    assert.equal(doc.lang, 'pt-BR');
    assert.deepEqual(doc.body, ['titlebar', 'root']);
    assert.deepEqual(doc.overflow, ['hidden', 'hidden']);
    assert.deepEqual(doc.rootBox, [30, 1280, 690]);
  });

  it('shows the three white window icons with no network, outside the focus order', async () => {
    const { page, outside } = await session.open('/leads');
    await page.waitForSelector('section');
    const images = await page.$$eval('.titlebar-button img', (imgs) =>
      imgs.map((img) => ({
        alt: img.alt,
        loaded: img.complete && img.naturalWidth > 0,
        white: decodeURIComponent(img.src).includes('fill="white"'),
        size: [img.getBoundingClientRect().width, img.getBoundingClientRect().height],
      })),
    );
    assert.deepEqual(
      images.map((i) => i.alt),
      ['minimize', 'maximize', 'close'],
    );
    for (const img of images) {
      assert.ok(img.loaded, `${img.alt} loaded`);
      assert.ok(img.white, `${img.alt} is white`);
      assert.deepEqual(img.size, [16, 16]);
    }
    assert.deepEqual(outside, []);

    // Tab goes from the document start to the back link, never to a title-bar button.
    const focused = [];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press('Tab');
      focused.push(
        await page.evaluate(() => document.activeElement?.textContent?.trim() || document.activeElement?.id),
      );
    }
    assert.equal(focused[0], 'voltar');
    assert.ok(!focused.some((f) => String(f).startsWith('titlebar')), focused.join(','));
  });
});

describe('title-bar buttons', () => {
  it('send one window request per click, for the injected label, and ignore the refusal', async () => {
    const { page, errors } = await session.open('/', { initScript: fakeHost, initArg: 'main' });
    await page.waitForSelector('section');
    await page.click('#titlebar-minimize');
    await page.click('#titlebar-close img');
    await page.dblclick('#titlebar-maximize');
    // Mouse only: after the clicks no key reaches a button.
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
    const requests = await page.evaluate(() => window.__requests);
    const manage = (type) => ['Window', { cmd: 'manage', data: { label: 'main', cmd: { type } } }];
    assert.deepEqual(requests, [
      manage('minimize'),
      manage('close'),
      manage('toggleMaximize'),
      manage('toggleMaximize'),
    ]);
    assert.deepEqual(errors, []);
    assert.equal(await page.title(), 'Quillory');
  });

  it('without injected data take the label "main" and warn', async () => {
    const { page } = await session.open('/');
    const warnings = [];
    page.on('console', (m) => m.type() === 'warning' && warnings.push(m.text()));
    await page.reload();
    await page.waitForSelector('section');
    assert.ok(
      warnings.some((w) => w.includes('"main"')),
      warnings.join('\n'),
    );
    const before = warnings.length;
    await page.click('#titlebar-minimize');
    // The click warns from its handler; a message logged after it arrives after that warning.
    const logged = page.waitForEvent('console', (m) => m.text() === 'after the click');
    await page.evaluate(() => console.info('after the click'));
    await logged;
    assert.equal(warnings.length, before + 1);
  });
});

describe('page load', () => {
  it('empties the storage after the first render, every key included', async () => {
    const { page } = await session.open('/');
    await page.evaluate(() => {
      localStorage.setItem('selectedItem', 'curso');
      localStorage.setItem('leadsData', '[]');
      localStorage.setItem('finalOrder', '[]');
      localStorage.setItem('another', 'x');
    });
    await page.reload();
    await page.waitForSelector('section');
    assert.equal(await page.evaluate(() => localStorage.length), 0);
  });

  it('a reload on a route path starts the router on it', async () => {
    const { page } = await session.open('/reorder', withSampleScript);
    await page.reload();
    assert.equal(await page.textContent('header h1'), 'Reordernar');
  });

  it('shows the router error screen for a path outside the routes, below a working title bar', async () => {
    const { page } = await session.open('/nada', { initScript: fakeHost, initArg: 'main' });
    await page.waitForSelector('h2');
    const screen = await page.evaluate(() => {
      const root = document.getElementById('root');
      const h2 = root.querySelector('h2');
      const h3 = root.querySelector('h3');
      return {
        h2: h2.textContent,
        h3: h3.textContent,
        italic: getComputedStyle(h3).fontStyle,
        sizes: [getComputedStyle(h2).fontSize, getComputedStyle(h3).fontSize],
        texts: root.innerText.split('\n').filter(Boolean),
      };
    });
    assert.equal(screen.h2, 'Unexpected Application Error!');
    assert.equal(screen.h3, '404 Not Found');
    assert.equal(screen.italic, 'italic');
    assert.deepEqual(screen.sizes, ['16px', '16px']);
    assert.deepEqual(screen.texts, ['Unexpected Application Error!', '404 Not Found']);
    await page.click('#titlebar-maximize');
    assert.equal((await page.evaluate(() => window.__requests)).length, 1);
  });
});
