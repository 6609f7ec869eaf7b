// The frame around the chart in Chromium: top-bar timeframes, the shared menu at the window's
// edges, the panel controls, the grips at their bounds and the narrow-window rule.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T0 = Date.UTC(2025, 0, 8, 12);
let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const open = (opts = {}) => s.open({ clock: T0, ...opts });
const stored = (p, key) => p.evaluate((k) => localStorage.getItem(k), key);
const topCodes = (p) => p.$$eval('#tfs [data-tf]', (bs) => bs.map((b) => b.dataset.tf));
const box = (p, sel) => p.$eval(sel, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, w: innerWidth, h: innerHeight };
});

test('favourite timeframes: table order, the current one last, the last favourite kept', async () => {
  const p = await open({ storage: { qzt_fav: '["4h","1h"]' } });
  await p.evaluate(() => window.__t.setTF('15m'));
  assert.deepEqual(await topCodes(p), ['1h', '4h', '15m']);
  assert.equal(await p.$eval('[data-tf="15m"]', (b) => b.getAttribute('aria-pressed')), 'true');

  await p.click('#tfMore');
  await p.click('#menu [data-star="1h"]');
  assert.equal(await stored(p, 'qzt_fav'), '["4h"]');
  assert.equal(await p.$eval('#menu', (m) => m.hidden), false, 'a star keeps the menu open');
  await p.click('#menu [data-star="4h"]');
  assert.equal(await stored(p, 'qzt_fav'), '["4h"]', 'the last favourite stays');
  await p.click('#menu [data-star="1D"]');
  assert.equal(await stored(p, 'qzt_fav'), '["4h","1D"]');
  assert.deepEqual(await topCodes(p), ['4h', '1D', '15m']);

  await p.click('#menu [data-tfp="1D"]');
  assert.equal(await p.$eval('#menu', (m) => m.hidden), true);
  assert.equal(await p.evaluate(() => window.__t.S.tf), '1D');
  assert.deepEqual(await topCodes(p), ['4h', '1D']);
  assert.deepEqual(p.errors, []);
});

// Puts the timeframe menu's button where the case needs it, clicks it and measures the menu. The
// moved button may sit under other regions or outside the window, so it is clicked directly.
async function menuFrom(p, place) {
  await p.$eval('#tfMore', (b, at) => {
    Object.assign(b.style, { position: 'fixed', ...at });
    b.click();
  }, place);
  return box(p, '#menu');
}

test('the shared menu keeps 8 px from the right and bottom edges and 6 px from the top left', async () => {
  const p = await open();
  const right = await menuFrom(p, { left: `${1440 - 20}px`, top: '100px' });
  assert.equal(right.right, right.w - 8);
  await p.keyboard.press('Escape');
  const low = await menuFrom(p, { left: '200px', top: `${900 - 30}px` });
  assert.equal(low.bottom, low.h - 8);
  assert.equal(low.left, 200);
  await p.keyboard.press('Escape');
  const corner = await menuFrom(p, { left: '-60px', top: '-40px' });
  assert.deepEqual([corner.left, corner.top], [6, 6]);
  await p.mouse.click(700, 450);
  assert.equal(await p.$eval('#menu', (m) => m.hidden), true, 'a press outside closes the menu');
});

async function drag(p, sel, to) {
  const g = await box(p, sel);
  await p.mouse.move((g.left + g.right) / 2, (g.top + g.bottom) / 2);
  await p.mouse.down();
  const seen = [];
  for (const [x, y] of to) {
    await p.mouse.move(x, y);
    seen.push(await p.evaluate(() => [window.__t.S.sw, window.__t.S.bh]));
  }
  await p.mouse.up();
  return seen;
}

