// The style sheet in Chromium with page scripts off: tokens and the light theme, the grid and its
// modifiers, the breakpoints and the one-column layout, hidden elements, motion and the frame.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const DARK = {
  '--bg': '#09152D', '--panel': '#0C1B38', '--panel2': '#10223F', '--line': '#1A2B4A', '--line2': '#24395E',
  '--muted': '#97A6C0', '--text': '#F7F4EC', '--gold': '#D1B062', '--gold2': '#A8853F', '--up': '#2BD07B',
  '--down': '#D9735A', '--up-s': 'rgba(43, 208, 123, .13)', '--down-s': 'rgba(217, 115, 90, .14)',
  '--sans': 'Figtree, system-ui, -apple-system, "Segoe UI", sans-serif',
  '--mono': '"JetBrains Mono", ui-monospace, SFMono-Regular, Menlo, monospace', '--sw': '320px', '--bh': '240px',
};
const LIGHT = {
  '--bg': '#FFFFFF', '--panel': '#F6F7FA', '--panel2': '#ECEFF4', '--line': '#E1E5EC', '--line2': '#CBD3DF',
  '--muted': '#5C6F91', '--text': '#09152D', '--up-s': 'rgba(22, 163, 94, .12)', '--down-s': 'rgba(217, 115, 90, .14)',
};

let s;
let page;
before(async () => {
  s = await session();
  page = await s.openStatic();
});
after(() => s?.close());

const norm = (v) => v.trim().replace(/\s+/g, ' ');
async function reset(width = 1440, height = 900) {
  await page.setViewportSize({ width, height });
  await page.emulateMedia({ reducedMotion: 'no-preference' });
  await page.evaluate(() => {
    document.getElementById('app').className = 'app';
    document.getElementById('mgrid').className = 'mgrid l1';
    document.body.className = '';
    document.documentElement.className = '';
    document.documentElement.removeAttribute('style');
    window.scrollTo(0, 0);
  });
}
const rect = (sel) => page.$eval(sel, (el) => { const r = el.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
const display = (sel) => page.$eval(sel, (el) => getComputedStyle(el).display);

test('the root declares every token and the light theme redefines only the colours', async () => {
  await reset();
  const read = (keys, on) => page.evaluate(([ks, q]) => {
    const cs = getComputedStyle(document.querySelector(q));
    return Object.fromEntries(ks.map((k) => [k, cs.getPropertyValue(k)]));
  }, [keys, on]);
  const dark = await read(Object.keys(DARK), ':root');
  for (const [k, v] of Object.entries(DARK)) assert.equal(norm(dark[k]), v, k);
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), 'dark');

  await page.evaluate(() => document.body.classList.add('light'));
  const light = await read(Object.keys(DARK), 'body');
  for (const [k, v] of Object.entries({ ...DARK, ...LIGHT })) assert.equal(norm(light[k]), v, `light ${k}`);
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).colorScheme), 'light');

  const looks = await page.evaluate(() => {
    const c = (q, p) => getComputedStyle(document.querySelector(q))[p];
    return { top: c('.top', 'backgroundColor'), text: c('body', 'color'), buy: c('#qt .b', 'color'), sell: c('#mktBox .sell', 'color'),
      trade: c('#tradeBtn', 'color'), tradeBg: c('#tradeBtn', 'backgroundColor'), side: c('#side', 'width') };
  });
  assert.deepEqual(looks, { top: 'rgb(246, 247, 250)', text: 'rgb(9, 21, 45)', buy: 'rgb(43, 208, 123)', sell: 'rgb(217, 115, 90)',
    trade: 'rgb(9, 21, 45)', tradeBg: 'rgb(209, 176, 98)', side: '320px' });
});

