// The record tables, the modify dialog and the watchlist as a trader uses them: a pending order
// placed, changed and cancelled; positions closed and changed from their rows; counters and tab
// contents; live cells and the account bar refreshed by the tick without rebuilding.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

// A Wednesday morning, far from the news events: the market is open.
const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const N = T / 1000;
let s;
before(async () => { s = await session(); });
after(() => s.close());

const state = (over = {}) => JSON.stringify({ v: 1, bal: 15000, ds: 15000, dk: null, br: null, nid: 900100,
  pos: [], ord: [], hist: [], al: [], ...over });

// Two positions off the chart's instrument and on it, a stop-limit already turned limit, two closed
// trades (the EURUSD one newer), a fired and a waiting alert.
const BOOK = {
  pos: [
    { id: 900001, sym: 'EURUSD', dir: 1, lots: 0.01, entry: 1.16, sl: 1.0, tp: 2.0, t: N - 600 },
    { id: 900002, sym: 'XAUUSD', dir: -1, lots: 0.01, entry: 4000, sl: 4405, tp: null, t: N - 300 },
  ],
  ord: [{ id: 900003, sym: 'US30', type: 'buy_stop_limit', lots: 0.1, price: 40000, limit: null, sl: 39990, tp: null,
    exp: { k: 'gtc' }, t: N - 200, stage: 'limit' }],
  hist: [
    { id: 900010, sym: 'XAUUSD', dir: 1, lots: 0.1, entry: 3990, exit: 4000, t: N - 9000, tx: N - 8000, pnl: 100, reason: 'Foyda olish' },
    { id: 900011, sym: 'EURUSD', dir: -1, lots: 0.1, entry: 1.16, exit: 1.16125, t: N - 7000, tx: N - 6000, pnl: -12.5,
      reason: "Qo'lda yopildi" },
  ],
  al: [
    { id: 900020, sym: 'XAUUSD', price: 4100, above: true, hit: true },
    { id: 900021, sym: 'XAUUSD', price: 4500, above: true, hit: false },
  ],
};

// The page at T with its clock held and prices frozen: only runFor moves time.
const openAt = (over) => s.openFrozen(T, { qzt_st1: state(over) });

const text = (page, sel) => page.$eval(sel, (el) => el.textContent);
const counters = (page) => page.$$eval('#cPos, #cOrd, #cHist, #cAl', (els) => els.map((e) => e.textContent));
const modalOpen = (page) => page.$eval('#modM', (m) => !m.hidden);
const column = (page, i) => page.$$eval(`#tbl tbody tr td:nth-child(${i})`, (tds) => tds.map((td) => td.textContent));

