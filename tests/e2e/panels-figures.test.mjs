// Live figures sit in boxes of their own, so that a new figure lays out its box alone: every box still
// takes each tick's figure, is as wide as its text (a long figure is never cut), is sized once it
// shows when its figure came while it was hidden, and the menus and lists around the boxes stay whole.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// Every figure box shown: its element's id (or its parent's class), its text, whether it is fixed, and
// whether its text lies whole inside it, the box as wide as the text.
const shownBoxes = (page) => page.evaluate(() => [...document.querySelectorAll('tvk-fig')]
  .filter((box) => box.getClientRects().length && box.textContent)
  .map((box) => {
    const range = document.createRange();
    range.selectNodeContents(box);
    const text = range.getBoundingClientRect();
    const r = box.getBoundingClientRect();
    const near = (a, b) => Math.abs(a - b) < 0.02;
    return { at: box.closest('[id]').id, text: box.textContent, fixed: box.classList.contains('fixed'),
      whole: near(r.width, text.width) && text.left >= r.left - 0.02 && text.right <= r.right + 0.02 };
  }));

const allFixed = () => [...document.querySelectorAll('tvk-fig')]
  .every((box) => !box.getClientRects().length || !box.textContent || box.classList.contains('fixed'));

const textOf = (page, id) => page.evaluate((id) => document.getElementById(id)?.textContent, id);

// The page with its clock held and prices moving: each second run is one tick with new quotes.
async function openMoving(opts = {}) {
  const page = await s.open({ held: T, ...opts });
  await page.evaluate(() => { for (const k of ['sma', 'bb', 'macd']) window.__t.addInd(k); });
  await page.clock.runFor(1000);
  await page.waitForFunction(allFixed);
  return page;
}

test('every live figure takes each tick\'s figure, in a fixed box as wide as its text', async () => {
  const page = await openMoving();
  const first = await shownBoxes(page);
  const rooms = new Set(first.map((b) => b.at));
  for (const room of ['aEq', 'bid', 'ask', 'qBid', 'qAsk', 'iMargin', 'flt', 'clock', 'stDay', 'lgO']) {
    assert.ok(rooms.has(room), `${room} has a figure box shown`);
  }
  for (const cell of ['pc_', 'pp_']) {
    assert.ok([...rooms].some((room) => room.startsWith(cell)), `the positions table's ${cell} cells have figure boxes`);
  }
  const before = { bid: await textOf(page, 'bid'), clock: await textOf(page, 'clock') };
  for (let i = 0; i < 5; i++) await page.clock.runFor(1000);
  await page.waitForFunction(allFixed);
  const after = await shownBoxes(page);
  assert.deepEqual(after.filter((b) => !b.fixed || !b.whole), [], 'every box fixed with its text whole');
  assert.notEqual(await textOf(page, 'clock'), before.clock, 'the clock moved on');
  // A tick's quote moves by chance: now and then five of them bring the bid back to its text.
  for (let tick = 0; tick < 60 && await textOf(page, 'bid') === before.bid; tick++) await page.clock.runFor(1000);
  assert.notEqual(await textOf(page, 'bid'), before.bid, 'the bid moved on');
  // The ticket's figure and the quick-trade strip's read the same quote.
  assert.equal(await textOf(page, 'qBid'), await textOf(page, 'bid'));
  assert.deepEqual(page.errors, []);
});

test('a live cell of the positions table keeps its figure box across ticks: its price and result move inside it', async () => {
  const page = await openMoving();
  const cells = () => page.evaluate(() => [...document.querySelectorAll('#tbl td[id^="pc_"], #tbl td[id^="pp_"]')]
    .map((td) => ({ id: td.id, text: td.textContent, boxed: td.childNodes.length === 1 && td.firstChild.localName === 'tvk-fig',
      same: td.firstChild?.__kept === true })));
  await page.evaluate(() => { for (const box of document.querySelectorAll('#tbl td[id] > tvk-fig')) box.__kept = true; });
  const first = await cells();
  assert.ok(first.length >= 2, JSON.stringify(first));
  for (let i = 0; i < 3; i++) await page.clock.runFor(1000);
  await page.waitForFunction(allFixed);
  const later = await cells();
  assert.deepEqual(later.filter((c) => !c.boxed || !c.same), [], 'every cell still holds the box it was drawn with');
  assert.ok(later.some((c, i) => c.text !== first[i].text), 'the prices and results moved on');
  assert.deepEqual(page.errors, []);
});

test('a figure of another length widens its box at once: a balance in the millions is never cut', async () => {
  const page = await openMoving({ viewport: { width: 1920, height: 1080 } });
  const narrow = await page.evaluate(() => document.querySelector('#aBal tvk-fig').getBoundingClientRect().width);
  await page.evaluate(() => {
    const { ACC } = window.__t;
    ACC.balance = 1234567.89;
    ACC.dayStart = ACC.balance;
  });
  await page.clock.runFor(1000);
  await page.waitForFunction(allFixed);
  assert.match(await textOf(page, 'aBal'), /^\$1 234 567\.89$/);
  const boxes = await shownBoxes(page);
  assert.deepEqual(boxes.filter((b) => !b.whole), [], 'every text whole in its box');
  const balance = boxes.find((b) => b.at === 'aBal');
  assert.ok(balance?.fixed, 'the balance box is fixed again');
  const wide = await page.evaluate(() => document.querySelector('#aBal tvk-fig').getBoundingClientRect().width);
  assert.ok(wide > narrow, `the box widened from ${narrow} to ${wide}`);
  // The account bar shows the whole balance too.
  const bar = await page.evaluate(() => [...document.querySelectorAll('#acBar b')].map((b) => b.textContent));
  assert.ok(bar.includes('1 234 567.89 USD'), bar.join(' | '));
  assert.deepEqual(page.errors, []);
});