test('the grid tracks with and without the panel modifiers', async () => {
  // [classes, tools width, side width, bottom height]; every other area takes the rest.
  const cases = [
    ['', 48, 320, 240],
    ['noside', 48, 0, 240],
    ['notools', 0, 320, 240],
    ['noside notools', 0, 0, 240],
    ['bclosed', 48, 320, 67],
    ['noside notools bclosed', 0, 0, 67],
  ];
  for (const [cls, tools, side, bottom] of cases) {
    await reset(1440, 900);
    await page.evaluate((c) => { document.getElementById('app').className = `app ${c}`; }, cls);
    const [t, sd, ch, bt, rl, top, st] = await Promise.all(['#tools', '#side', '#mgrid', '#bottom', '.rail', '.top', '.status'].map(rect));
    const hairlines = 1 + (tools ? 1 : 0) + (side ? 1 : 0);
    assert.equal(tools ? t.w : await display('#tools'), tools || 'none', `${cls}: tools`);
    assert.equal(side ? sd.w : await display('#side'), side || 'none', `${cls}: side`);
    assert.equal(rl.w, 46, `${cls}: rail`);
    assert.equal(ch.w, 1440 - tools - side - 46 - hairlines, `${cls}: chart takes the rest of the width`);
    assert.equal(bt.w, ch.w, `${cls}: bottom as wide as the chart`);
    assert.equal(bt.h, bottom, `${cls}: bottom row`);
    assert.deepEqual([top.h, st.h, st.y + st.h], [52, 26, 900], `${cls}: top and status rows`);
    assert.equal(ch.h, 900 - 52 - 26 - bottom - 3, `${cls}: chart takes the rest of the height`);
  }
});

test('the size tokens drive the right panel and the bottom panel', async () => {
  await reset();
  await page.evaluate(() => { document.documentElement.style.setProperty('--sw', '400px'); document.documentElement.style.setProperty('--bh', '300px'); });
  assert.equal((await rect('#side')).w, 400);
  assert.equal((await rect('#bottom')).h, 300);
});

test('a closed bottom panel drops its handle, its account bar and the tab highlight', async () => {
  await reset();
  await page.evaluate(() => { document.getElementById('acBar').textContent = 'Balans: 1'; document.getElementById('app').classList.add('bclosed'); });
  assert.equal(await display('#rzh'), 'none');
  assert.equal(await display('#acBar'), 'none');
  const [sel, other] = await page.$$eval('#tabs [data-tab="pos"], #tabs [data-tab="ord"]', (bs) => bs.map((b) => getComputedStyle(b).backgroundColor));
  assert.equal(sel, other);
  await page.evaluate(() => document.getElementById('app').classList.remove('bclosed'));
  assert.notEqual(await display('#rzh'), 'none');
  assert.equal(await page.$eval('#rzh', (el) => getComputedStyle(el).cursor), 'ns-resize');
});

test('each breakpoint drops its part of the top bar at and below its width', async () => {
  const cases = [
    [1900, '.lng.hk2'],
    [1800, '#aBal'],
    [1800, '#aFree'],
    [1700, 'a.kab'],
    [1700, '#scrBtn .hl2'],
    [1700, '#rpBtn .hl2'],
    [1560, '#aPl'],
    [1400, '.acct'],
    [1400, '#histBtn > span'],
    [1400, '#indBtn > span'],
    [1400, '#layName'],
  ];
  const shown = (sel) => page.$eval(sel, (el) => !!el.closest('.top') && el.getClientRects().length > 0
    && [...function* up(e) { for (; e; e = e.parentElement) yield e; }(el)].every((e) => getComputedStyle(e).display !== 'none'));
  for (const [bp, sel] of cases) {
    await reset(bp + 1, 900);
    if (sel === '#layName') await page.$eval(sel, (el) => { el.textContent = 'Asosiy'; });
    assert.equal(await shown(sel), true, `${sel} shows at ${bp + 1}px`);
    await page.setViewportSize({ width: bp, height: 900 });
    assert.equal(await shown(sel), false, `${sel} is dropped at ${bp}px`);
  }
  await reset(1400, 900);
  assert.equal(await page.$eval('.acct', (el) => getComputedStyle(el).display), 'none', 'no account figures at 1400px');
});