test('the grips stop at their bounds and store the sizes', async () => {
  const p = await open();
  const side = await drag(p, '#rzv', [[0, 400], [1439, 400]]);
  assert.deepEqual(side.map(([sw]) => sw), [648, 240]);
  assert.equal(await stored(p, 'qzt_sw'), '240');
  assert.equal(await p.evaluate(() => document.documentElement.style.getPropertyValue('--sw')), '240px');
  const bottom = await drag(p, '#rzh', [[700, 0], [700, 899]]);
  assert.deepEqual(bottom.map(([, bh]) => bh), [630, 120]);
  assert.equal(await stored(p, 'qzt_bh'), '120');
  assert.equal(await p.evaluate(() => document.body.classList.contains('rz')), false);
  assert.equal(await p.$$eval('.rzv.on, .rzh.on', (els) => els.length), 0);
});

test('stored panel sizes show within the grips\' bounds of the window, so the chart keeps its room', async () => {
  // [stored width, stored height, window, shown width, shown height]
  const cases = [
    ['1e9', '1e9', { width: 1440, height: 900 }, 648, 630],
    ['5000', '3000', { width: 1440, height: 900 }, 648, 630],
    ['700', '500', { width: 1440, height: 900 }, 648, 500],
    ['700', '500', { width: 1920, height: 1080 }, 700, 500],
    ['0.5', '1', { width: 1440, height: 900 }, 240, 120],
  ];
  for (const [sw, bh, viewport, width, height] of cases) {
    const what = `${sw} × ${bh} in ${viewport.width} × ${viewport.height}`;
    const p = await open({ viewport, storage: { qzt_sw: sw, qzt_bh: bh } });
    const side = await box(p, '#side');
    const chart = await box(p, '#chart');
    assert.deepEqual([Math.round(side.right - side.left), await p.evaluate(() => document.querySelector('#bottom')
      .getBoundingClientRect().height)], [width, height], what);
    assert.ok(chart.right - chart.left > 300 && chart.bottom - chart.top > 100, `the chart has room: ${what}`);
    // What was stored stays for a larger window; a grip starts from the size shown.
    assert.deepEqual([await stored(p, 'qzt_sw'), await stored(p, 'qzt_bh')], [String(Number(sw)), String(Number(bh))], what);
    const grip = await box(p, '#rzv');
    const [[dragged]] = await drag(p, '#rzv', [[(grip.left + grip.right) / 2 + 50, 400]]);
    assert.equal(dragged, Math.max(240, width - 50), `the grip narrows the shown panel: ${what}`);
    await p.context().close();
  }
});

test('up to 900 px a widget is always shown', async () => {
  const cases = [
    [900, 'null', { watch: false, wid: true }],
    [901, 'null', { watch: true, wid: true }],
    [900, '"dom"', { watch: true, wid: false }],
    [901, '"dom"', { watch: true, wid: false }],
  ];
  for (const [width, wid, hidden] of cases) {
    const p = await open({ viewport: { width, height: 700 }, storage: { qzt_wid: wid } });
    const got = await p.evaluate(() => ({
      watch: document.querySelector('#secWatch').hidden, wid: document.querySelector('#secWid').hidden }));
    assert.deepEqual(got, hidden, `${width} px with widget ${wid}`);
  }
});

