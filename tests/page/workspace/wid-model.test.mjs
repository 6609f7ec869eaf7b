// The side widgets' figures as data: the calendar, the countdown, the depth of market and the
// most-active halves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { H } from '../../../page/core/hash.js';
import { KEYS, SY, tick } from '../../../page/market/instruments.js';
import { newsAt } from '../../../page/trading/records.js';
import {
  DOM_LEVELS, HOT_ROWS, WID, calendar, countdown, domBook, domSize, domStep, hotLists, isWid,
} from '../../../page/workspace/wid-model.js';

const N = 1773221412;

test('the widget table in rail order, and only its ids are widgets', () => {
  assert.deepEqual(Object.keys(WID), ['watch', 'alerts', 'tree', 'dom', 'hot', 'cal', 'notif', 'help']);
  for (const [id, want] of [['dom', true], ['watch', true], ['toString', false], ['', false], [null, false]]) {
    assert.equal(isWid(id), want, String(id));
  }
});

test('the calendar: both news events among the samples, by time', () => {
  const cal = calendar(N, newsAt(N));
  assert.deepEqual(cal.map((e) => [e.t, e.c, e.at - N, e.imp]), [
    ['AQSh inflyatsiyasi (oylik)', 'USD', 2 * 3600 + 14 * 60, 3],
    ['Yevrozona YaIM (choraklik)', 'EUR', 5 * 3600 + 30 * 60, 2],
    ['Buyuk Britaniya inflyatsiyasi', 'GBP', 9 * 3600, 3],
    ["FZT yig'ilishi bayonnomasi", 'USD', 26 * 3600 + 5 * 60, 3],
    ['AQSh ishsizlik nafaqasi arizalari', 'USD', 30 * 3600 + 30 * 60, 2],
    ['Yaponiya markaziy banki qarori', 'JPY', 52 * 3600, 3],
    ["Kanada ish o'rinlari hisoboti", 'CAD', 76 * 3600, 2],
  ]);
});

test('the countdown: days and hours, hours and minutes, minutes, then "hozir"', () => {
  const cases = [
    [26 * 3600 + 5 * 60, ['{0} kun {1} soat', 1, 2]],
    [86400, ['{0} kun {1} soat', 1, 0]],
    [86399, ['{0} soat {1} daqiqa', 23, 59]],
    [3600, ['{0} soat {1} daqiqa', 1, 0]],
    [3599, ['{0} daqiqa', 59]],
    [59.5, ['{0} daqiqa', 0]],
    [0.001, ['{0} daqiqa', 0]],
    [0, ['hozir']],
    [-3600, ['hozir']],
    [NaN, ['hozir']],
  ];
  for (const [s, want] of cases) assert.deepEqual(countdown(s), want, String(s));
});

test('the depth of market steps by the instrument\'s kind', () => {
  const cases = [['XAUUSD', 0.1], ['XAGUSD', 0.005], ['AAPL', 0.02], ['EURUSD', 0.00005], ['USDJPY', 0.005],
    ['US30', 1], ['GER40', 1]];
  for (const [k, want] of cases) assert.ok(Math.abs(domStep(k, SY[k].g, tick(k)) - want) < 1e-12, k);
});

const quote = (k, bid, ask) => ({ k, g: SY[k].g, seed: SY[k].seed, tk: tick(k), dg: SY[k].dg, bid, ask });

test('the book: ten levels a side, best prices by the middle, steps exact at the instrument\'s digits', () => {
  for (const [k, bid, ask, step] of [['XAUUSD', 4012.35, 4012.65, 0.1], ['AAPL', 268.38, 268.42, 0.02],
    ['EURUSD', 1.16416, 1.16424, 0.00005]]) {
    const book = domBook(quote(k, bid, ask), N);
    assert.equal(book.asks.length, DOM_LEVELS);
    assert.equal(book.bids.length, DOM_LEVELS);
    assert.equal(book.asks.at(-1).p, ask, `${k}: the best ask is the last ask row`);
    assert.equal(book.bids[0].p, bid, `${k}: the best bid is the first bid row`);
    const prices = [...book.asks, ...book.bids].map((l) => l.p);
    for (let i = 1; i < DOM_LEVELS; i++) {
      assert.equal(prices[i - 1], Number((prices[i] + step).toFixed(SY[k].dg)), `${k} ask ${i}`);
      assert.equal(prices[DOM_LEVELS + i], Number((prices[DOM_LEVELS + i - 1] - step).toFixed(SY[k].dg)), `${k} bid ${i}`);
    }
    assert.equal(book.mx, Math.max(...[...book.asks, ...book.bids].map((l) => l.size)));
  }
});

