// The dark and light themes in Chromium: every room's surfaces and texts, the logo, the main
// chart's and the small charts' colours and pixels, and chart-property colours that stay in force.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// Every room's surface: [selector, how to show it first or null].
const ROOMS = [
  ['.top', null], ['.tools', null], ['.side .tk', null], ['.rail', null], ['.bottom', null], ['.status', null],
  ['#secWid', () => window.__t.S && document.querySelector('nav.rail [data-wid="dom"]').click()],
  ['#menu', () => document.querySelector('#setBtn').click()],
  ['#picker .pbox', () => { document.querySelector('#picker').hidden = false; }],
  ['#indM .pbox, #indM .mbox', () => { document.querySelector('#indM').hidden = false; }],
  ['#modM .mbox', () => { document.querySelector('#modM').hidden = false; }],
  ['#setM .mbox', () => { document.querySelector('#setM').hidden = false; }],
  ['#genM .mbox', () => { document.querySelector('#genM').hidden = false; }],
  ['#toast', () => { document.querySelector('#toast').className = 'toast show'; document.querySelector('#toast').textContent = 'x'; }],
  ['.tablewrap th', null],
];

// Relative luminance of the first opaque colour behind an element and of its text.
async function looks(page) {
  return page.evaluate((rooms) => {
    const lum = (css) => {
      const [r, g, b, a = 1] = css.match(/[\d.]+/g).map(Number);
      return a === 0 ? null : (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
    };
    const behind = (el) => {
      for (let e = el; e; e = e.parentElement) {
        const l = lum(getComputedStyle(e).backgroundColor);
        if (l !== null) return l;
      }
      return null;
    };
    return rooms.map(([sel, show]) => {
      if (show) (0, eval)(`(${show})`)();
      const el = document.querySelector(sel);
      return [sel, el ? behind(el) : null, el ? lum(getComputedStyle(el).color) : null];
    });
  }, ROOMS.map(([sel, show]) => [sel, show ? String(show) : null]));
}

// The colour of the main chart's canvas at a spot without candles, and the kit's options.
const chartLook = (page) => page.evaluate(() => {
  const { chart } = window.__t;
  const canvas = [...document.querySelectorAll('#chart canvas')].sort((a, b) => b.width * b.height - a.width * a.height)[0];
  const px = canvas.getContext('2d').getImageData(4, canvas.height - 4, 1, 1).data;
  const o = chart.options();
  const mini = window.__t.MINI.filter(Boolean).map((m) => m.ch.options().layout.background.color);
  return { px: [...px.slice(0, 3)], bg: o.layout.background.color, text: o.layout.textColor, grid: o.grid.vertLines.color,
    label: o.crosshair.vertLine.labelBackgroundColor, border: chart.priceScale('right').options().borderColor,
    logo: document.querySelector('#logoUse').getAttribute('href'), mini };
});

test('the light theme turns every room light and its text dark; the dark theme the reverse', async () => {
  for (const light of [false, true]) {
    const page = await s.openSettled(T, { qzt_light: String(light) });
    for (const [sel, bg, text] of await looks(page)) {
      assert.ok(bg !== null && text !== null, `${sel} is shown`);
      // Muted texts count: they stay clearly darker (light) or lighter (dark) than their surface.
      if (light) assert.ok(bg > 0.85 && text < 0.5, `${sel} in the light theme: surface ${bg}, text ${text}`);
      else assert.ok(bg < 0.2 && text > 0.55, `${sel} in the dark theme: surface ${bg}, text ${text}`);
    }
    const accents = await page.evaluate(() => ['--gold', '--up', '--down', '--sw'].map((v) => getComputedStyle(document.body)
      .getPropertyValue(v).trim()));
    assert.deepEqual(accents, ['#D1B062', '#2BD07B', '#D9735A', '320px'], 'accents, price colours and sizes stay');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('the theme switch changes the logo and every chart at once, small charts included', async () => {
  const page = await s.openSettled(T, { qzt_mlMode: '"l4"' });
  await settle(page);
  const dark = await chartLook(page);
  assert.deepEqual({ ...dark, px: undefined }, { px: undefined, bg: '#09152D',
    text: '#97A6C0', grid: '#16264A', label: '#24395E', border: '#1A2B4A', logo: '#qz', mini: ['#09152D', '#09152D', '#09152D'] });
  assert.ok(dark.px.every((c) => c < 60), `dark canvas ${dark.px}`);
  await page.click('#setBtn');
  await page.click('#menu [data-setx="theme"]');
  await settle(page);
  const light = await chartLook(page);
  assert.deepEqual({ ...light, px: undefined }, { px: undefined, bg: '#FFFFFF',
    text: '#5C6F91', grid: '#E3E8EF', label: '#5C6F91', border: '#E1E5EC', logo: '#qzl', mini: ['#FFFFFF', '#FFFFFF', '#FFFFFF'] });
  assert.ok(light.px.every((c) => c > 230), `light canvas ${light.px}`);
  const mini = await page.evaluate(() => window.__t.MINI.filter(Boolean).map((m) => [m.ch.options().layout.textColor,
    m.ch.options().crosshair.vertLine.labelBackgroundColor]));
  // The small charts' crosshair labels stay dark on the light chart.
  assert.deepEqual(mini, Array(3).fill(['#5C6F91', '#24395E']));
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_light')), 'true');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('colours set in the chart properties stay in force across the theme switch', async () => {
  const page = await s.openSettled(T, { qzt_cprops: JSON.stringify({ col: { bg: '#123456', line: '#AA0000' } }) });
  for (const light of [true, false]) {
    await page.evaluate((l) => { window.__t.S.light = l; window.__t.applyTheme(); }, light);
    await settle(page);
    const got = await chartLook(page);
    assert.equal(got.bg, '#123456', `background with light ${light}`);
    assert.equal(got.grid, light ? '#E3E8EF' : '#16264A', 'the colours not set follow the theme');
    assert.deepEqual(got.px, [0x12, 0x34, 0x56]);
  }
  await page.context().close();
});