test('at 900px and below the page is one scrolling column', async () => {
  for (const mods of ['', 'noside notools', 'noside bclosed']) {
    await reset(900, 700);
    await page.evaluate((m) => {
      document.getElementById('app').className = `app ${m}`;
      document.getElementById('mgrid').className = 'mgrid l4';
      for (const id of ['mc1', 'mc2', 'mc3', 'fbar']) document.getElementById(id).hidden = false;
    }, mods);
    const order = await Promise.all(['.top', '#tools', '#mgrid', '#secTk', '#secWatch', '#bottom', '.status'].map(rect));
    for (let i = 1; i < order.length; i++) assert.ok(order[i].y > order[i - 1].y, `${mods}: row ${i} below row ${i - 1}`);
    for (const r of order) assert.equal(r.w, 900, `${mods}: every row spans the window`);
    assert.equal(order[0].h, 52);
    assert.equal(order[2].h, 420, 'the chart takes 60% of the window height');
    assert.equal(order[5].h, mods.includes('bclosed') ? 67 : 240);
    assert.ok(order[4].h <= 340, 'the watchlist is at most 340px high');
    assert.equal(await page.$eval('#tools', (el) => getComputedStyle(el).flexDirection), 'row');
    for (const sel of ['.rail', '#rzv', '#rzh', '#mc1', '#fbar', '[data-close-sec="tk"]']) assert.equal(await display(sel), 'none', `${mods}: ${sel} hidden`);
    assert.equal((await rect('#cw')).w, 900, 'the main chart stands alone');
    const scrolls = await page.evaluate(() => { window.scrollTo(0, 10000); return window.scrollY > 0; });
    assert.ok(scrolls, `${mods}: the page scrolls`);
    await page.evaluate(() => { for (const id of ['mc1', 'mc2', 'mc3', 'fbar']) document.getElementById(id).hidden = true; });
  }
  await reset(901, 700);
  assert.equal((await rect('.rail')).w, 46, 'above 900px the workstation grid returns');
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight), 700);
});

test('at 560px the quick-trade buttons narrow', async () => {
  await reset(560, 800);
  assert.equal(await page.$eval('#qt .b', (el) => getComputedStyle(el).minWidth), '86px');
  await reset(561, 800);
  assert.equal(await page.$eval('#qt .b', (el) => getComputedStyle(el).minWidth), '104px');
});

test('an element with hidden is never shown, whatever its component rule says', async () => {
  await reset();
  const shown = await page.evaluate(() => {
    const leaks = [];
    for (const el of document.querySelectorAll('#app *, .modal, .modal *, #menu, #toast')) {
      if (el instanceof SVGElement && !(el instanceof SVGSVGElement)) continue;
      const was = el.hasAttribute('hidden');
      el.setAttribute('hidden', '');
      if (getComputedStyle(el).display !== 'none') leaks.push(el.id || el.className);
      if (!was) el.removeAttribute('hidden');
    }
    return leaks;
  });
  assert.deepEqual(shown, []);
});

