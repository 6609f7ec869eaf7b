// The order ticket as a trader uses it: the lot buttons and the two lot fields, the live hints in
// market and pending mode, a market buy from the ticket and a sell from the quick-trade strip,
// and a closed account that disables trading but keeps the fields.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

// A Wednesday morning, far from the news events: the market is open.
const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

const state = (over = {}) => JSON.stringify({ v: 1, bal: 15000, ds: 15000, dk: null, br: null, nid: 900000,
  pos: [], ord: [], hist: [], al: [], ...over });

// The page at T with its clock held and prices frozen: only runFor moves time.
const openAt = (over, storage = {}) => s.openFrozen(T, { qzt_st1: state(over), ...storage });

const quotes = (page, k = 'XAUUSD') => page.evaluate((sym) => {
  const { SY, bid, ask } = window.__t;
  return { p: SY[sym].p, bid: bid(sym), ask: ask(sym) };
}, k);

const text = (page, sel) => page.$eval(sel, (el) => el.textContent);
const cls = (page, sel) => page.$eval(sel, (el) => el.className);
const amount = (s) => Number(s.replace(/[$\s]/g, '').replace('\u2212', '-'));

test('the lot buttons step the volume and both lot fields always carry the same text', async () => {
  const page = await openAt();
  const cases = [
    // typed, button, volume after the step
    ['0.99', 1, '1.00'], ['1.00', 1, '1.10'], ['1.00', -1, '0.90'], ['0.10', -1, '0.09'],
    ['', 1, '0.01'], ['abc', -1, '0.01'], ['0.01', -1, '0.01'],
  ];
  for (const [typed, dir, want] of cases) {
    await page.fill('#lots', typed);
    assert.equal(await page.inputValue('#qLot'), typed, `typed ${JSON.stringify(typed)} is copied to the strip`);
    await page.click(`[data-lot="${dir}"]`);
    assert.equal(await page.inputValue('#lots'), want, `${JSON.stringify(typed)} ${dir > 0 ? '+' : '−'}`);
    assert.equal(await page.inputValue('#qLot'), want);
  }
  await page.fill('#qLot', '2.5');
  assert.equal(await page.inputValue('#lots'), '2.5');
  assert.equal(await text(page, '#iPip'), '$25.00', 'one pip of gold at 2.5 lots');
  await page.fill('#lots', 'x');
  assert.deepEqual([await text(page, '#iPip'), await text(page, '#iMargin')], ['$0.00', '$0.00'], 'an invalid volume counts as 0');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('market mode values each stop by its side of the mid and shows margin, pip, risk and day limit', async () => {
  const page = await openAt();
  const q = await quotes(page);
  const cases = [
    // field, typed value, hint, class
    ['#sl', String(q.ask - 5), '\u2212$50.00 · 0.33%', 'down'],   // below the mid: a buy from the ask
    ['#sl', String(q.bid + 5), '\u2212$50.00 · 0.33%', 'down'],   // above the mid: a sell from the bid
    ['#tp', String(q.ask + 10), '+$100.00 · 0.67%', 'up'],
    ['#tp', String(q.bid - 10), '+$100.00 · 0.67%', 'up'],
    ['#sl', 'abc', '', ''],
    ['#sl', '', '', ''],
  ];
  for (const [field, value, hint, look] of cases) {
    await page.fill(field, value);
    const id = `${field}Hint`;
    assert.deepEqual([await text(page, id), await cls(page, id)], [hint, look], `${field} = ${value}`);
  }
  await page.fill('#sl', String(q.ask - 5).replace('.', ','));
  assert.equal(await text(page, '#slHint'), '\u2212$50.00 · 0.33%', 'a comma is a decimal point');

  assert.equal(await text(page, '#iPip'), '$1.00');
  assert.ok(Math.abs(amount(await text(page, '#iMargin')) - (0.1 * 100 * q.p) / 30) < 0.006, 'margin at 1:30');
  assert.deepEqual([await text(page, '#iRisk'), await cls(page, '#iRisk')], ['$0.00 / $450.00', '']);
  assert.equal(await text(page, '#iDay'), '$750.00');
  assert.deepEqual([await text(page, '#bid'), await text(page, '#ask'), await text(page, '#spread')],
    [q.bid.toFixed(2), q.ask.toFixed(2), '3.0']);
  await page.context().close();
});

test('the open risk turns red in the ticket from 90 % on and the day limit counts the day loss', async () => {
  // A gold sell of 0.01 lot with its stop 405 above the entry risks exactly 90 % of the $450 limit.
  const pos = [{ id: 900001, sym: 'XAUUSD', dir: -1, lots: 0.01, entry: 4000, sl: 4405, tp: null, t: T / 1000 - 60 }];
  const page = await openAt({ ds: 15600, pos });
  const q = await quotes(page);
  assert.deepEqual([await text(page, '#iRisk'), await cls(page, '#iRisk')], ['$405.00 / $450.00', 'down']);
  // The day began at 15 600: 600 of the 750 are gone, and the position's floating result with them.
  assert.ok(Math.abs(amount(await text(page, '#iDay')) - (150 + (4000 - q.ask))) < 0.006);
  const bar = await page.$$eval('#acBar b', (bs) => bs.map((b) => [b.textContent, b.className]));
  assert.deepEqual(bar[8], ['405.00 / 450.00', ''], 'the account bar warns only above 90 %');
  assert.equal(bar[6][1], 'down', 'less than a quarter of the day limit is left');
  await page.context().close();
});

test('pending mode measures from the order price, follows the type and labels the place button', async () => {
  const page = await openAt();
  const q = await quotes(page);
  await page.click('[data-mode="pending"]');
  assert.deepEqual(await page.$$eval('[data-mode]', (bs) => bs.map((b) => b.getAttribute('aria-pressed'))), ['false', 'true']);
  assert.deepEqual(await page.evaluate(() => ['pendBox', 'placeBtn', 'mktBox', 'pSLBox'].map((id) => document.getElementById(id).hidden)),
    [false, false, true, true]);

  // A buy limit one offset (15 % of the day's move) under the ask.
  const off = Math.max(0.1, q.p * 0.013 * 0.15);
  const price = Number(await page.inputValue('#pPrice'));
  assert.ok(Math.abs(price - (q.ask - off)) < 0.006, `default buy limit ${price}`);
  assert.equal(await page.inputValue('#pLimit'), '');
  await page.fill('#pPrice', String(q.ask - 20));
  assert.equal(await text(page, '#pPriceHint'), '\u2212200.0 punkt');
  await page.fill('#sl', String(q.ask - 25));
  assert.equal(await text(page, '#slHint'), '\u2212$50.00 · 0.33%', 'the stop is measured from the order price');
  await page.fill('#sl', String(q.ask - 15));
  assert.deepEqual([await text(page, '#slHint'), await cls(page, '#slHint')], ['+$50.00 · 0.33%', 'up'],
    'a buy order stays a buy whichever side of the mid the stop lies');
  assert.deepEqual([await text(page, '#placeBtn'), await cls(page, '#placeBtn')],
    ['Joylashtirish · Limitli sotib olish', 'place b']);

  await page.selectOption('#pType', 'buy_stop_limit');
  const stop = Number(await page.inputValue('#pPrice'));
  const limit = Number(await page.inputValue('#pLimit'));
  assert.ok(Math.abs(stop - (q.ask + off)) < 0.006 && Math.abs(limit - (q.ask + off / 2)) < 0.011, `stop ${stop}, limit ${limit}`);
  assert.equal(await page.isVisible('#pSLBox'), true);
  assert.equal(await text(page, '#pPriceLab'), 'Stop narxi');
  await page.fill('#sl', String(limit - 5));
  assert.equal(await text(page, '#slHint'), '\u2212$50.00 · 0.33%', 'a stop-limit is measured from its limit');
  assert.equal(await text(page, '#placeBtn'), 'Joylashtirish · Stop-limit sotib olish');

  await page.selectOption('#pType', 'sell_stop');
  assert.deepEqual([await page.isVisible('#pSLBox'), await text(page, '#pPriceLab'), await cls(page, '#placeBtn')],
    [false, 'Narx', 'place s']);
  await page.fill('#pPrice', String(q.bid - 3));
  assert.equal(await text(page, '#pPriceHint'), '\u221230.0 punkt', 'a sell is measured from the bid');
  await page.selectOption('#pExp', 'at');
  assert.equal(await page.isVisible('#pAtBox'), true);
  await page.selectOption('#pExp', 'gtc');
  assert.equal(await page.isVisible('#pAtBox'), false);

  await page.click('[data-mode="market"]');
  assert.deepEqual([await page.isVisible('#mktBox'), await page.isVisible('#pendBox'), await text(page, '#pPriceHint')],
    [true, false, '']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the type list gives the English name in brackets, and in English the English name alone', async () => {
  const names = (page) => page.$$eval('#pType option', (os) => os.map((o) => [o.value, o.textContent]));
  const uz = await openAt();
  assert.deepEqual(await names(uz), [
    ['buy_limit', 'Limitli sotib olish (Buy Limit)'], ['sell_limit', 'Limitli sotish (Sell Limit)'],
    ['buy_stop', 'Stop sotib olish (Buy Stop)'], ['sell_stop', 'Stop sotish (Sell Stop)'],
    ['buy_stop_limit', 'Stop-limit sotib olish (Buy Stop Limit)'], ['sell_stop_limit', 'Stop-limit sotish (Sell Stop Limit)'],
  ]);
  const en = await openAt({}, { qzlang: 'en' });
  assert.deepEqual((await names(en)).map(([, n]) => n), ['Buy Limit', 'Sell Limit', 'Buy Stop', 'Sell Stop',
    'Buy Stop Limit', 'Sell Stop Limit']);
  await Promise.all([uz.context().close(), en.context().close()]);
});

test('a market buy opens a position with its stops, clears them and counts it in the positions tab', async () => {
  const page = await openAt();
  const q = await quotes(page);
  await page.fill('#sl', String(q.ask - 5));
  await page.fill('#tp', String(q.ask + 10));
  await page.click('#mktBox [data-side="1"]');
  const pos = await page.evaluate(() => window.__t.POS.map(({ sym, dir, lots, entry, sl, tp }) => ({ sym, dir, lots, entry, sl, tp })));
  assert.deepEqual(pos, [{ sym: 'XAUUSD', dir: 1, lots: 0.1, entry: Number(q.ask.toFixed(2)), sl: Number((q.ask - 5).toFixed(2)),
    tp: Number((q.ask + 10).toFixed(2)) }]);
  assert.equal(await text(page, '#cPos'), '1');
  assert.equal(await page.$$eval('#tbl tr[data-goto="XAUUSD"]', (rs) => rs.length), 1);
  assert.deepEqual([await page.inputValue('#sl'), await page.inputValue('#tp'), await text(page, '#slHint')], ['', '', '']);
  assert.match(await text(page, '#msg'), /^Bajarildi: SOTIB OLISH 0\.10 XAUUSD @ /);
  assert.equal(await cls(page, '#msg'), 'msg ok');
  await page.context().close();
});

test('the quick-trade strip sells with a toast and leaves the quick flag cleared, even when the order fails', async () => {
  const page = await openAt();
  await page.$eval('#qt [data-side="-1"]', (b) => b.click());
  assert.deepEqual(await page.evaluate(() => [window.__t.POS.map((p) => p.dir), window.__t.S.quick]), [[-1], false]);
  assert.match(await text(page, '#toast'), /^Bajarildi: SOTISH 0\.10 XAUUSD @ /);
  assert.equal(await text(page, '#cPos'), '1');

  // An order that throws (here: a broken instrument) must not leave the flag set.
  await page.evaluate(() => { window.__t.S.sym = 'NOSUCH'; });
  await page.$eval('#qt [data-side="1"]', (b) => b.click());
  assert.equal(await page.evaluate(() => window.__t.S.quick), false);
  assert.equal(page.errors.length, 1);
  await page.context().close();
});

test('a breached account disables buy, sell and place but keeps every field editable', async () => {
  const page = await openAt();
  const disabled = () => page.$$eval('#mktBox button, #qt button, #placeBtn', (bs) => bs.map((b) => b.disabled));
  assert.deepEqual(await disabled(), [false, false, false, false, false]);
  // The day's loss passes the 5 % limit at the next tick.
  await page.evaluate(() => { window.__t.ACC.dayStart = 15800; });
  await page.clock.runFor(1000);
  assert.ok(await page.evaluate(() => window.__t.ACC.breached));
  assert.deepEqual(await disabled(), [true, true, true, true, true]);
  const q = await quotes(page);
  await page.fill('#sl', String(q.ask - 5));
  await page.fill('#lots', '0.20');
  assert.equal(await text(page, '#slHint'), '\u2212$100.00 · 0.67%');
  assert.equal(await page.inputValue('#qLot'), '0.20');
  await page.click('[data-mode="pending"]');
  await page.selectOption('#pType', 'sell_limit');
  assert.equal(await page.$eval('#placeBtn', (b) => b.disabled), true);
  assert.equal(await page.evaluate(() => window.__t.POS.length), 0);
  await page.context().close();
});
