// The record tables' row buttons at the small and the common window sizes in every language: a
// table tightens its cell spacing to fit its area, and one that still does not fit scrolls
// sideways under its buttons, which stay whole and in view, while every value stays reachable.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { WAIT_MS, session, settle } from './lib/page.mjs';
import { until } from '../lib/wait.mjs';
import { ROW_ACTION_FAULTS } from '../lib/fit-checks.mjs';

// A Wednesday morning, far from the news events: the market is open.
const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const N = T / 1000;
const LANGS = ['uz', 'lat', 'cyr', 'ru', 'en'];
const SIZES = [[1024, 640], [1280, 800], [1440, 900]];
const TABS = ['pos', 'ord', 'hist', 'alerts'];

// The widest values each column can show: the longest order types, every expiry, both sides, more
// rows than the smallest panel shows at once.
const BOOK = {
  v: 1, bal: 15000, ds: 15000, dk: null, br: null, nid: 900100,
  pos: [
    { id: 900001, sym: 'EURUSD', dir: 1, lots: 0.01, entry: 1.16, sl: 1.0, tp: 2.0, t: N - 600 },
    { id: 900002, sym: 'XAUUSD', dir: -1, lots: 0.01, entry: 4000, sl: 4405, tp: null, t: N - 300 },
    { id: 900003, sym: 'US30', dir: 1, lots: 0.1, entry: 46000, sl: 45000, tp: 47000, t: N - 200 },
    { id: 900004, sym: 'USDJPY', dir: -1, lots: 0.5, entry: 151.2, sl: 152, tp: 150, t: N - 100 },
  ],
  ord: [
    { id: 900005, sym: 'US30', type: 'buy_stop_limit', lots: 0.1, price: 48000, limit: 47990, sl: 47000, tp: null,
      exp: { k: 'gtc' }, t: N - 200, stage: 'stop' },
    { id: 900006, sym: 'XAUUSD', type: 'sell_stop_limit', lots: 0.1, price: 3900, limit: 3910, sl: 4000, tp: 3800,
      exp: { k: 'day' }, t: N - 150, stage: 'stop' },
    { id: 900007, sym: 'EURUSD', type: 'buy_limit', lots: 1, price: 1.1, limit: null, sl: 1.05, tp: 1.2,
      exp: { k: 'at', t: N + 86400 }, t: N - 100 },
    { id: 900008, sym: 'GBPUSD', type: 'sell_stop', lots: 0.2, price: 1.3, limit: null, sl: 1.35, tp: null,
      exp: { k: 'gtc' }, t: N - 50 },
  ],
  hist: [
    { id: 900010, sym: 'XAUUSD', dir: 1, lots: 0.1, entry: 3990, exit: 4000, t: N - 9000, tx: N - 8000, pnl: 100, reason: 'Foyda olish' },
    { id: 900011, sym: 'EURUSD', dir: -1, lots: 0.1, entry: 1.16, exit: 1.16125, t: N - 7000, tx: N - 6000, pnl: -12.5,
      reason: "Qo'lda yopildi" },
  ],
  al: [
    { id: 900020, sym: 'XAUUSD', price: 4100, above: true, hit: true },
    { id: 900021, sym: 'XAUUSD', price: 4500, above: false, hit: false },
  ],
};

let s;
before(async () => { s = await session(); });
after(() => s.close());

// The table's width against its area's, and the spacing of its cells and headings.
const layout = (page) => page.evaluate(() => {
  const wrap = document.querySelector('#tbl');
  const px = (sel, prop) => getComputedStyle(wrap.querySelector(sel))[prop];
  return { wide: wrap.querySelector('table').scrollWidth > wrap.clientWidth,
    spacing: [px('td', 'paddingLeft'), px('th', 'fontSize')] };
});

// One case a window size and language: every row button whole and in view, and every value in reach.
for (const [width, height] of SIZES) {
  for (const lang of LANGS) {
    test(`the row buttons stay whole and in view and every value in reach at ${width}×${height} in ${lang}`, async () => {
      const page = await s.openSettled(T, { qzt_st1: JSON.stringify(BOOK), qzlang: lang, qzlv: '2' },
        { viewport: { width, height } });
      await page.evaluate(() => document.fonts.ready);
      await settle(page);
      for (const tab of TABS) {
        const where = `${width}×${height} ${lang} ${tab}`;
        await page.click(`[data-tab="${tab}"]`);
        const { faults, checked } = await page.evaluate(ROW_ACTION_FAULTS);
        assert.ok(checked >= 4, `${where}: ${checked} buttons checked`);
        assert.deepEqual(faults, [], where);
        const { wide, spacing } = await layout(page);
        // From 1280 px on, the positions fit their area; at 1440 every table keeps its usual spacing.
        if (width >= 1280 && tab === 'pos') assert.equal(wide, false, `${where}: the positions fit`);
        if (width >= 1440) assert.deepEqual([wide, spacing], [false, ['6px', '10px']], `${where}: as wide as its area`);
      }
      assert.deepEqual(page.errors, []);
    });
  }
}

test('a window narrowed and widened again refits the table shown', async () => {
  const page = await s.openSettled(T, { qzt_st1: JSON.stringify(BOOK), qzlang: 'ru', qzlv: '2' });
  await page.evaluate(() => document.fonts.ready);
  await page.click('[data-tab="ord"]');
  for (const [width, height, spacing] of [[1024, 640, ['3px', '9px']], [1440, 900, ['6px', '10px']]]) {
    await page.setViewportSize({ width, height });
    // The table learns its new width from a size observer after the browser's next real frame,
    // which a busy machine may give only after the held clock has run on. A wait that runs out
    // leaves the assertions below to say what the table shows.
    const fits = async () => {
      await settle(page);
      return JSON.stringify((await layout(page)).spacing) === JSON.stringify(spacing);
    };
    await until(WAIT_MS, `${width}×${height}: the table takes its spacing`, fits).catch(() => {});
    assert.deepEqual((await page.evaluate(ROW_ACTION_FAULTS)).faults, [], `${width}×${height}`);
    assert.deepEqual((await layout(page)).spacing, spacing, `${width}×${height}`);
  }
  assert.deepEqual(page.errors, []);
});
