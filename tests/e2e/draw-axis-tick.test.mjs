// The overlay's price-axis column over market ticks: the tags of the levels and the countdown keep
// their elements and take the new figures, as a fresh drawing of the column would show them.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { frames } from './lib/draw.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const N = T / 1000;
let s;
before(async () => { s = await session(); });
after(() => s.close());

// A buy on gold with its stop-loss, so the column holds level tags beside the countdown.
const state = (mid) => JSON.stringify({ v: 1, bal: 15000, ds: 15000, ord: [], hist: [], al: [],
  pos: [{ id: 70001, sym: 'XAUUSD', dir: 1, lots: 0.01, entry: mid, sl: mid - 15, tp: mid + 15, t: N - 600 }] });

// The column: the elements straight under #ov after the plot, each with its text.
const column = (page) => page.evaluate(() => {
  const ov = document.getElementById('ov');
  const plot = ov.querySelector(':scope > g[clip-path]');
  const els = [];
  for (let n = plot.nextElementSibling; n; n = n.nextElementSibling) els.push(n);
  return { texts: els.map((e) => e.textContent), kept: els.map((e) => e.__mark === 1), count: els.length,
    html: els.map((e) => e.outerHTML).join('') };
});

test('a level line outside the pane is left out, and drawn once the pane shows its price again', async () => {
  const page = await s.openFrozen(T, { qzt_st1: state(4000) });
  await frames(page);
  const stopLines = async (sl) => {
    await page.evaluate((price) => {
      window.__t.POS[0].sl = price;
      window.__t.S.ver++;
    }, sl);
    await frames(page);
    return page.$$eval('#ov [data-drag="ps"]', (els) => els.length);
  };
  const bid = await page.evaluate(() => window.__t.bid('XAUUSD'));
  for (const [sl, lines] of [[bid - 15, 1], [bid / 2, 0], [bid - 10, 1]]) assert.equal(await stopLines(sl), lines, `stop at ${sl}`);
  assert.deepEqual(page.errors, []);
});

test('a tick moves the axis tags in place: the same elements, the new figures, what a whole drawing shows', async () => {
  const page = await s.openFrozen(T, { qzt_st1: state(4000) });
  await frames(page);
  const first = await column(page);
  assert.ok(first.count >= 4, `${first.count} elements in the column`);
  await page.evaluate(() => {
    const ov = document.getElementById('ov');
    for (let n = ov.querySelector(':scope > g[clip-path]').nextElementSibling; n; n = n.nextElementSibling) n.__mark = 1;
    const { SY } = window.__t;
    SY.XAUUSD.prev = SY.XAUUSD.p;
    SY.XAUUSD.p += 2;
  });
  await page.clock.runFor(1000);
  await frames(page);
  const next = await column(page);
  assert.notDeepEqual(next.texts, first.texts, 'the countdown and the figures moved');
  assert.deepEqual(next.kept, first.kept.map(() => true), 'every element of the column is the one drawn before');
  // Drawn anew from the same state, the column reads the same.
  await page.evaluate(() => {
    document.getElementById('ov').innerHTML = '';
    window.__t.S.ver++;
  });
  await frames(page);
  assert.equal((await column(page)).html, next.html);
  assert.deepEqual(page.errors, []);
});