test('panel controls show and hide the sections', async () => {
  const p = await open();
  const state = () => p.evaluate(() => ({
    watch: document.querySelector('#secWatch').hidden,
    tk: document.querySelector('#secTk').hidden,
    noside: document.querySelector('#app').classList.contains('noside'),
    bclosed: document.querySelector('#app').classList.contains('bclosed'),
  }));
  await p.click('nav.rail [data-wid="watch"]');
  assert.deepEqual(await state(), { watch: true, tk: false, noside: false, bclosed: false });
  assert.equal(await stored(p, 'qzt_wid'), 'null');
  await p.click('#tradeBtn');
  assert.deepEqual(await state(), { watch: true, tk: true, noside: true, bclosed: false });
  assert.equal(await stored(p, 'qzt_secs'), '{"watch":true,"tk":false}');
  await p.click('#bToggle');
  assert.equal((await state()).bclosed, true);
  assert.equal(await stored(p, 'qzt_bOpen'), 'false');
  const dbl = (sel) => p.$eval(sel, (e) => e.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
  await dbl('#bToggle');
  assert.equal((await state()).bclosed, true, 'a double click on a button that is no tab changes nothing');
  await dbl('#tabs');
  assert.equal((await state()).bclosed, false, 'a double click on the tab row opens the panel again');
});

test('the chart-type menu switches the type and closes', async () => {
  const p = await open();
  await p.click('#typeBtn');
  assert.equal(await p.$eval('#menu [data-type="candle"]', (b) => b.getAttribute('aria-current')), 'true');
  await p.click('#menu [data-type="line"]');
  assert.equal(await p.evaluate(() => window.__t.S.type), 'line');
  assert.equal(await p.$eval('#menu', (m) => m.hidden), true);
});

// A closed-trade control as the history table renders one; the dispatcher routes it.
const showTrade = (p, id) => p.evaluate((x) => {
  const b = document.createElement('button');
  b.dataset.show = String(x);
  document.querySelector('#tbl').append(b);
  b.click();
  b.remove();
}, id);

test('a closed trade is scrolled into view, one before the loaded bars is refused', async () => {
  const p = await open();
  await p.evaluate(() => window.__t.setTF('1m'));
  const early = await p.evaluate(() => window.__t.HIST.find((h) => h.t < window.__t.S.bars[0].time).id);
  await showTrade(p, early);
  assert.match(await p.$eval('#toast', (e) => e.className), /bad/);
  assert.equal(await p.evaluate(() => window.__t.S.hist), false);

  await p.evaluate(() => window.__t.setTF('1h'));
  const late = await p.evaluate(() => window.__t.HIST.filter((h) => h.sym === 'EURUSD').at(-1).id);
  await showTrade(p, late);
  const got = await p.evaluate((id) => {
    const trade = window.__t.HIST.find((h) => h.id === id);
    const r = window.__t.chart.timeScale().getVisibleLogicalRange();
    const inView = r.from < window.__t.lgOf(trade.t) && window.__t.lgOf(trade.tx) < r.to;
    return { sym: window.__t.S.sym, hist: window.__t.S.hist, inView,
      pressed: document.querySelector('#histBtn').getAttribute('aria-pressed') };
  }, late);
  assert.deepEqual(got, { sym: 'EURUSD', hist: true, inView: true, pressed: 'true' });
});

test('the section crosses close the watchlist, a widget and the ticket; the rail buttons bring them back', async () => {
  const p = await open();
  const hidden = () => p.evaluate(() => ({ watch: document.querySelector('#secWatch').hidden,
    wid: document.querySelector('#secWid').hidden, tk: document.querySelector('#secTk').hidden,
    tkPressed: document.querySelector('nav.rail [data-sec="tk"]').getAttribute('aria-pressed') }));
  assert.deepEqual(await hidden(), { watch: false, wid: true, tk: false, tkPressed: 'true' });
  await p.click('#secWatch [data-close-sec="watch"]');
  assert.equal((await hidden()).watch, true);
  assert.equal(await stored(p, 'qzt_wid'), 'null');
  await p.click('nav.rail [data-wid="alerts"]');
  assert.equal((await hidden()).wid, false);
  await p.click('#secWid [data-close-sec="wid"]');
  assert.equal((await hidden()).wid, true);
  assert.equal(await p.evaluate(() => window.__t.S.wid), null);
  await p.click('#secTk [data-close-sec="tk"]');
  assert.deepEqual(await hidden(), { watch: true, wid: true, tk: true, tkPressed: 'false' });
  assert.equal(JSON.parse(await stored(p, 'qzt_secs')).tk, false);
  await p.click('nav.rail [data-sec="tk"]');
  assert.deepEqual(await hidden(), { watch: true, wid: true, tk: false, tkPressed: 'true' });
  assert.deepEqual(p.errors, []);
});

test('a closed-trade row and its button in the history table bring that trade into view', async () => {
  const p = await open();
  await p.click('#tabs [data-tab="hist"]');
  const rows = p.locator('#tbl tr[data-show]');
  await rows.first().waitFor();
  for (const press of [(row) => row.locator('td').nth(2).click(), (row) => row.locator('button[data-show]').click()]) {
    await p.evaluate(() => { window.__t.S.hist = false; window.__t.setSym('GER40'); });
    const row = rows.first();
    const id = Number(await row.getAttribute('data-show'));
    await press(row);
    const got = await p.evaluate((x) => {
      const trade = window.__t.HIST.find((h) => h.id === x);
      const r = window.__t.chart.timeScale().getVisibleLogicalRange();
      return { sym: window.__t.S.sym === trade.sym, hist: window.__t.S.hist,
        inView: r.from < window.__t.lgOf(trade.t) && window.__t.lgOf(trade.tx) < r.to };
    }, id);
    assert.deepEqual(got, { sym: true, hist: true, inView: true });
  }
  assert.deepEqual(p.errors, []);
});

test('the fit button shows the last bars with ten empty slots; the history button flips the trades on the chart', async () => {
  const p = await open();
  const span = () => p.evaluate(() => {
    const r = window.__t.chart.timeScale().getVisibleLogicalRange();
    return { from: r.from, to: r.to, count: window.__t.S.bars.length, w: window.__t.chart.timeScale().width() };
  });
  const start = await span();
  await p.click('#fitBtn');
  // The kit applies a new range on its next frame.
  await p.waitForFunction((old) => window.__t.chart.timeScale().getVisibleLogicalRange().to !== old, start.to);
  const got = await span();
  const n = Math.max(40, Math.round(got.w / 8.5));
  assert.ok(Math.abs(got.to - (got.count + 10)) < 1 && Math.abs(got.from - (got.count - n)) < 1, JSON.stringify({ ...got, n }));
  const hist = () => p.evaluate(() => [window.__t.S.hist, document.querySelector('#histBtn').getAttribute('aria-pressed')]);
  const [before] = await hist();
  await p.click('#histBtn');
  assert.deepEqual(await hist(), [!before, String(!before)]);
  await p.click('#histBtn');
  assert.deepEqual(await hist(), [before, String(before)]);
  assert.deepEqual(p.errors, []);
});

test('every entry of the timeframe menu switches to its timeframe, and every star adds its code to the favourites', async () => {
  const p = await open({ storage: { qzt_fav: '["1h"]' } });
  await p.click('#tfMore');
  const codes = await p.$$eval('#menu [data-tfp]', (bs) => bs.map((b) => b.dataset.tfp));
  assert.equal(codes.length, 19);
  for (const code of codes) {
    await p.click('#tfMore');
    await p.click(`#menu [data-tfp="${code}"]`);
    assert.equal(await p.evaluate(() => window.__t.S.tf), code);
  }
  await p.click('#tfMore');
  for (const code of codes.filter((c) => c !== '1h')) await p.click(`#menu [data-star="${code}"]`);
  assert.deepEqual(new Set(JSON.parse(await stored(p, 'qzt_fav'))), new Set(codes));
  assert.equal(await p.$$eval('#menu [data-star].on', (els) => els.length), codes.length, 'every star shows on');
  assert.deepEqual(p.errors, []);
});

test('a double click on the tab row outside its buttons closes the bottom panel and a second opens it again', async () => {
  const p = await open();
  const closed = () => p.evaluate(() => document.querySelector('#app').classList.contains('bclosed'));
  assert.equal(await closed(), false);
  await p.dblclick('#tabs .sum');
  assert.equal(await closed(), true);
  assert.equal(await stored(p, 'qzt_bOpen'), 'false');
  await p.dblclick('#tabs .sum');
  assert.equal(await closed(), false);
  await p.dblclick('#tabs [data-tab="log"]');
  assert.deepEqual([await closed(), await p.evaluate(() => window.__t.S.tab)], [true, 'log'], 'a tab counts as the row');
  assert.deepEqual(p.errors, []);
});
