import test from 'node:test';
import assert from 'node:assert/strict';
import { SY } from '../../../page/market/instruments.js';
import { P, ask, bid, initModel } from '../../../page/market/price.js';
import { FIRST_NID } from '../../../page/trading/records.js';
import { sampleHistory, samplePositions, sampleOrders, pick } from '../../../page/app/seed.js';

const START = 1760537123.4;
initModel(START);

test('the history holds 24 trades with ids 883400 up, in plan order before the sort by exit', () => {
  const hist = sampleHistory(START);
  assert.equal(hist.length, 24);
  const byId = [...hist].sort((a, b) => a.id - b.id);
  assert.deepEqual(byId.map((h) => h.id), Array.from({ length: 24 }, (_, i) => 883400 + i));
  const plan = [...'X'.repeat(9)].map(() => 'XAUUSD').concat(Array(5).fill('EURUSD'), Array(4).fill('US30'),
    Array(3).fill('NAS100'), Array(3).fill('GBPUSD'));
  assert.deepEqual(byId.map((h) => h.sym), plan);
  for (let i = 1; i < hist.length; i++) assert.ok(hist[i - 1].tx <= hist[i].tx, 'oldest exit first');
});

test('every trade is priced by the model and booked to the cent', () => {
  for (const h of sampleHistory(START)) {
    assert.ok(h.tx <= START - 600 && h.t < h.tx, `${h.id} closes at least 600 s before the start`);
    const half = SY[h.sym].sp / 2;
    assert.equal(h.entry, Number((P(h.sym, h.t) + h.dir * half).toFixed(SY[h.sym].dg)), `${h.id} entry`);
    assert.equal(h.exit, Number((P(h.sym, h.tx) - h.dir * half).toFixed(SY[h.sym].dg)), `${h.id} exit`);
    assert.equal(h.pnl, Number(h.pnl.toFixed(2)), `${h.id} whole cents`);
    assert.ok(h.id < FIRST_NID);
    const reasons = h.pnl >= 0 ? ['Foyda olish', "Qo'lda yopildi"] : ['Zararni cheklash', "Qo'lda yopildi"];
    assert.ok(reasons.includes(h.reason), `${h.id} ${h.reason}`);
    assert.equal(h.sl, null);
    assert.equal(h.tp, null);
  }
  assert.deepEqual(sampleHistory(START), sampleHistory(START));
});

test('the entry search keeps the nearest gain, the shorter look-back on a tie', () => {
  const { tt, v } = pick('XAUUSD', -1, 3, START);
  const m = (START - tt) / 60;
  assert.ok(m >= 20 && m <= 240 && m % 2 === 0);
  assert.equal(v, P('XAUUSD', tt));
  const miss = (mm) => Math.abs((SY.XAUUSD.p - P('XAUUSD', START - 60 * mm)) * -1 - 3);
  for (let mm = 20; mm <= 240; mm += 2) assert.ok(miss(m) < miss(mm) || mm >= m, `m=${mm}`);
});

test('both positions start between their stop-loss and take-profit', () => {
  const [eu, xau] = samplePositions(START);
  assert.deepEqual([eu.id, eu.sym, eu.dir, eu.lots], [883921, 'EURUSD', 1, 0.8]);
  assert.deepEqual([xau.id, xau.sym, xau.dir, xau.lots], [883945, 'XAUUSD', -1, 0.2]);
  assert.ok(eu.sl < Math.min(eu.entry, bid('EURUSD')) && eu.tp > Math.max(eu.entry, bid('EURUSD')));
  assert.ok(xau.sl > Math.max(xau.entry, ask('XAUUSD')) && xau.tp < Math.min(xau.entry, ask('XAUUSD')));
  assert.ok(!('asl' in eu) && !('asl' in xau));
});

test('the three orders carry their expiries and stages', () => {
  const [lim, stop, sl] = sampleOrders(START);
  assert.deepEqual([lim.id, lim.type, lim.exp, lim.stage, lim.limit], [884021, 'buy_limit', { k: 'gtc' }, null, null]);
  assert.equal(lim.price, Number((ask('XAUUSD') - 15).toFixed(2)));
  assert.deepEqual([stop.id, stop.type, stop.stage], [884022, 'sell_stop', null]);
  assert.equal(stop.exp.k, 'day');
  assert.equal(new Date(stop.exp.t * 1000).toISOString().slice(0, 10), new Date(START * 1000).toISOString().slice(0, 10));
  assert.equal(new Date(stop.exp.t * 1000).toISOString().slice(11, 19), '23:59:59');
  assert.deepEqual([sl.id, sl.type, sl.stage, sl.exp], [884023, 'buy_stop_limit', 'stop', { k: 'gtc' }]);
  assert.ok(sl.price > sl.limit && sl.limit > sl.sl && sl.tp > sl.price);
  assert.deepEqual([lim.t, stop.t, sl.t], [START - 1800, START - 1200, START - 600]);
});
