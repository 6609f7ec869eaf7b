import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reset, quote, memoryStorage, ACC, POS, ORD, HIST, ALERTS, LOG, CNT, TUE } from './book.mjs';
import { t, fm } from '../../../page/core/i18n.js';
import { openPos, addOrd, addAlert, closePos, marketOrder, modifyOrd, pendingOrder } from '../../../page/trading/ops.js';
import { saveState, loadState, startSaving, dropUnloadHook } from '../../../page/trading/persist.js';
import { engine } from '../../../page/trading/tick.js';
import { applySinov, weekendDemoIn } from '../../../page/trading/switch.js';
import { expiryFor } from '../../../page/trading/ticket.js';

const KEY = 'qzt_st1';

function fresh(entries) {
  reset();
  globalThis.localStorage = memoryStorage(entries);
  return globalThis.localStorage;
}

const stored = (storage) => JSON.parse(storage.map.get(KEY));

/** Saves through a window that writes the account, then stops its timer. */
function saveFromMainWindow() {
  startSaving(false);
  saveState();
  dropUnloadHook();
}

test('nothing is written before the saved state was read', () => {
  const storage = fresh({ [KEY]: '{"v":1,"bal":16000}' });
  saveFromMainWindow();
  assert.equal(storage.map.get(KEY), '{"v":1,"bal":16000}');
});

test('a first start with empty storage: reward account, nothing restored, first ticket 884100', () => {
  fresh();
  assert.equal(loadState(), false);
  assert.deepEqual([ACC.start, ACC.balance, ACC.dayStart, ACC.breached, ACC.dayKey, ACC.kind],
    [15000, 15820, 15820, null, null, 'reward']);
  assert.equal(CNT.NID, 884100);
});

test('the account survives a reload: same records, same ids, the ticket counter going on', () => {
  const storage = fresh();
  quote('EURUSD', 1.1);
  const p = openPos('EURUSD', 1, 1, 1.10008, null, 1.12);
  addOrd('EURUSD', 'buy_stop_limit', 0.5, 1.105, 1.104, 1.1, null, { k: 'day', t: TUE + 3600 });
  addAlert('EURUSD', 1.2);
  const closed = openPos('EURUSD', -1, 0.1, 1.1, 1.11, null);
  closePos(closed.id, "Qo'lda yopildi");
  Object.assign(ACC, { dayKey: 20250107, dayStart: 15700 });
  saveFromMainWindow();
  const s = stored(storage);
  assert.deepEqual(Object.keys(s), ['v', 'bal', 'ds', 'dk', 'br', 'nid', 'pos', 'ord', 'hist', 'al', 'saved']);
  const before = JSON.parse(JSON.stringify({ ACC, POS, ORD, HIST, ALERTS, nid: CNT.NID }));

  reset();
  assert.equal(loadState(), true);
  assert.deepEqual(JSON.parse(JSON.stringify({ ACC, POS, ORD, HIST, ALERTS, nid: CNT.NID })), before);
  assert.equal(POS[0].asl, p.asl);
  assert.deepEqual(LOG.at(-1), { t: TUE, m: t('Hisob holati tiklandi (oxirgi saqlangan holat).'), raw: 1 });
  assert.equal(openPos('EURUSD', 1, 0.01, 1.1, 1.09, null).id, before.nid);
});

test('whatever the order checks took is read back whole: far take-profits, orders at tiny prices', () => {
  const storage = fresh();
  loadState();
  reset({ sinov: true });
  quote('EURUSD', 1.1, 1.1001);
  quote('US30', 47000, 47002);
  const gtc = { k: 'gtc' };
  // [what, the operation through its checks]
  const cases = [
    ['buy with a take-profit typed 10000', () => marketOrder('EURUSD', 1, 0.1, 1.09, 10000).pos],
    ['sell with a take-profit far below zero', () => marketOrder('US30', -1, 0.1, 47100, -1e8).pos],
    ['buy limit at a ten-thousandth', () => pendingOrder('EURUSD', 'buy_limit', 0.1, 0.0001, null, 0.00005, null, gtc).order],
    ['sell stop at one point', () => pendingOrder('US30', 'sell_stop', 0.1, 1, null, 2, null, gtc).order],
    ['buy stop-limit with a tiny limit', () => pendingOrder('EURUSD', 'buy_stop_limit', 0.1, 1.2, 0.0001, 0.00005, 5000,
      gtc).order],
    ['sell limit far above, within the margin', () => pendingOrder('EURUSD', 'sell_limit', 0.01, 5000, null, 5000.1,
      null, gtc).order],
    ['alert at a ten-thousandth', () => addAlert('EURUSD', 0.0001)],
  ];
  for (const [what, place] of cases) assert.ok(place(), `accepted: ${what}`);
  saveFromMainWindow();
  const before = JSON.parse(JSON.stringify({ POS, ORD, ALERTS }));
  assert.equal(stored(storage).pos.length, 2);

  reset({ sinov: true });
  assert.equal(loadState(), true);
  assert.deepEqual(JSON.parse(JSON.stringify({ POS, ORD, ALERTS })), before);
  assert.ok(!LOG.some((l) => l.bad), 'nothing reported dropped');
});