test('a figure that came while its box was hidden is sized once it shows', async () => {
  // Up to 1560 px the floating result of the top bar is hidden; its figure still comes every tick.
  const page = await openMoving({ viewport: { width: 1440, height: 900 } });
  const hidden = await page.evaluate(() => document.querySelector('#aPl tvk-fig').getClientRects().length);
  assert.equal(hidden, 0, 'hidden at 1440 px');
  await page.setViewportSize({ width: 1920, height: 1080 });
  await page.waitForFunction(() => document.querySelector('#aPl tvk-fig').classList.contains('fixed'));
  const shown = (await shownBoxes(page)).find((b) => b.at === 'aPl');
  assert.ok(shown?.whole, `the result reads whole: ${JSON.stringify(shown)}`);
  assert.equal(shown.text, await textOf(page, 'flt'), 'the same result as beside the tabs');
});

test('a figure going back to a shape it was measured in takes that size at once, its text whole', async () => {
  const page = await openMoving();
  // The boxes of the legend and the ticket: each one's text, shape and width as it stands.
  const sizes = () => [...document.querySelectorAll('#lgO tvk-fig, #iMargin tvk-fig')].map((box) => ({
    text: box.textContent, shape: [...box.textContent.replace(/[\d+\u2212-]/g, '0')].sort().join(''),
    fixed: box.classList.contains('fixed'), width: box.style.width,
  }));
  await page.evaluate(() => window.__t.setSym('EURUSD'));
  await page.waitForFunction(allFixed);
  const first = await page.evaluate(sizes);
  await page.evaluate(() => window.__t.setSym('XAUUSD'));
  await page.waitForFunction(allFixed);
  const away = await page.evaluate(sizes);
  assert.ok(away.some((box, i) => box.shape !== first[i].shape), 'a figure of gold has another shape');
  // Right after the switch back, before any layout: the boxes are sized already.
  const back = await page.evaluate(`(() => { window.__t.setSym('EURUSD'); return (${sizes})(); })()`);
  const same = back.filter((box, i) => box.shape === first[i].shape);
  assert.ok(same.length >= 1, JSON.stringify({ first, back }));
  assert.deepEqual(same.filter((box) => !box.fixed || box.width !== first[back.indexOf(box)].width), [],
    'every figure of a shape it had holds its size again');
  await page.waitForFunction(allFixed);
  assert.deepEqual((await shownBoxes(page)).filter((b) => !b.fixed || !b.whole), [], 'every box fixed with its text whole');
  assert.deepEqual(page.errors, []);
});

test('menus over the figures and the lists holding them stay whole and reachable', async () => {
  const page = await openMoving();
  // A point of the element that is not covered or cut by anything: the element or one of its own.
  const reachable = (sel, fx = 0.5, fy = 0.5) => page.evaluate(([sel, fx, fy]) => {
    const el = document.querySelector(sel);
    const r = el.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width * fx, r.top + r.height * fy);
    return Boolean(hit && el.contains(hit));
  }, [sel, fx, fy]);
  for (const button of ['#tfMore', '#layBtn']) {
    await page.click(button);
    for (const [fx, fy] of [[0.05, 0.05], [0.95, 0.05], [0.05, 0.95], [0.95, 0.95]]) {
      assert.ok(await reachable('#menu', fx, fy), `${button}: the menu is whole at ${fx},${fy}`);
    }
    await page.keyboard.press('Escape');
  }
  // The watchlist scrolls to its last row, which then takes the pointer.
  await page.evaluate(() => { const wl = document.querySelector('#wl'); wl.scrollTop = wl.scrollHeight; });
  await page.clock.runFor(50);
  assert.ok(await reachable('#wl .wrow:last-of-type'), 'the last watchlist row is reachable');
  assert.ok(await reachable('#wl .wrow:last-of-type .px'), 'its price shows');
  assert.match(await page.evaluate(() => document.querySelector('#wl .wrow:last-of-type .px').textContent), /\d/);
  assert.deepEqual(page.errors, []);
});

test("the watchlist marks the current instrument's row alone, through switches by row and by code", async () => {
  const page = await openMoving();
  // The instruments whose rows show their left mark.
  const marked = () => page.evaluate(() => [...document.querySelectorAll('#wl .wrow')]
    .filter((row) => {
      const mark = getComputedStyle(row, '::before');
      return mark.content !== 'none' && Number.parseFloat(mark.width) > 0 && mark.backgroundColor !== 'rgba(0, 0, 0, 0)';
    })
    .map((row) => row.dataset.sym));
  assert.deepEqual(await marked(), [await page.evaluate(() => window.__t.S.sym)]);
  const keys = await page.$$eval('#wl .wrow', (rows) => rows.map((row) => row.dataset.sym));
  for (const [how, sym] of [['row', keys[1]], ['code', keys[0]], ['row', keys.at(-1)]]) {
    if (how === 'row') await page.click(`#wl .wrow[data-sym="${sym}"]`);
    else await page.evaluate((k) => window.__t.setSym(k), sym);
    await page.clock.runFor(50);
    assert.deepEqual(await marked(), [sym], `after a switch by ${how} to ${sym}`);
  }
  assert.deepEqual(page.errors, []);
});