test('a pending order is placed from the ticket, changed in the dialog and cancelled from its row', async () => {
  const page = await openAt();
  await page.click('[data-mode="pending"]');
  const price = Number(await page.inputValue('#pPrice'));
  await page.fill('#sl', String(price - 5));
  await page.click('#placeBtn');
  const [o] = await page.evaluate(() => window.__t.ORD);
  assert.deepEqual([o.type, o.price, o.sl, o.lots], ['buy_limit', price, Number((price - 5).toFixed(2)), 0.1]);
  assert.deepEqual(await counters(page), ['0', '1', '0', '0']);

  await page.click('[data-tab="ord"]');
  assert.deepEqual(await page.$$eval('[data-tab]', (bs) => bs.map((b) => b.getAttribute('aria-selected'))),
    ['false', 'true', 'false', 'false', 'false', 'false']);
  const ask = await page.evaluate(() => window.__t.ask('XAUUSD'));
  assert.deepEqual(await page.$$eval('#tbl tbody tr', (rs) => rs.map((r) => r.dataset.goto)), ['XAUUSD']);
  assert.deepEqual([(await column(page, 4))[0], (await column(page, 6))[0], (await column(page, 10))[0], (await column(page, 11))[0]],
    ['Limitli sotib olish', price.toFixed(2), ask.toFixed(2), 'Bekor qilinguncha']);

  await page.click(`[data-mod="ord"][data-id="${o.id}"]`);
  assert.equal(await modalOpen(page), true);
  assert.deepEqual(await page.evaluate(() => ['mTitle', 'mSub', 'mPriceLab'].map((id) => document.getElementById(id).textContent)),
    [`Orderni oʻzgartirish #${o.id}`, 'Limitli sotib olish 0.10 XAUUSD', 'Narx']);
  assert.deepEqual(await page.evaluate(() => [mPriceRow.hidden, mLimBox.hidden, mPrice.value, mSL.value, mTP.value,
    document.activeElement.id]), [false, true, price.toFixed(2), (price - 5).toFixed(2), '', 'mSL']);

  // A stop above a buy's price is refused: the message stays in the open dialog.
  await page.fill('#mSL', String(price + 5));
  await page.press('#mSL', 'Enter');
  assert.equal(await modalOpen(page), true);
  assert.equal(await text(page, '#mMsg'), "Sotib olishda zararni cheklash narxdan past boʻlishi kerak.");

  await page.fill('#mPrice', (price - 2).toFixed(2));
  await page.fill('#mSL', (price - 7).toFixed(2));
  await page.press('#mPrice', 'Enter');
  assert.equal(await modalOpen(page), false);
  assert.equal(await text(page, '#toast'), 'Oʻzgarishlar saqlandi');
  assert.deepEqual(await page.evaluate(() => [window.__t.ORD[0].price, window.__t.ORD[0].sl]),
    [Number((price - 2).toFixed(2)), Number((price - 7).toFixed(2))]);
  assert.equal((await column(page, 6))[0], (price - 2).toFixed(2));

  await page.click(`[data-cancel="${o.id}"]`);
  assert.deepEqual(await page.evaluate(() => [window.__t.ORD.length, window.__t.S.sym]), [0, 'XAUUSD']);
  assert.deepEqual(await counters(page), ['0', '0', '0', '0']);
  assert.match(await text(page, '#tbl .empty'), /^Kechiktirilgan order yoʻq/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('an order that is gone when the dialog saves is reported as gone, not as saved', async () => {
  const page = await openAt();
  await page.click('[data-mode="pending"]');
  await page.click('#placeBtn');
  const id = await page.evaluate(() => window.__t.ORD[0].id);
  await page.click('[data-tab="ord"]');
  await page.click(`[data-mod="ord"][data-id="${id}"]`);
  // The order expires while the dialog is open.
  await page.evaluate((x) => window.__t.cancelOrd(x, 'Muddati tugadi'), id);
  await page.click('#mSave');
  assert.equal(await modalOpen(page), false);
  const toast = await text(page, '#toast');
  assert.match(toast, new RegExp(`^#${id} endi yoʻq`));
  assert.doesNotMatch(toast, /saqlandi:?$/);
  assert.deepEqual(await page.evaluate(() => window.__t.ORD), []);
  await page.context().close();
});

test('a row switches the chart to its instrument; its close button closes without switching', async () => {
  const page = await openAt(BOOK);
  assert.deepEqual(await counters(page), ['2', '1', '2', '1']);
  assert.deepEqual(await column(page, 1), ['EURUSD', 'XAUUSD']);
  await page.click('#tbl tr[data-goto="EURUSD"] td:nth-child(3)');
  assert.equal(await page.evaluate(() => window.__t.S.sym), 'EURUSD');

  await page.click('[data-closep="900002"]');
  const after = await page.evaluate(() => ({ sym: window.__t.S.sym, pos: window.__t.POS.map((p) => p.id),
    last: window.__t.HIST.at(-1) }));
  assert.deepEqual([after.sym, after.pos, after.last.id, after.last.reason], ['EURUSD', [900001], 900002, "Qo'lda yopildi"]);
  assert.match(await text(page, '#toast'), /^#900002 yopildi \(Qoʻlda yopildi\): /);
  assert.deepEqual(await counters(page), ['1', '1', '3', '1']);
  await page.context().close();
});

test('the position dialog keeps a refused change open and reports a position closed meanwhile', async () => {
  const page = await openAt(BOOK);
  await page.click('[data-mod="pos"][data-id="900002"]');
  assert.deepEqual(await page.evaluate(() => [mTitle.textContent, mSub.textContent, mPriceRow.hidden, mSL.value, mTP.value]),
    ['Pozitsiyani oʻzgartirish #900002', 'SOTISH 0.01 XAUUSD @ 4000.00', true, '4405.00', '']);
  await page.fill('#mSL', '');
  await page.press('#mTP', 'Enter');
  assert.equal(await modalOpen(page), true);
  assert.match(await text(page, '#mMsg'), /^Zararni cheklash \(SL\) majburiy/);

  // Closed from its row behind the open dialog.
  await page.$eval('[data-closep="900002"]', (b) => b.click());
  await page.fill('#mSL', '4300');
  await page.click('#mSave');
  assert.equal(await modalOpen(page), false);
  assert.match(await text(page, '#toast'), /^#900002 endi yoʻq/);
  assert.equal(await page.evaluate(() => window.__t.HIST.at(-1).sl), 4405, 'the closed trade keeps its stop');
  await page.context().close();
});

test('each tab lists its records as the trader expects', async () => {
  const page = await openAt(BOOK);
  await page.click('[data-tab="ord"]');
  assert.deepEqual([(await column(page, 4))[0], (await column(page, 7))[0]], ['Limitli sotib olish', '—'],
    'a stop-limit past its stop is listed as a plain limit');
  await page.click('[data-mod="ord"][data-id="900003"]');
  assert.deepEqual(await page.evaluate(() => [mLimBox.hidden, mPriceLab.textContent, mPrice.value]), [true, 'Narx', '40000.0']);
  await page.click('#modM [data-act="closeM"]');
  assert.equal(await modalOpen(page), false);

  await page.click('[data-tab="hist"]');
  assert.deepEqual(await page.$$eval('#tbl tbody tr', (rs) => rs.map((r) => r.dataset.show)), ['900011', '900010'], 'newest first');
  assert.deepEqual([await column(page, 9), await column(page, 10)],
    [['Qoʻlda yopildi', 'Foyda olish'], ['\u2212$12.50', '+$100.00']]);
  assert.deepEqual(await page.$$eval('#tbl tbody td:nth-child(10)', (tds) => tds.map((td) => td.className)), ['n down', 'n up']);

  await page.click('[data-tab="alerts"]');
  assert.deepEqual([await column(page, 3), await column(page, 4)],
    [['Narx yuqoriga yetsa', 'Narx yuqoriga yetsa'], ['Ishladi', 'Kutilmoqda']]);
  await page.click('[data-delal="900021"]');
  assert.deepEqual([await page.evaluate(() => window.__t.ALERTS.map((a) => a.id)), (await counters(page))[3]], [[900020], '0']);
  assert.deepEqual(await column(page, 4), ['Ishladi'], 'a fired alert stays listed');

  // With the journal shown, a new entry appears at once.
  await page.click('[data-tab="log"]');
  await page.evaluate(() => window.__t.cancelOrd(900003, 'Bekor qilindi'));
  assert.equal((await column(page, 2))[0], 'Order #900003 bekor qilindi');

  // A tab of a collapsed panel opens the panel.
  await page.click('#bToggle');
  assert.equal(await page.evaluate(() => window.__t.S.bOpen), false);
  await page.click('[data-tab="pos"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.bOpen, window.__t.S.tab]), [true, 'pos']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Waits until the watchlist has seen its row of sym where it stands: an observer made after the
// list's own reports after it. With `scroll`, the row is first scrolled into the list's view.
const watchRowSeen = (page, sym, scroll = false) => page.evaluate(([k, into]) => new Promise((ok) => {
  const row = document.querySelector(`.wrow[data-sym="${k}"]`);
  if (into) row.scrollIntoView({ block: 'center' });
  new IntersectionObserver((entries, seen) => {
    seen.disconnect();
    ok();
  }, { root: document.getElementById('wl') }).observe(row);
}), [sym, scroll]);

test('the tick refreshes the live cells and the account bar figures in place', async () => {
  const page = await openAt(BOOK);
  // The watchlist refreshes the rows in and near its view.
  await watchRowSeen(page, 'XAUUSD', true);
  await page.evaluate(() => {
    document.querySelector('#tbl table').__mark = 1;
    document.getElementById('pc_900002').__mark = 1;
    document.querySelector('#acBar span').__mark = 1;
    document.querySelector('.wrow[data-sym="XAUUSD"]').__mark = 1;
    window.__barTexts = [...document.querySelectorAll('#acBar b')].map((b) => b.textContent);
    const { SY } = window.__t;
    SY.XAUUSD.prev = SY.XAUUSD.p;
  });
  await page.clock.runFor(1000);
  const still = () => page.evaluate(() => ({
    table: document.querySelector('#tbl table').__mark, cell: document.getElementById('pc_900002').__mark,
    bar: document.querySelector('#acBar span').__mark, row: document.querySelector('.wrow[data-sym="XAUUSD"]').__mark,
    px: document.getElementById('w_XAUUSD').className,
  }));
  assert.deepEqual(await still(), { table: 1, cell: 1, bar: 1, row: 1, px: 'px' }, 'nothing moved: nothing rewritten');

  // Gold rises by 3 (as a tick of the model would move it).
  await page.evaluate(() => {
    const { SY } = window.__t;
    SY.XAUUSD.prev = SY.XAUUSD.p;
    SY.XAUUSD.p += 3;
  });
  await page.clock.runFor(1000);
  const seen = await still();
  assert.deepEqual([seen.table, seen.cell, seen.row, seen.px, seen.bar], [1, 1, 1, 'px up', 1], 'cells change in place');
  const bar = await page.evaluate(() => {
    const now = [...document.querySelectorAll('#acBar b')].map((b) => b.textContent);
    return { moved: now.filter((text, i) => text !== window.__barTexts[i]).length, count: now.length };
  });
  assert.ok(bar.moved > 0 && bar.moved < bar.count, `the account bar's moved figures were written (${bar.moved} of ${bar.count})`);
  const live = await page.evaluate(() => {
    const { ask, bid } = window.__t;
    return { ask: ask('XAUUSD'), bid: bid('XAUUSD'), pc: pc_900002.textContent, pp: pp_900002.textContent, cls: pp_900002.className,
      w: w_XAUUSD.textContent };
  });
  assert.equal(live.pc, live.ask.toFixed(2), 'a sell closes at the ask');
  assert.equal(live.pp, `\u2212$${(live.ask - 4000).toFixed(2)}`);
  assert.equal(live.cls, 'n down');
  assert.equal(live.w, live.bid.toFixed(2));
  assert.match(await text(page, '#acBar'), new RegExp(`Ochiq natija: `));
  await page.context().close();
});

// Moves the mid of sym by `by` as a tick of the model would, and runs the tick.
async function moveMid(page, sym, by) {
  await page.evaluate(([k, d]) => {
    const r = window.__t.SY[k];
    r.prev = r.p;
    r.p += d;
  }, [sym, by]);
  await page.clock.runFor(1000);
}

// With `press`, that button is clicked first, in the same task: no frame runs in between.
const watchCell = (page, sym, press = null) => page.evaluate(([k, sel]) => {
  if (sel) document.querySelector(sel).click();
  const { bid, SY } = window.__t;
  const el = document.getElementById(`w_${k}`);
  return { shown: el.textContent, cls: el.className, bid: bid(k).toFixed(SY[k].dg) };
}, [sym, press]);

test('a watchlist row far from the view, or in the hidden list, shows the quote of the moment once it shows', async () => {
  const page = await openAt();
  const far = await page.$eval('#wl .wrow:last-of-type', (row) => row.dataset.sym);
  await watchRowSeen(page, far);
  const before = await watchCell(page, far);
  await moveMid(page, far, 5);
  assert.equal((await watchCell(page, far)).shown, before.shown, 'a row far below the view is left as it was');
  await watchRowSeen(page, far, true);
  const scrolled = await watchCell(page, far);
  assert.deepEqual([scrolled.shown, scrolled.cls], [scrolled.bid, 'px up'], 'scrolled into view: the quote of the moment');

  // The list closed, a tick moves the row's quote, and the list shows it at once as it opens again.
  await page.click('[data-close-sec="watch"]');
  await watchRowSeen(page, far);
  await moveMid(page, far, -7);
  const shown = await watchCell(page, far, '[data-wid="watch"]');
  assert.deepEqual([shown.shown, shown.cls], [shown.bid, 'px down'], 'the list shown again: the quote of the moment');
  assert.notEqual(shown.shown, scrolled.shown);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a closed bottom panel and a closed ticket show the figures of the moment as they open', async () => {
  const page = await openAt(BOOK);
  await page.click('#bToggle');
  await page.click('[data-close-sec="tk"]');
  const figures = (press = null) => page.evaluate((sel) => {
    if (sel) document.querySelector(sel).click();
    const { ask, bid } = window.__t;
    const also = document.querySelector('#acBar .also b');
    return { pc: pc_900002.textContent, also: also?.textContent, flt: flt.textContent, bid: document.getElementById('bid').textContent,
      qBid: qBid.textContent, wantAsk: ask('XAUUSD').toFixed(2), wantBid: bid('XAUUSD').toFixed(2) };
  }, press);
  const before = await figures();
  await moveMid(page, 'XAUUSD', 3);
  const closed = await figures();
  assert.deepEqual([closed.pc, closed.bid], [before.pc, before.bid], 'closed panels are left as they were');
  assert.equal(closed.qBid, closed.wantBid, 'the quick-trade strip on the chart follows the tick');

  // Opened, each shows the figures of the moment in the task that opens it, before any frame.
  const bottom = await figures('#bToggle');
  assert.equal(bottom.pc, bottom.wantAsk, 'the position row: a sell closes at the ask');
  assert.equal(bottom.also, bottom.flt, "the account bar's floating result, as beside the tabs");
  const ticket = await figures('#tradeBtn');
  assert.equal(ticket.bid, ticket.wantBid, "the ticket's bid");
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// What a tick at the held moment, and the frames after it, write to the page: the tick before it
// ran at the same moment, so nothing shown has changed.
async function repeatTickWrites(page) {
  await page.evaluate(() => window.__t.engine());
  await page.clock.runFor(50);
  await page.evaluate(() => {
    window.__writes = [];
    const where = (node) => (node.nodeType === 1 ? node : node.parentElement)?.closest('[id]')?.id;
    window.__watch = new MutationObserver((list) => {
      for (const m of list) window.__writes.push(`${m.type}${m.attributeName ? ` ${m.attributeName}` : ''} in #${where(m.target)}`);
    });
    window.__watch.observe(document.documentElement, { subtree: true, childList: true, attributes: true, characterData: true });
    window.__t.engine();
  });
  await page.clock.runFor(50);
  return page.evaluate(() => {
    window.__watch.disconnect();
    return [...new Set(window.__writes)];
  });
}

test('a tick that moves nothing writes nothing to the page, nor do the frames after it', async () => {
  // Positions on the chart's instrument and off it, an order, indicators in the legend and in panes.
  const page = await openAt(BOOK);
  await page.evaluate(() => { for (const k of ['sma', 'bb', 'rsi', 'macd']) window.__t.addInd(k); });
  for (const tab of ['pos', 'ord', 'hist']) {
    await page.click(`[data-tab="${tab}"]`);
    assert.deepEqual(await repeatTickWrites(page), [], `the ${tab} tab`);
  }
  await page.context().close();
});

test('the watchlist search lists matching symbols and descriptions under their groups', async () => {
  const page = await openAt();
  const list = () => page.$$eval('#wl > *', (els) => els.map((e) => e.dataset.sym ?? `[${e.textContent}]`));
  await page.fill('#wq', ' usd ');
  assert.deepEqual(await list(), ['[Valyuta juftlari]', 'EURUSD', 'GBPUSD', 'USDJPY', 'USDCHF', 'AUDUSD', 'USDCAD', 'NZDUSD',
    '[Metallar]', 'XAUUSD', 'XAGUSD']);
  await page.fill('#wq', 'apple');
  assert.deepEqual(await list(), ['[AQSh aksiyalari]', 'AAPL']);
  await page.fill('#wq', 'zzz');
  assert.deepEqual(await list(), ['[Topilmadi]']);
  await page.fill('#wq', '');
  assert.equal(await page.$$eval('#wl .wrow', (rs) => rs.length), 32);
  await page.click('.wrow[data-sym="NVDA"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.sym, document.querySelector('.wrow[aria-current="true"]').dataset.sym]),
    ['NVDA', 'NVDA']);
  assert.equal(await page.isVisible('#picker'), false, 'typing in the search never opens the picker');
  await page.context().close();
});

test('a stop-limit placed with its limit and an expiry time typed in the ticket; its limit changed in the dialog', async () => {
  const page = await openAt();
  const ask = await page.evaluate(() => window.__t.ask('XAUUSD'));
  await page.click('[data-mode="pending"]');
  await page.selectOption('#pType', 'buy_stop_limit');
  await page.fill('#pPrice', (ask + 10).toFixed(2));
  await page.fill('#pLimit', (ask + 8).toFixed(2));
  await page.selectOption('#pExp', 'at');
  // The field reads the terminal's UTC+5 wall clock.
  await page.fill('#pAt', '2026-03-12T10:00');
  await page.click('#placeBtn');
  const [o] = await page.evaluate(() => window.__t.ORD);
  assert.deepEqual([o.type, o.price, o.limit, o.exp], ['buy_stop_limit', Number((ask + 10).toFixed(2)),
    Number((ask + 8).toFixed(2)), { k: 'at', t: Date.UTC(2026, 2, 12, 5) / 1000 }]);
  await page.click('[data-tab="ord"]');
  await page.click(`[data-mod="ord"][data-id="${o.id}"]`);
  assert.equal(await page.isVisible('#mLimBox'), true);
  assert.equal(await page.inputValue('#mLim'), (ask + 8).toFixed(2));
  await page.fill('#mLim', (ask + 9).toFixed(2));
  await page.click('#mSave');
  assert.equal(await modalOpen(page), false);
  assert.equal((await page.evaluate(() => window.__t.ORD[0])).limit, Number((ask + 9).toFixed(2)));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