test('an order changed to a price the next start could not read back is refused and kept as it was', () => {
  const storage = fresh();
  loadState();
  quote('EURUSD', 1.1, 1.10008);
  const far = addOrd('EURUSD', 'sell_limit', 0.1, 1.2, null, 1.201, null, null);
  const stopLimit = addOrd('EURUSD', 'sell_stop_limit', 0.1, 1.09, 1.095, 1.1, null, null);
  assert.equal(modifyOrd(far.id, { price: 1e12, limit: null, sl: 1e12 + 1, tp: null }), t('Order narxini kiriting.'));
  assert.equal(modifyOrd(stopLimit.id, { price: 1.09, limit: 1e12, sl: 1.1, tp: null }), t('Limit narxini kiriting.'));
  assert.equal(modifyOrd(far.id, { price: 5000, limit: null, sl: 5000.001, tp: null }), null, 'a far price within the bound');
  saveFromMainWindow();
  const before = JSON.parse(JSON.stringify(ORD));
  assert.deepEqual(before.map((o) => [o.price, o.limit]), [[5000, null], [1.09, 1.095]]);

  reset();
  loadState();
  assert.deepEqual(JSON.parse(JSON.stringify(ORD)), before);
  assert.ok(!LOG.some((l) => l.bad), 'nothing reported dropped');
  assert.ok(storage.map.has(KEY));
});

test('an order placed with an expiry is read back with it, up to the latest moment the field may take', () => {
  fresh();
  loadState();
  quote('EURUSD', 1.1, 1.10008);
  // [expiry typed on the UTC+5 wall clock, placed]: the account holds moments up to 5138-11-16 09:46:40 UTC.
  const cases = [['2026-03-11T10:00', true], ['5138-11-16T14:46', true], ['5138-11-16T14:47', false],
    ['9999-12-31T23:59', false]];
  for (const [typed, placed] of cases) {
    const res = pendingOrder('EURUSD', 'buy_limit', 0.1, 1.09, null, 1.089, null, expiryFor('at', typed, TUE));
    assert.equal(res.msg, placed ? res.msg : t('Tugash vaqtini kiriting.'), typed);
    assert.equal(Boolean(res.order), placed, typed);
  }
  saveFromMainWindow();
  const before = JSON.parse(JSON.stringify(ORD));
  reset();
  loadState();
  assert.deepEqual(JSON.parse(JSON.stringify(ORD)), before);
  assert.equal(ORD.length, 2);
});

test('the saved state holds the newest 400 closed trades', () => {
  const storage = fresh();
  const trade = (i) => ({ id: i, sym: 'EURUSD', dir: 1, lots: 1, entry: 1.1, sl: null, tp: null, t: TUE, asl: null,
    exit: 1.1, tx: TUE, pnl: 0, reason: "Qo'lda yopildi" });
  for (let i = 1; i <= 450; i++) HIST.push(trade(i));
  saveFromMainWindow();
  reset();
  loadState();
  assert.equal(HIST.length, 400);
  assert.deepEqual([HIST[0].id, HIST.at(-1).id], [51, 450]);
  assert.equal(stored(storage).hist.length, 400);
});

test('a state of another version, no JSON or no object restores nothing', () => {
  for (const text of ['{"v":2,"bal":1}', '{', 'null', '[1]', '"st1"']) {
    fresh({ [KEY]: text });
    assert.equal(loadState(), false, text);
    assert.deepEqual([ACC.balance, POS.length, LOG.length], [15820, 0, 0], text);
  }
});

