// The icon sprite and the embedded faces: every symbol the page uses exists, none is empty or a
// copy of another, the logos keep their colours, and nothing is fetched from outside the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { reloadStarted, session } from './lib/page.mjs';

const LIGHT = `crosshair-simple minus line-vertical rectangle ruler bell-simple trash magnifying-glass caret-down
  caret-up caret-right chart-line x pencil-simple eye eye-slash squares-four plus list info arrow-up arrow-down
  function arrows-horizontal crosshair triangle text-t magnet star gear-six sidebar-simple list-bullets notebook
  arrow-counter-clockwise arrow-clockwise corners-out camera alarm play pause skip-forward rewind stack
  magnifying-glass-plus lock-simple-open smiley fire calendar-dots bell chat-circle-dots dots-nine moon keyboard
  globe floppy-disk copy target pencil-line arrow-square-out code layout play-circle`.split(/\s+/);
const DRAWN = `candle hollow bar area base ha trend ray ext hl hray chan path brush arrowl grip xabcd pitch zoom stay
  gbox gsq gfan ell fib fibe fibc fibt fibf fiba fibci fibw fibsp long short range`.split(/\s+/);
const SYMBOLS = ['qz', 'qzl', ...DRAWN.map((n) => `c-${n}`), ...LIGHT.map((n) => `i-${n}`), 'f-star', 'f-lock-simple'];

let s;
let page;
before(async () => {
  s = await session();
  // The sprite is parsed from its data block once the first chart has painted: a started page.
  page = await s.open();
});
after(() => s?.close());

const missingSymbols = (p) => p.evaluate(() => [...new Set([...document.querySelectorAll('use')]
  .map((u) => u.getAttribute('href')))].filter((h) => !h.startsWith('#') || !document.querySelector(`.sprite symbol[id="${h.slice(1)}"]`)));

test('the sprite holds exactly the 102 named symbols, in a zero-size element at the start of the body', async () => {
  const info = await page.evaluate(() => {
    const sp = document.body.firstElementChild;
    const r = sp.getBoundingClientRect();
    return { cls: sp.getAttribute('class'), size: [r.width, r.height], display: getComputedStyle(sp).display,
      ids: [...sp.querySelectorAll('symbol')].map((x) => x.id) };
  });
  assert.equal(info.cls, 'sprite');
  assert.deepEqual(info.size, [0, 0]);
  assert.notEqual(info.display, 'none', 'a displayed sprite keeps its clip paths working');
  assert.equal(info.ids.length, 102);
  assert.deepEqual([...info.ids].sort(), [...SYMBOLS].sort());
});

test('every icon of the markup refers to a symbol of the sprite', async () => {
  assert.deepEqual(await missingSymbols(page), []);
});

test('every icon refers to a symbol of the sprite after the start-up filled the page', async () => {
  const live = await s.open({ viewport: { width: 1920, height: 1080 } });
  await live.waitForFunction(() => document.querySelectorAll('#tools use, #tfs button').length > 0);
  assert.deepEqual(await missingSymbols(live), []);
});

test('no symbol is empty and no two are alike', async () => {
  const drawn = await page.evaluate((ids) => {
    const host = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    host.setAttribute('width', '48');
    host.setAttribute('height', '48');
    document.body.append(host);
    const out = ids.map((id) => {
      const use = document.createElementNS('http://www.w3.org/2000/svg', 'use');
      use.setAttribute('href', `#${id}`);
      host.append(use);
      const b = use.getBBox();
      use.remove();
      return [id, b.width > 0 && b.height > 0, document.getElementById(id).innerHTML];
    });
    host.remove();
    return out;
  }, SYMBOLS);
  assert.deepEqual(drawn.filter(([, painted]) => !painted).map(([id]) => id), [], 'every symbol draws something');
  const seen = new Map();
  for (const [id, , body] of drawn) {
    assert.ok(!seen.has(body), `${id} is drawn exactly like ${seen.get(body)}`);
    seen.set(body, id);
  }
});