test('in a multi-chart layout the main chart has its controls at the top right above the chart', async () => {
  await reset();
  assert.equal(await display('.wmain'), 'none', 'absent in the single layout');
  for (const l of ['l2h', 'l2v', 'l3', 'l4']) {
    await page.evaluate((c) => {
      document.getElementById('mgrid').className = `mgrid ${c}`;
      for (const id of ['mc1', 'mc2', 'mc3']) document.getElementById(id).hidden = false;
    }, l);
    const [cw, ctl] = await Promise.all([rect('#cw'), rect('.wmain')]);
    assert.equal(Math.round(cw.x + cw.w - (ctl.x + ctl.w)), 2, `${l}: 2px from the right`);
    assert.equal(Math.round(ctl.y - cw.y), 2, `${l}: 2px from the top`);
    const z = await page.evaluate(() => ['.wmain', '#legend', '#ov'].map((q) => +getComputedStyle(document.querySelector(q)).zIndex));
    assert.ok(z[0] > z[1] && z[0] > z[2], `${l}: above legend and overlay`);
    const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y).closest('.wmain') !== null, [ctl.x + 4, ctl.y + ctl.h / 2]);
    assert.ok(hit, `${l}: the controls take the pointer`);
  }
  const cells = await page.evaluate(() => ['cw', 'mc1', 'mc2', 'mc3'].map((id) => document.getElementById(id).getBoundingClientRect()).map((r) => [Math.round(r.width), Math.round(r.height)]));
  const [main, a] = cells;
  assert.ok(Math.abs(main[0] - a[0]) <= 1 && Math.abs(main[1] - a[1]) <= 1, 'l4: four equal cells');
});

test('icons take the colour of their button: gold in a pressed tool, the text colour when hovered', async () => {
  await reset();
  await page.evaluate(() => {
    document.getElementById('tools').innerHTML = '<button class="tool" aria-pressed="true"><svg class="pi"><use href="#c-trend"/></svg></button>';
  });
  assert.equal(await page.$eval('#tools .pi', (el) => getComputedStyle(el).color), 'rgb(209, 176, 98)');
  await page.hover('#mlBtn');
  assert.equal(await page.$eval('#mlBtn .pi', (el) => getComputedStyle(el).color), 'rgb(247, 244, 236)');
  await page.mouse.move(0, 899);
  assert.equal(await page.$eval('#mlBtn .pi', (el) => getComputedStyle(el).color), 'rgb(151, 166, 192)');
});

test('reduced motion turns every transition off', async () => {
  await reset();
  await page.evaluate(() => document.getElementById('ilg').insertAdjacentHTML('beforeend', '<div class="irow"></div><span class="tg"></span>'));
  assert.equal(await page.$eval('#toast', (el) => getComputedStyle(el).transitionDuration), '0.2s, 0.2s');
  await page.emulateMedia({ reducedMotion: 'reduce' });
  const off = await page.evaluate(() => [...document.querySelectorAll('#toast, .irow, .tg')].map((el) => getComputedStyle(el).transitionDuration));
  assert.ok(off.every((d) => d === '0s'), off.join());
});

test('the toast passes clicks through unless it carries a click action', async () => {
  await reset();
  const pe = () => page.$eval('#toast', (el) => getComputedStyle(el).pointerEvents);
  await page.$eval('#toast', (el) => { el.textContent = 'x'; el.className = 'toast show'; });
  assert.equal(await pe(), 'none');
  await page.$eval('#toast', (el) => { el.style.cursor = 'pointer'; });
  assert.equal(await pe(), 'auto');
  await page.$eval('#toast', (el) => { el.className = 'toast'; });
  assert.equal(await pe(), 'none', 'a hidden offer takes no clicks');
});

test('under the desktop frame the top bar keeps its window controls at the right edge', async () => {
  await reset(1024, 640);
  await page.evaluate(() => {
    document.documentElement.classList.add('desk');
    document.querySelector('.top').insertAdjacentHTML('beforeend',
      '<div class="wctl"><button class="dkb">m</button><button>_</button><button>□</button><button class="x">×</button></div>');
  });
  const [top, ctl] = await Promise.all([rect('.top'), rect('.top > .wctl')]);
  assert.equal(ctl.x + ctl.w, top.x + top.w, 'held at the right edge');
  assert.equal(ctl.h, top.h, 'as high as the bar');
  assert.equal(ctl.w, 4 * 44 + 1);
  const look = await page.$eval('.top', (el) => [getComputedStyle(el).paddingRight, getComputedStyle(el).userSelect]);
  assert.deepEqual(look, ['0px', 'none']);
  await page.evaluate(() => document.querySelector('.top > .wctl').remove());
});