test('a damaged state keeps its sound records and drops the rest with one journal line', () => {
  const pos = { id: 884200, sym: 'EURUSD', dir: 1, lots: 1, entry: 1.1, sl: 1.09, tp: null, t: TUE };
  const ord = { id: 884201, sym: 'EURUSD', type: 'buy_limit', lots: 1, price: 1.09, limit: null, sl: null, tp: null,
    exp: { k: 'gtc' }, t: TUE, stage: null, asl: 1.0855 };
  const hist = { ...pos, id: 884150, exit: 1.1, tx: TUE, pnl: 0, reason: 'Foyda olish' };
  const alert = { id: 884202, sym: 'EURUSD', price: 1.2, above: true, hit: false };
  const state = {
    v: 1, bal: 16000, ds: 'lots', dk: 20250107, br: '', nid: 884300,
    pos: [pos, { ...pos, id: 1, sym: 'BTCUSD' }, { ...pos, id: 2, entry: null }, { ...pos, id: 3, dir: 0 }, 'junk'],
    ord: [ord, { ...ord, id: 4, type: 'market' }, { ...ord, id: 5, exp: { k: 'at' } },
      { ...ord, id: 6, type: 'buy_stop_limit', stage: 'stop', limit: null }],
    hist: [hist, { ...hist, id: 7, pnl: null }],
    al: [alert, { ...alert, id: 8, price: 'abc' }, { ...alert, id: 9, hit: 'yes' }],
    saved: TUE,
  };
  fresh({ [KEY]: JSON.stringify(state) });
  assert.equal(loadState(), true);
  assert.deepEqual(POS, [pos]);
  assert.deepEqual(ORD, [ord]);
  assert.deepEqual(HIST, [hist]);
  assert.deepEqual(ALERTS, [alert]);
  // An unreadable day start falls back to the balance; an empty reason means an open account.
  assert.deepEqual([ACC.balance, ACC.dayStart, ACC.dayKey, ACC.breached], [16000, 16000, 20250107, null]);
  assert.deepEqual([LOG[0].m, LOG[0].bad],
    [fm('Saqlangan holatdan {0} ta yaroqsiz qiymat tashlab yuborildi.', 11), true]);
});

test('the ticket counter never goes back: not below 884100, the saved value or a restored id', () => {
  const cases = [
    [{ nid: 884050 }, 884100],
    [{}, 884100],
    [{ nid: 884500 }, 884500],
    [{ nid: 884500, al: [{ id: 884600, sym: 'EURUSD', price: 1.2, above: true, hit: true }] }, 884601],
  ];
  for (const [fields, want] of cases) {
    fresh({ [KEY]: JSON.stringify({ v: 1, bal: 15820, ds: 15820, dk: null, br: null, ...fields }) });
    loadState();
    assert.equal(CNT.NID, want, JSON.stringify(fields));
  }
});

test('a saved state beyond what the terminal holds starts clean: records dropped, balance reset', () => {
  const pos = { id: 884200, sym: 'EURUSD', dir: 1, lots: 1, entry: 1.1, sl: 1.09, tp: null, t: TUE };
  const ord = { id: 884201, sym: 'XAUUSD', type: 'buy_limit', lots: 0.5, price: 3900, limit: null, sl: 3850,
    tp: null, exp: { k: 'gtc' }, t: TUE, stage: null };
  const cases = [
    ['huge volume', { pos: [pos, { ...pos, id: 1, lots: 1e300 }, { ...pos, id: 2, lots: 50.01 }] }, 2],
    ['tiny volume', { pos: [pos, { ...pos, id: 1, lots: 0.001 }] }, 1],
    ['huge entry', { pos: [pos, { ...pos, id: 1, entry: 1e300 }] }, 1],
    ['entry a thousandth of the reference', { pos: [pos, { ...pos, id: 1, entry: 0.0001 }] }, 1],
    ['huge stop-loss', { pos: [pos, { ...pos, id: 1, sl: -1e300 }] }, 1],
    ['huge order price', { ord: [ord, { ...ord, id: 1, price: 1e308 }] }, 1],
    ['closed trade with a huge result', { hist: [{ ...pos, id: 1, exit: 1.1, tx: TUE, pnl: 1e300, reason: 'x' }] }, 1],
    ['opening time far in the future', { pos: [pos, { ...pos, id: 1, t: 1e300 }] }, 1],
    ['expiry far in the future', { ord: [ord, { ...ord, id: 1, exp: { k: 'at', t: 1e300 } }] }, 1],
  ];
  for (const [name, lists, dropped] of cases) {
    fresh({ [KEY]: JSON.stringify({ v: 1, bal: 16000, ds: 16000, dk: null, br: null, ...lists }) });
    assert.equal(loadState(), true, name);
    assert.ok([...POS, ...ORD].every((r) => r.id === 884200 || r.id === 884201), name);
    assert.deepEqual([LOG[0].m, ACC.balance], [fm('Saqlangan holatdan {0} ta yaroqsiz qiymat tashlab yuborildi.',
      dropped), 16000], name);
  }
  for (const bal of [1e308, -1e300, 1e10]) {
    fresh({ [KEY]: JSON.stringify({ v: 1, bal, ds: bal, dk: null, br: null, pos: [pos] }) });
    loadState();
    assert.deepEqual([ACC.balance, ACC.dayStart, POS.length], [15820, 15820, 1], `balance ${bal}`);
  }
});