test('the interface glyphs are filled in the current colour, the drawn icons stroked in it', async () => {
  const paint = await page.evaluate(() => {
    const g = (id) => document.getElementById(id);
    const phosphor = [...document.querySelectorAll('.sprite symbol[id^="i-"], .sprite symbol[id^="f-"]')];
    const drawn = [...document.querySelectorAll('.sprite symbol[id^="c-"]')];
    return {
      boxes: [...new Set(phosphor.map((x) => x.getAttribute('viewBox')))],
      drawnBoxes: [...new Set(drawn.filter((x) => x.id !== 'c-grip').map((x) => x.getAttribute('viewBox')))],
      grip: g('c-grip').getAttribute('viewBox'),
      fixedFill: phosphor.filter((x) => x.querySelector('[fill]:not([fill="currentColor"]):not([fill="none"])')).map((x) => x.id),
      strokes: drawn.filter((x) => x.id !== 'c-grip').every((x) => x.firstElementChild.getAttribute('stroke') === 'currentColor'),
    };
  });
  assert.deepEqual(paint.boxes, ['0 0 256 256']);
  assert.deepEqual(paint.drawnBoxes, ['0 0 24 24']);
  assert.equal(paint.grip, '0 0 8 16');
  assert.deepEqual(paint.fixedFill, []);
  assert.ok(paint.strokes);
});

test('the logos: a clipped diagonal, a panel block and three bars in each theme\'s colours', async () => {
  const logos = await page.evaluate(() => ['qz', 'qzl'].map((id) => {
    const sym = document.getElementById(id);
    const stroke = sym.querySelector('path');
    const clip = stroke.getAttribute('clip-path').match(/#([^)]+)/)[1];
    const clipRect = document.getElementById(clip)?.querySelector('rect');
    return {
      box: sym.getAttribute('viewBox'),
      stroke: [stroke.getAttribute('d'), stroke.getAttribute('stroke'), stroke.getAttribute('stroke-width')],
      clip: [clip, ['x', 'y', 'width', 'height'].map((a) => clipRect?.getAttribute(a)).join()],
      block: sym.querySelector('rect').getAttribute('style'),
      bars: [...sym.querySelectorAll('g rect')].map((r) => `${r.getAttribute('x')},${r.getAttribute('y')} ${r.getAttribute('width')}x${r.getAttribute('height')}`),
      barFill: sym.querySelector('g').getAttribute('fill'),
    };
  }));
  const bars = ['19,76 18x31', '51,44.5 18x31', '83,13 18x31'];
  assert.deepEqual(logos, [
    { box: '0 0 120 120', stroke: ['M10 10 110 110', '#F7F4EC', '16'], clip: ['qzn', '16,16,88,88'], block: 'fill:var(--panel)', bars, barFill: '#D1B062' },
    { box: '0 0 120 120', stroke: ['M10 10 110 110', '#09152D', '16'], clip: ['qzn3', '16,16,88,88'], block: 'fill:var(--panel)', bars, barFill: '#A8853F' },
  ]);
});

test('the icon set\'s licence travels with its glyphs', async () => {
  const comments = await page.evaluate(() => {
    const it = document.createNodeIterator(document.querySelector('.sprite'), NodeFilter.SHOW_COMMENT);
    const out = [];
    for (let n = it.nextNode(); n; n = it.nextNode()) out.push(n.data);
    return out.join('\n');
  });
  assert.match(comments, /Phosphor Icons/);
  assert.match(comments, /Permission is hereby granted, free of charge/);
});

test('both faces are served with the page, and the page asks nothing of another host', async () => {
  const outside = [];
  const live = await s.open({ viewport: { width: 1440, height: 900 } });
  live.on('request', (r) => {
    const u = new URL(r.url());
    if (!['data:', 'blob:'].includes(u.protocol) && !['localhost', '127.0.0.1'].includes(u.hostname)) outside.push(r.url());
  });
  // The faces of the letters the first frame does not draw come in with the regions around it.
  await reloadStarted(live);
  const faces = await live.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all([document.fonts.load('600 13px Figtree'), document.fonts.load('500 13px "JetBrains Mono"'), document.fonts.load('13px "JetBrains Mono"', 'Ўзбек')]);
    return [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family);
  });
  assert.ok(faces.includes('Figtree'), 'Figtree loaded');
  assert.ok(faces.filter((f) => f === 'JetBrains Mono').length >= 2, 'JetBrains Mono loaded, Cyrillic included');
  const sources = await live.evaluate(() => [...document.styleSheets].flatMap((sh) => [...sh.cssRules])
    .filter((r) => r instanceof CSSFontFaceRule).map((r) => r.style.getPropertyValue('src').slice(0, 30)));
  assert.ok(sources.length >= 6 && sources.every((src) => src.startsWith('url("data:font/woff2;base64,')), sources.join());
  assert.deepEqual(outside, []);
});
