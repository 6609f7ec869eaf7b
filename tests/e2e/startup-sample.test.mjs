// The first start's sample account in Chromium: what a trader sees on an empty store, and the
// same account on every load at the same moment.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, newContext, setClock } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// A started page whose clock stands still at T from before the page script starts.
async function frozenAt(time, { storage, query = '' } = {}) {
  const context = await newContext(s.browser);
  await setClock(context, time, { held: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  if (storage) await page.addInitScript((e) => { for (const [k, v] of Object.entries(e)) localStorage.setItem(k, v); }, storage);
  await page.goto(s.url + query);
  // The start-up sets its outside hook in the task after the chart's first paint, which a busy
  // machine may bring after the load event.
  await page.waitForFunction(() => window.__t);
  page.errors = errors;
  return page;
}

const account = (page) => page.evaluate(() => {
  const { HIST, POS, ORD, ALERTS, LOG, S, SY, bid, ask, ACC } = window.__t;
  return { HIST, POS, ORD, ALERTS, LOG, draw: S.draw, sym: S.sym, tf: S.tf, bars: S.bars.length,
    mid: SY.XAUUSD.p, bids: { EURUSD: bid('EURUSD'), XAUUSD: bid('XAUUSD') },
    asks: { EURUSD: ask('EURUSD'), XAUUSD: ask('XAUUSD') }, balance: ACC.balance };
});

test('a first start shows XAUUSD 1h with the whole sample account', async () => {
  const page = await frozenAt(T);
  const a = await account(page);
  assert.deepEqual(page.errors, []);
  assert.deepEqual([a.sym, a.tf, a.bars, a.balance], ['XAUUSD', '1h', 600, 15820]);

  assert.equal(a.HIST.length, 24);
  assert.deepEqual([...a.HIST].map((h) => h.id).sort(), Array.from({ length: 24 }, (_, i) => 883400 + i));
  for (let i = 1; i < 24; i++) assert.ok(a.HIST[i - 1].tx <= a.HIST[i].tx, 'oldest exit first');
  for (const h of a.HIST) assert.ok(h.tx <= T / 1000 - 600, `${h.id} closed 600 s before the start`);

  assert.deepEqual(a.POS.map((p) => [p.id, p.sym, p.dir, p.lots]), [[883921, 'EURUSD', 1, 0.8], [883945, 'XAUUSD', -1, 0.2]]);
  const [eu, xau] = a.POS;
  assert.ok(eu.sl < a.bids.EURUSD && a.bids.EURUSD < eu.tp, 'the buy between stop and target');
  assert.ok(xau.tp < a.asks.XAUUSD && a.asks.XAUUSD < xau.sl, 'the sell between stop and target');

  const day = Math.floor(T / 1000 / 86400) * 86400 + 86399;
  assert.deepEqual(a.ORD.map((o) => [o.id, o.sym, o.type, o.lots, o.exp, o.stage]), [
    [884021, 'XAUUSD', 'buy_limit', 0.05, { k: 'gtc' }, null],
    [884022, 'EURUSD', 'sell_stop', 0.2, { k: 'day', t: day }, null],
    [884023, 'US30', 'buy_stop_limit', 0.3, { k: 'gtc' }, 'stop'],
  ]);

  assert.deepEqual(a.ALERTS.map((x) => [x.id, x.sym, x.above, x.hit]), [[884030, 'XAUUSD', true, false]]);
  assert.ok(a.ALERTS[0].price > a.mid);
  assert.equal(a.draw.length, 1);
  assert.deepEqual([a.draw[0].sym, a.draw[0].type, a.draw[0].pts.length], ['XAUUSD', 'hline', 1]);
  assert.ok(a.draw[0].pts[0].p > a.ALERTS[0].price, 'the line lies 30 above the mid, over the alert');
  assert.deepEqual(a.LOG.map((l) => [l.m, l.raw]), [['Terminal ulandi. Narxlar — simulyatsiya oqimi.', 1]]);
  await page.context().close();
});

test('two loads at the same moment build the same sample account', async () => {
  const [one, two] = [await frozenAt(T), await frozenAt(T)];
  // The first market tick already moved the live prices by its random jitter; the records stand.
  const records = async (page) => {
    const { HIST, POS, ORD, ALERTS, LOG, draw } = await account(page);
    return { HIST, POS, ORD, ALERTS, LOG, draw };
  };
  assert.deepEqual(await records(one), await records(two));
  await Promise.all([one.context().close(), two.context().close()]);
});

test('a saved state wins over the sample, and the test account starts empty', async () => {
  const saved = { v: 1, bal: 15000.5, ds: 15000.5, dk: null, br: null, nid: 884200, pos: [], ord: [], hist: [], al: [] };
  const restored = await frozenAt(T, { storage: { qzt_st1: JSON.stringify(saved) } });
  const r = await account(restored);
  assert.deepEqual([r.HIST.length, r.POS.length, r.ORD.length, r.ALERTS.length, r.draw.length, r.balance],
    [0, 0, 0, 0, 0, 15000.5]);

  const sinov = await frozenAt(T, { storage: { qzt_sinov: '1' } });
  const e = await account(sinov);
  assert.deepEqual([e.HIST.length, e.POS.length, e.ORD.length, e.ALERTS.length, e.draw.length], [0, 0, 0, 0, 0]);
  assert.equal(e.LOG.length, 1);
  assert.match(e.LOG[0].m, /^Sinov hisobi: \$100 000/);
  assert.equal(await sinov.textContent('#stAcct'), '#QZ-SINOV · Sinov hisobi · $100K');
  await Promise.all([restored.context().close(), sinov.context().close()]);
});