test('restored ticket numbers are unique and the counter stays within the exact integers', () => {
  const pos = (id, sl) => ({ id, sym: 'EURUSD', dir: 1, lots: 1, entry: 1.1, sl, tp: null, t: TUE });
  fresh({ [KEY]: JSON.stringify({ v: 1, bal: 15820, ds: 15820, dk: null, br: null, nid: 9,
    pos: [pos(5, 1.09), pos(5, 1.884)],
    ord: [{ id: 2 ** 53, sym: 'EURUSD', type: 'buy_limit', lots: 1, price: 1.09, limit: null, sl: 1.08, tp: null,
      exp: { k: 'gtc' }, t: TUE, stage: null }],
    al: [{ id: 7, sym: 'EURUSD', price: 1.2, above: true, hit: false }] }) });
  loadState();
  assert.deepEqual([...POS, ...ORD, ...ALERTS].map((r) => r.id), [5, 8, 9, 7]);
  assert.equal(CNT.NID, 884100);
  assert.ok(Number.isSafeInteger(CNT.NID));

  // Two positions under one number were both closed at the other's stop, booking what no market
  // paid; now each closes as itself, at the quote.
  quote('EURUSD', 1.0899, 1.08998);
  engine(TUE + 1);
  assert.deepEqual(HIST.map((h) => [h.id, h.exit, h.pnl]), [[5, 1.0899, -1010], [8, 1.0899, -1010]]);

  for (const nid of [2 ** 53, 2 ** 60, 1e300]) {
    fresh({ [KEY]: JSON.stringify({ v: 1, bal: 15820, ds: 15820, dk: null, br: null, nid, pos: [pos(nid, 1.09)] }) });
    loadState();
    assert.deepEqual([POS[0].id, CNT.NID], [1, 884100], `nid ${nid}`);
  }
});

test('a restored order\'s stop-loss or take-profit on the wrong side of its price is dropped', () => {
  const ord = { id: 884201, sym: 'EURUSD', type: 'buy_limit', lots: 1, price: 1.09, limit: null, sl: 1.08, tp: 1.1,
    exp: { k: 'gtc' }, t: TUE, stage: null };
  const stopLimit = { ...ord, id: 884202, type: 'sell_stop_limit', price: 1.08, limit: 1.081, sl: 1.0805,
    tp: 1.07, stage: 'stop' };
  fresh({ [KEY]: JSON.stringify({ v: 1, bal: 15820, ds: 15820, dk: null, br: null,
    ord: [ord, { ...ord, id: 2, sl: 1.09 }, { ...ord, id: 3, tp: 1.05 }, stopLimit] }) });
  loadState();
  assert.deepEqual(ORD.map((o) => [o.id, o.sl, o.tp]),
    [[884201, 1.08, 1.1], [2, null, 1.1], [3, 1.08, null], [884202, null, 1.07]]);
  assert.equal(LOG[0].m, fm('Saqlangan holatdan {0} ta yaroqsiz qiymat tashlab yuborildi.', 3));
});

test('a balance that is no number is never saved', () => {
  const storage = fresh({ [KEY]: '{"v":1,"bal":16000}' });
  loadState();
  for (const bad of [NaN, Infinity]) {
    ACC.balance = bad;
    saveFromMainWindow();
    assert.equal(storage.map.get(KEY), '{"v":1,"bal":16000}', String(bad));
  }
  ACC.balance = 16100;
  saveFromMainWindow();
  assert.equal(stored(storage).bal, 16100);
});

