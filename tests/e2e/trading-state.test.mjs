// The saved account in Chromium: it survives a reload with its ids, a window opened on one
// instrument never writes it, a damaged state does not stop the page, and the address switches
// the test account on and off.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { reloadStarted, session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const SAVE_MS = 2000;
let s;
before(async () => { s = await session(); });
after(() => s.close());

const records = (page) => page.evaluate(() => {
  const { POS, ORD, HIST, ALERTS, ACC } = window.__t;
  const ids = (list) => list.map((r) => r.id);
  return { pos: ids(POS), ord: ids(ORD), hist: ids(HIST), al: ids(ALERTS), balance: ACC.balance, kind: ACC.kind };
});

// A buy limit far below the market; answers its id.
const order = (page) => page.evaluate(() => {
  const { addOrd, bid } = window.__t;
  return addOrd('EURUSD', 'buy_limit', 0.1, bid('EURUSD') * 0.9, null, null, null, { k: 'gtc' }).id;
});

// A market buy from the ticket, then a pending order; answers the two new ids (null: no position).
const trade = async (page) => {
  const posId = await page.evaluate(() => {
    const { market, POS } = window.__t;
    const before = POS.length;
    document.querySelector('#lots').value = '0.10';
    market(1);
    return POS.length > before ? POS[POS.length - 1].id : null;
  });
  return [posId, await order(page)];
};

const stored = (page, key = 'qzt_st1') => page.evaluate((k) => localStorage.getItem(k), key);

// Another window of the store sees a write only once its storage event has come, which a busy
// machine delivers late: waits until `page` holds the account text `text`.
const holds = (page, text) => page.waitForFunction((t) => localStorage.getItem('qzt_st1') === t, text);