test('an unrounded quote: the levels count from it at the digits, every step the same', () => {
  // Silver's live ask between two price steps: rounding each level on its own gave uneven steps.
  for (const [k, bid, ask, best] of [['XAGUSD', 48.4525, 48.4575, [48.453, 48.458]], ['EURUSD', 1.164155, 1.164245,
    [1.16416, 1.16424]]]) {
    const book = domBook(quote(k, bid, ask), N);
    const { dg } = SY[k];
    assert.deepEqual([book.bids[0].p, book.asks.at(-1).p], best, k);
    for (const side of [book.asks, book.bids]) {
      const prices = side.map((l) => l.p);
      const steps = prices.slice(1).map((p, i) => Number((prices[i] - p).toFixed(dg + 1)));
      assert.deepEqual(new Set(steps), new Set([Number(book.step.toFixed(dg + 1))]), `${k}: ${prices}`);
      for (const p of prices) assert.equal(p, Number(p.toFixed(dg)), `${k}: ${p} at the digits`);
    }
  }
});

test('level sizes: known figures, the same within a two-second slot, at least 20, growing with the distance', () => {
  const seed = SY.XAUUSD.seed;
  // [level, side, |hash| of the slot, size]: (20 + 60·|hash|) lots, 15 % more a level out, rounded.
  for (const [i, s, h, size] of [
    [0, 1, 0.3178, 39], // 20 + 19.07 = 39.07
    [3, 2, 0.9549, 112], // (20 + 57.30) · 1.45 = 112.08
    [9, 1, 0.1330, 66], // (20 + 7.98) · 2.35 = 65.75
  ]) {
    assert.equal(Math.abs(H(seed + i * 13 + s + Math.floor(N / 2))).toFixed(4), h.toFixed(4), `hash of level ${i} side ${s}`);
    assert.equal(domSize(seed, i, s, N), size, `level ${i} side ${s}`);
  }
  // Every level within its bounds, which widen a level out, and larger on average further out.
  const mean = [];
  for (let i = 0; i < DOM_LEVELS; i++) {
    const got = [];
    for (let now = N; now < N + 400; now += 2) got.push(domSize(seed, i, now % 4 === 0 ? 2 : 1, now));
    const grow = 1 + i * 0.15;
    assert.ok(got.every((v) => Number.isInteger(v) && v >= Math.round(20 * grow) && v <= Math.round(80 * grow)), `level ${i}`);
    mean.push(got.reduce((a, b) => a + b) / got.length);
  }
  assert.ok(mean.every((m, i) => i === 0 || m > mean[i - 1]), mean.join());
  const slot = Math.floor(N / 2) * 2;
  const sizes = (now) => domBook(quote('XAUUSD', 4012.35, 4012.65), now).asks.map((l) => l.size);
  assert.deepEqual(sizes(slot), sizes(slot + 1.99));
  assert.notDeepEqual(sizes(slot), sizes(slot + 2));
  // A far level is never smaller than the 20 lots of the smallest near one.
  for (let now = N; now < N + 200; now += 2) assert.ok(domSize(seed, 9, 1, now) >= 46);
});

test('most active: six rises and six falls, largest first; an instrument in both only below twelve', () => {
  const rows = KEYS.map((k, i) => [k, 100 + ((i * 7) % 32) - 16, 100]);
  const { up, down } = hotLists(rows);
  assert.equal(up.length + down.length, 2 * HOT_ROWS);
  const ranked = rows.map(([k, p]) => [k, p - 100]).sort((a, b) => b[1] - a[1]);
  assert.deepEqual(up.map((r) => r.k), ranked.slice(0, 6).map(([k]) => k));
  assert.deepEqual(down.map((r) => r.k), ranked.slice(-6).reverse().map(([k]) => k));
  assert.ok(Math.abs(up[0].ch - 15) < 1e-9 && Math.abs(down[0].ch + 16) < 1e-9);
  assert.equal(new Set([...up, ...down].map((r) => r.k)).size, 12, 'no instrument twice among 32');

  // Equal changes keep the list order.
  const flat = hotLists([['A', 1, 1], ['B', 2, 1], ['C', 1, 1], ['D', 1, 1]]);
  assert.deepEqual(flat.up.map((r) => r.k), ['B', 'A', 'C', 'D']);
  assert.deepEqual(flat.down.map((r) => r.k), ['D', 'C', 'A', 'B'], 'fewer than twelve: both halves hold all');
});
