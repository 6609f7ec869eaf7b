// The account is written when it changed: ticks that change no record, balance or day start
// write nothing, and a fill is written within one save interval.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { fillStorage, freeStorage } from './lib/workspace.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const SAVE_MS = 2000;
// A Wednesday morning in New York: the market is open.
const T = Date.UTC(2026, 2, 4, 14, 0, 30);

// Counts the writes of the account key from now on.
const countWrites = (page) => page.evaluate(() => {
  window.__writes = 0;
  const set = Storage.prototype.setItem;
  Storage.prototype.setItem = function (k, v) {
    if (k === 'qzt_st1') window.__writes++;
    return set.call(this, k, v);
  };
});
const writes = (page) => page.evaluate(() => window.__writes);

test('ticks without a change write nothing; a fill is written within one interval', async () => {
  const page = await s.openFrozen(T);
  // The fresh sample account is written at the first interval.
  await page.clock.runFor(SAVE_MS + 100);
  assert.ok(JSON.parse(await page.evaluate(() => localStorage.getItem('qzt_st1'))).pos.length >= 2);
  const id = await page.evaluate(() => {
    const t = window.__t;
    return t.addOrd('EURUSD', 'buy_limit', 0.1, t.bid('EURUSD') * 0.9, null, null, null, { k: 'gtc' }).id;
  });
  await page.clock.runFor(SAVE_MS + 100);
  await countWrites(page);
  await page.clock.runFor(5 * SAVE_MS);
  assert.equal(await writes(page), 0, 'ten ticks with frozen prices and no order due');

  // The order's price is met: the next tick fills it and the next interval writes the position.
  await page.evaluate((oid) => {
    const t = window.__t;
    t.ORD.find((o) => o.id === oid).price = t.ask('EURUSD') + 0.001;
  }, id);
  await page.clock.runFor(1000 + SAVE_MS);
  assert.equal(await writes(page), 1);
  const saved = JSON.parse(await page.evaluate(() => localStorage.getItem('qzt_st1')));
  assert.ok(!saved.ord.some((o) => o.id === id), 'the order is gone');
  assert.ok(saved.pos.some((p) => p.sym === 'EURUSD' && p.lots === 0.1 && p.id > id), 'the fill is stored');
  assert.deepEqual(page.errors, []);
});

test('a full storage refusing the account is told once; the records stay and are written once space is free', async () => {
  const EMPTY = JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [] });
  const page = await s.openFrozen(T, { qzlang: 'en', qzt_st1: EMPTY });
  await page.clock.runFor(SAVE_MS + 100);
  const MESSAGE = 'the account could not be saved: the storage is full';
  const told = () => page.evaluate((m) => {
    const el = document.querySelector('#toast');
    return { toast: el.classList.contains('show') ? el.textContent : '', bad: el.classList.contains('show') && el.classList.contains('bad'),
      lines: window.__t.LOG.filter((l) => l.m === m).length };
  }, MESSAGE);
  const order = () => page.evaluate(() => {
    const t = window.__t;
    return t.addOrd('EURUSD', 'buy_limit', 0.1, t.bid('EURUSD') * 0.9, null, null, null, { k: 'gtc' }).id;
  });
  const storedOrders = () => page.evaluate(() => JSON.parse(localStorage.getItem('qzt_st1')).ord.map((o) => o.id));
  assert.equal(await fillStorage(page), true, 'the storage is full');
  // A pending order whose price is met fills at the next tick: a new position.
  const filled = await order();
  await page.evaluate((oid) => {
    const t = window.__t;
    t.ORD.find((o) => o.id === oid).price = t.ask('EURUSD') + 0.001;
  }, filled);
  await page.clock.runFor(1000);
  const pos = await page.evaluate(() => window.__t.POS.map((p) => p.id));
  assert.equal(pos.length, 1, 'a position is opened');
  const first = await order();
  await page.clock.runFor(SAVE_MS + 100);
  assert.deepEqual(await told(), { toast: MESSAGE, bad: true, lines: 1 });
  await page.evaluate(() => { document.querySelector('#toast').className = 'toast'; });
  await order();
  await page.clock.runFor(2 * SAVE_MS);
  assert.deepEqual(await told(), { toast: '', bad: false, lines: 1 }, 'told once while the storage stays full');
  assert.deepEqual(await storedOrders(), [], 'the store holds the account as it was');

  await freeStorage(page);
  await page.clock.runFor(SAVE_MS + 100);
  const saved = JSON.parse(await page.evaluate(() => localStorage.getItem('qzt_st1')));
  assert.equal(saved.ord.length, 2);
  assert.ok(saved.ord.some((o) => o.id === first));
  assert.deepEqual(saved.pos.map((p) => p.id), pos, 'the position is written');

  // After a save that was taken, the next refusal is told again.
  assert.equal(await fillStorage(page), true);
  await order();
  await page.clock.runFor(SAVE_MS + 100);
  assert.equal((await told()).lines, 2);
  await freeStorage(page);
  assert.deepEqual(page.errors, []);
});
