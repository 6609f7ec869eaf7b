// The click dispatch in Chromium: dialog backdrops against their boxes, rows that stop a click
// against those that let it go on, menu rows that combine, quick orders at a price, the strip's
// switches and the settings reset of the account in use.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// An account without positions or orders, so that no risk limit stands in the way.
const EMPTY = JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [] });

// The page at T with its clock held and prices frozen.
const openHeld = () => s.openFrozen(T, { qzt_st1: EMPTY });

// Puts buttons into a region the way the rooms that build them would.
const inject = (page, sel, html) => page.$eval(sel, (el, h) => { el.insertAdjacentHTML('beforeend', h); }, html);

// Shows the shared menu, empty, where a click can reach it.
const showMenu = (page) => page.$eval('#menu', (m) => {
  m.innerHTML = '';
  Object.assign(m.style, { left: '200px', top: '200px' });
  m.hidden = false;
});

test('a click on a dialog\'s backdrop closes it, a click inside its box does not', async () => {
  const page = await openHeld();
  for (const id of ['picker', 'indM', 'modM', 'setM', 'genM']) {
    await page.$eval(`#${id}`, (m) => { m.hidden = false; });
    const box = await page.$eval(`#${id}`, (m) => {
      const r = m.firstElementChild.getBoundingClientRect();
      return { x: r.left + 4, y: r.top + 4 };
    });
    await page.mouse.click(box.x, box.y);
    assert.equal(await page.$eval(`#${id}`, (m) => m.hidden), false, `${id}: box`);
    await page.mouse.click(3, 3);
    assert.equal(await page.$eval(`#${id}`, (m) => m.hidden), true, `${id}: backdrop`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a capturing row stops the click; a plain button or a bare spot lets it reach later listeners', async () => {
  const page = await openHeld();
  await page.evaluate(() => {
    window.__reached = [];
    document.addEventListener('click', (e) => window.__reached.push(e.target.closest('button, #chart')?.id));
  });
  const tk = await page.evaluate(() => window.__t.S.secs.tk);
  await page.click('#tradeBtn');
  await page.click('#symBtn');
  await page.keyboard.press('Escape');
  await page.click('#chart');
  const after = await page.evaluate(() => ({ reached: window.__reached, tk: window.__t.S.secs.tk }));
  assert.equal(after.tk, !tk, 'the trade button flipped the ticket section');
  assert.deepEqual(after.reached, ['symBtn', 'chart'], 'only the trade button\'s click stopped');
  await page.context().close();
});

test('menu rows at a price combine: alert and quick order, then the menu closes; a refused order shows the check\'s text', async () => {
  const page = await openHeld();
  await page.fill('#lots', '0.10');
  const ask = await page.evaluate(() => window.__t.ask('XAUUSD'));
  const low = Math.round((ask - 30) * 100) / 100;
  const high = Math.round((ask + 30) * 100) / 100;
  const counts = () => page.evaluate(() => ({ ord: window.__t.ORD.length, al: window.__t.ALERTS.length }));
  const before = await counts();

  await showMenu(page);
  await inject(page, '#menu', `<button type="button" id="q1" data-q="buy_limit" data-p="${low}" data-qa="${low}">x</button>`);
  await page.click('#q1');
  const placed = await page.evaluate(() => ({ o: window.__t.ORD.at(-1), a: window.__t.ALERTS.at(-1),
    toast: document.querySelector('#toast').textContent, menu: document.querySelector('#menu').hidden }));
  assert.deepEqual([placed.o.type, placed.o.price, placed.o.lots, placed.o.exp.k], ['buy_limit', low, 0.1, 'gtc']);
  assert.equal(placed.a.price, low);
  assert.equal(placed.toast, `Joylashtirildi: Limitli sotib olish 0.10 XAUUSD @ ${low.toFixed(2)}`);
  assert.equal(placed.menu, true);

  // A buy limit above the market is refused with the check's own message.
  await showMenu(page);
  await inject(page, '#menu', `<button type="button" id="q2" data-q="buy_limit" data-p="${high}">x</button>`);
  await page.click('#q2');
  assert.deepEqual(await counts(), { ord: before.ord + 1, al: before.al + 1 });
  assert.equal(await page.$eval('#menu', (m) => m.hidden), true);
  const expected = await page.evaluate((p) => window.__t.chkPend('XAUUSD', 'buy_limit', p, null, null, null, 0.1), high);
  assert.ok(expected, 'the check refuses it');
  assert.equal(await page.$eval('#toast', (el) => el.textContent), expected);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a depth-of-market row places a buy limit for 1 and a sell limit for −1 at its price', async () => {
  const page = await openHeld();
  await page.fill('#lots', '0.02');
  const { bid, ask } = await page.evaluate(() => ({ bid: window.__t.bid('XAUUSD'), ask: window.__t.ask('XAUUSD') }));
  const buy = Math.round((bid - 20) * 100) / 100;
  const sell = Math.round((ask + 20) * 100) / 100;
  await page.evaluate(() => { document.querySelector('#secWid').hidden = false; });
  await inject(page, '#widBody', `<div class="dr" id="d1" data-domp="${buy}" data-doms="1">b</div>`
    + `<div class="dr" id="d2" data-domp="${sell}" data-doms="-1">s</div>`);
  const placed = [];
  for (const row of ['#d1', '#d2']) {
    await page.click(row);
    // Each order alone: an order without a stop-loss takes up the open-risk allowance.
    placed.push(await page.evaluate(() => window.__t.ORD.splice(0).map((o) => [o.type, o.price, o.lots])));
  }
  assert.deepEqual(placed, [[['buy_limit', buy, 0.02]], [['sell_limit', sell, 0.02]]]);
  await page.context().close();
});

test('the strip switches flip their state; locking clears the selection and says so', async () => {
  const page = await openHeld();
  await inject(page, '#tools', ['stayBtn', 'lockBtn', 'favBtn', 'magBtn', 'hideBtn']
    .map((id) => `<button type="button" class="tool" id="${id}">${id}</button>`).join(''));
  const cases = [
    // [button, read the state, bumps S.ver]
    ['#stayBtn', 'S.stay', false],
    ['#magBtn', 'S.magnet', false],
    ['#hideBtn', 'S.hideDraw', true],
    ['#favBtn', 'S.fbar.on', false],
  ];
  for (const [btn, path, bumps] of cases) {
    const read = () => page.evaluate((p) => ({ v: p.split('.').reduce((o, k) => o[k], window.__t), ver: window.__t.S.ver }), path);
    const a = await read();
    await page.click(btn);
    const b = await read();
    assert.equal(b.v, !a.v, btn);
    assert.equal(b.ver > a.ver, bumps, `${btn} redraws the overlay`);
  }
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_fbar')).on), false, 'the bar setting is stored');

  await page.evaluate(() => { window.__t.S.sel = 7; });
  await page.click('#lockBtn');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.lockDraw, window.__t.S.sel]), [true, null]);
  assert.equal(await page.$eval('#toast', (el) => el.textContent), 'Chizmalar qulflandi');
  await page.click('#lockBtn');
  assert.equal(await page.$eval('#toast', (el) => el.textContent), 'Chizmalar qulfdan chiqarildi');
  await page.context().close();
});