test('a breached account reloads breached', () => {
  fresh({ [KEY]: JSON.stringify({ v: 1, bal: 15000, ds: 15820, dk: 20250107, br: 'Kunlik zarar limiti oshdi (5%)' }) });
  assert.equal(loadState(), true);
  assert.equal(ACC.breached, 'Kunlik zarar limiti oshdi (5%)');
});

test('a window opened on one instrument reads the account but never writes it', () => {
  const text = JSON.stringify({ v: 1, bal: 15900, ds: 15900, dk: null, br: null, nid: 884100 });
  const storage = fresh({ [KEY]: text });
  startSaving(true);
  assert.equal(loadState(), true);
  openPos('EURUSD', 1, 0.1, 1.1, 1.09, null);
  saveState();
  assert.equal(storage.map.get(KEY), text);
  assert.equal(ACC.balance, 15900);
});

test('a refusing storage keeps the previous saved state and never throws', () => {
  fresh();
  loadState();
  globalThis.localStorage = memoryStorage({}, true);
  assert.doesNotThrow(saveFromMainWindow);
  assert.equal(loadState(), false);
});

test('the sinov address parameter switches the test account on with its code, off with "0"', () => {
  const cases = [
    ['?sinov=%20pelka372r%20', null, true],
    ['?sinov=PELKA372R', null, true],
    ['?sinov=0', '1', false],
    ['?sinov=1', '1', true],
    ['?sinov=1', null, false],
    ['?sinov=PELKA372', null, false],
    ['', '1', true],
    ['?x=1', null, false],
  ];
  for (const [search, before, want] of cases) {
    const storage = memoryStorage(before ? { qzt_sinov: before } : {});
    assert.equal(applySinov(search, storage), want, `${search} with ${before}`);
    assert.equal(storage.map.get('qzt_sinov') === '1', want, `${search} with ${before}: stored`);
  }
  assert.equal(applySinov('?sinov=PELKA372R', memoryStorage({}, true)), false);
  assert.equal(applySinov('?sinov=PELKA372R', memoryStorage(), ''), false, 'an empty code never matches');
});

test('weekend demo trading is on only while its key holds "1"', () => {
  const cases = [[{ qzt_wkDemo: '1' }, true], [{ qzt_wkDemo: '0' }, false], [{}, false]];
  for (const [entries, want] of cases) assert.equal(weekendDemoIn(memoryStorage(entries)), want);
  assert.equal(weekendDemoIn(memoryStorage({ qzt_wkDemo: '1' }, true)), false);
});

test('once the saving is stopped, neither the interval nor the unload writes a removed state back', (t) => {
  t.mock.timers.enable({ apis: ['setInterval'] });
  const storage = fresh();
  const unload = [];
  const add = globalThis.addEventListener;
  const remove = globalThis.removeEventListener;
  globalThis.addEventListener = (type, fn) => unload.push([type, fn]);
  globalThis.removeEventListener = (type, fn) => {
    const at = unload.findIndex((u) => u[0] === type && u[1] === fn);
    if (at >= 0) unload.splice(at, 1);
  };
  try {
    loadState();
    startSaving(false);
    t.mock.timers.tick(2000);
    assert.ok(storage.map.has(KEY), 'the interval writes a changed account');
    // What the reset does: stop first, then remove; the account then changes before the reload.
    dropUnloadHook();
    storage.map.delete(KEY);
    addAlert('XAUUSD', 1);
    t.mock.timers.tick(10000);
    for (const [, fn] of unload) fn();
    assert.equal(storage.map.has(KEY), false);
    assert.deepEqual(unload, [], 'no unload listener is left');
  } finally {
    globalThis.addEventListener = add;
    globalThis.removeEventListener = remove;
  }
});

test('an interval write the storage refused is tried again at the next interval', (t) => {
  t.mock.timers.enable({ apis: ['setInterval'] });
  const storage = fresh();
  const setItem = storage.setItem;
  try {
    loadState();
    startSaving(false);
    t.mock.timers.tick(2000);
    storage.setItem = () => { throw new Error('quota'); };
    addAlert('XAUUSD', 1);
    t.mock.timers.tick(2000);
    assert.deepEqual(stored(storage).al, [], 'the refused write left the state before it');
    storage.setItem = setItem;
    t.mock.timers.tick(2000);
    assert.equal(stored(storage).al.length, 1, 'the alert is written with no further change');
  } finally {
    dropUnloadHook();
  }
});