test('the account survives a reload with the same ids, and ticket numbers go on from there', async () => {
  const page = await s.open({ clock: T });
  const [posId, ordId] = await trade(page);
  assert.ok(posId !== null, 'the market buy was opened');
  assert.equal(ordId, posId + 1);
  await page.clock.runFor(SAVE_MS + 100);
  const saved = JSON.parse(await stored(page));
  assert.ok(saved.pos.some((p) => p.id === posId) && saved.ord.some((o) => o.id === ordId), 'written by the timer');
  const before = await records(page);

  await reloadStarted(page);
  assert.deepEqual(await records(page), before);
  assert.equal(await order(page), ordId + 1, 'no ticket number is given twice');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a position whose ticket took a far take-profit is still there after a reload, take-profit and all', async () => {
  const page = await s.open({ clock: T });
  const opened = await page.evaluate(() => {
    const { market, setSym, POS } = window.__t;
    setSym('EURUSD');
    document.querySelector('#lots').value = '0.10';
    document.querySelector('#tp').value = '10000';
    market(1);
    const p = POS.at(-1);
    return { id: p.id, tp: p.tp };
  });
  assert.equal(opened.tp, 10000, 'the ticket took it');
  const before = await records(page);
  await page.clock.runFor(SAVE_MS + 100);
  await reloadStarted(page);
  assert.deepEqual(await records(page), before);
  const seen = await page.evaluate((id) => ({ tp: window.__t.POS.find((p) => p.id === id)?.tp,
    bad: window.__t.LOG.filter((l) => l.bad).map((l) => l.m) }), opened.id);
  assert.deepEqual(seen, { tp: 10000, bad: [] });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

const VIEW_ONLY = "Bu oyna faqat kuzatish uchun: savdo va o'zgartirishlar asosiy oynada.";

test('a window on one instrument refuses every trade, never writes the account and follows the main one', async () => {
  // Held, the clock moves only when told: neither window trades or saves on its own while a busy
  // machine is slow.
  const main = await s.open({ held: T });
  const [posId, ordId] = await trade(main);
  await main.clock.runFor(SAVE_MS + 100);
  const context = main.context();

  const inst = await context.newPage();
  await inst.goto(`${s.url}#s=EURUSD`);
  await inst.waitForFunction(() => window.__t);
  await holds(inst, await stored(main));
  assert.deepEqual(await records(inst), await records(main), 'the same account');
  const refused = await inst.evaluate(([pos, ord]) => {
    const { market, addOrd, modifyPos, modifyOrd, cancelOrd, POS, ORD } = window.__t;
    document.querySelector('#lots').value = '0.10';
    const before = [POS.length, ORD.length];
    market(1);
    const msg = document.querySelector('#msg').textContent;
    const added = addOrd('EURUSD', 'buy_limit', 0.1, 1, null, null, null, { k: 'gtc' });
    document.querySelector(`[data-closep="${pos}"]`)?.click();
    cancelOrd(ord, 'Bekor qilindi');
    return { msg, added: added ?? null, before, after: [POS.length, ORD.length],
      modPos: modifyPos(pos, null, null), modOrd: modifyOrd(ord, { price: 1 }),
      toast: document.querySelector('#toast')?.textContent ?? '' };
  }, [posId, ordId]);
  assert.deepEqual(refused.before, refused.after, 'nothing opened, placed, closed or cancelled');
  const shown = await inst.evaluate((text) => window.__qzT(text), VIEW_ONLY);
  assert.match(shown, /^Bu oyna faqat kuzatish uchun/);
  assert.deepEqual([refused.msg, refused.added, refused.modPos, refused.modOrd], [shown, null, shown, shown]);

  // A close made in the main window shows in the instrument window once the main one saves.
  await main.evaluate((id) => document.querySelector(`[data-closep="${id}"]`).click(), posId);
  await main.clock.runFor(SAVE_MS + 100);
  await inst.waitForFunction((id) => !window.__t.POS.some((p) => p.id === id)
    && window.__t.HIST.some((h) => h.id === id), posId);
  // The main window's last write is its unload's, which can reach the other window after the close
  // has returned, or never land: made here first, on the held clock the close writes the same text.
  const last = await main.evaluate(() => {
    window.dispatchEvent(new Event('pagehide'));
    return localStorage.getItem('qzt_st1');
  });
  await holds(inst, last);
  assert.deepEqual(await records(inst), await records(main));
  await main.close();

  const text = await stored(inst);
  assert.equal(text, last);
  await inst.clock.runFor(2 * SAVE_MS);
  await inst.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  assert.equal(await stored(inst), text, 'the save timer and its unload leave the store alone');

  // In English and Russian the refusal reads in the interface language.
  await inst.evaluate(() => window.__t.setLang('en'));
  assert.equal(await inst.evaluate(() => { window.__t.market(1); return document.querySelector('#msg').textContent; }),
    'This window is for viewing only: trade and make changes in the main window.');
  assert.deepEqual(main.errors, []);
  assert.deepEqual(inst.errors ?? [], []);
  await context.close();
});

test('a saved state beyond what the terminal holds starts clean: no NaN or Infinity, no breach, one ticket each', async () => {
  const pos = (id, fields = {}) => ({ id, sym: 'EURUSD', dir: 1, lots: 0.1, entry: 1.16, sl: 1.15, tp: null,
    t: T / 1000 - 60, ...fields });
  const text = JSON.stringify({ v: 1, bal: 1e308, ds: 1e308, dk: null, br: null, nid: 2 ** 53,
    pos: [pos(5), pos(5, { sl: 1.1 }), pos(2 ** 53), pos(7, { lots: 1e300 }), pos(8, { entry: 1e300 })],
    ord: [{ id: 9, sym: 'XAUUSD', type: 'buy_limit', lots: 0.1, price: 1e308, limit: null, sl: null, tp: null,
      exp: { k: 'gtc' }, t: T / 1000, stage: null }],
    hist: [{ ...pos(10), exit: 1.17, tx: T / 1000, pnl: 1e300, reason: "Qo'lda yopildi" }], al: [] });
  const page = await s.open({ clock: T, storage: { qzt_st1: text } });
  await page.waitForFunction(() => window.__t);
  await page.clock.runFor(3000);
  const seen = await page.evaluate(() => {
    const { POS, ORD, HIST, ACC } = window.__t;
    return { ids: POS.map((p) => p.id), ord: ORD.length, hist: HIST.length, balance: ACC.balance,
      breached: ACC.breached, nid: JSON.parse(localStorage.getItem('qzt_st1')).nid,
      bad: (document.body.innerText.match(/NaN|Infinity/g) ?? []).length };
  });
  assert.deepEqual(seen, { ids: [5, 6, 7], ord: 0, hist: 0, balance: 15820, breached: null, nid: 884100, bad: 0 });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a damaged saved state never stops the page: unreadable means a fresh sample, bad records are dropped', async () => {
  const good = { id: 900001, sym: 'EURUSD', dir: 1, lots: 0.1, entry: 1.08, sl: null, tp: null, t: T / 1000 - 60 };
  const cases = [
    ['not JSON', '{', { sample: true }],
    ['a list', '[]', { sample: true }],
    ['another format', JSON.stringify({ v: 2, pos: [good] }), { sample: true }],
    ['one good record among bad ones', JSON.stringify({ v: 1, bal: 15000, ds: 15000, nid: 900002,
      pos: [good, { ...good, id: 900003, sym: 'NOPE' }, { ...good, id: 900004, lots: '0.1' }],
      ord: 'x', hist: [], al: [] }), { pos: [900001], dropped: 3 }],
  ];
  for (const [name, text, want] of cases) {
    const page = await s.open({ clock: T, storage: { qzt_st1: text } });
    const p0 = await page.evaluate(() => window.__t.SY.XAUUSD.p);
    await page.clock.runFor(3000);
    const seen = await page.evaluate(() => ({ p: window.__t.SY.XAUUSD.p, log: window.__t.LOG.map((l) => l.m) }));
    const r = await records(page);
    assert.deepEqual(page.errors, [], name);
    assert.notEqual(seen.p, p0, `the market ticks: ${name}`);
    if (want.sample) {
      assert.equal(r.hist.length, 24, `the sample account: ${name}`);
    } else {
      assert.deepEqual([r.pos, r.ord, r.balance], [want.pos, [], 15000], name);
      assert.ok(seen.log.includes(`Saqlangan holatdan ${want.dropped} ta yaroqsiz qiymat tashlab yuborildi.`), name);
    }
    await page.context().close();
  }
});

test('the address parameter "sinov" switches the test account with its code, and "0" switches it off', async () => {
  const cases = [
    // [query, stored switch before, test account on]
    ['?sinov=PELKA372R', null, true],
    ['?sinov=%20pelka372r%20', null, true],
    ['?sinov=WRONG', null, false],
    ['?sinov=WRONG', '1', true],
    ['?sinov=0', '1', false],
    ['', '1', true],
  ];
  for (const [query, before, on] of cases) {
    const storage = before === null ? undefined : { qzt_sinov: before };
    const page = await s.open({ clock: T, query, storage });
    const r = await records(page);
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    const keys = await page.evaluate(() => ({ sinov: localStorage.getItem('qzt_sinov'),
      st1: localStorage.getItem('qzt_st1'), st1s: localStorage.getItem('qzt_st1s') }));
    const label = `${query || 'no query'} with ${before}`;
    assert.deepEqual(page.errors, [], label);
    assert.deepEqual([r.kind, r.balance], on ? ['eval', 100000] : ['reward', 15820], label);
    assert.equal(keys.sinov, on ? '1' : null, label);
    assert.deepEqual([keys.st1s !== null, keys.st1 !== null], [on, !on], `each account keeps its own state: ${label}`);
    await page.context().close();
  }
});