test('the settings reset removes only the saved state of the account in use and starts it afresh', async () => {
  const other = JSON.stringify({ v: 1, bal: 1, ds: 1, pos: [], ord: [], hist: [], al: [] });
  const MARK = 1234.5;
  for (const [sinov, own, kept] of [[null, 'qzt_st1', 'qzt_st1s'], ['1', 'qzt_st1s', 'qzt_st1']]) {
    const storage = { [kept]: other, ...(sinov ? { qzt_sinov: sinov } : {}) };
    const page = await s.open({ clock: T, storage });
    await page.evaluate((p) => { window.__t.ALERTS.push({ id: 1, sym: 'XAUUSD', price: p, above: false, hit: false });
      window.dispatchEvent(new Event('pagehide')); }, MARK);
    assert.match(await page.evaluate((k) => localStorage.getItem(k), own), /1234\.5/, `${own} saved`);
    await showMenu(page);
    await inject(page, '#menu', '<button type="button" id="rs" data-setx="reset">reset</button>');
    await Promise.all([page.waitForEvent('load'), page.click('#rs')]);
    // The load event comes before the start-up has set its outside hook.
    await page.waitForFunction(() => window.__t);
    const after = await page.evaluate((k) => ({ kept: localStorage.getItem(k),
      marked: window.__t.ALERTS.some((a) => a.price === 1234.5), kind: window.__t.ACC.kind }), kept);
    assert.deepEqual(after, { kept: other, marked: false, kind: sinov ? 'eval' : 'reward' }, own);
    assert.deepEqual(page.errors, [], own);
    await page.context().close();
  }
});
