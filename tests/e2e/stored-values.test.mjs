// One bad stored value never stops the terminal: a value nested far deeper than any stored format
// needs, in each stored list, is dropped on its own with one journal line, and the start goes on.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { openHeld } from './lib/workspace.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// 40 KB of nesting: a recursive copy or text of it overflows the stack.
const DEEP = `${'['.repeat(20000)}${']'.repeat(20000)}`;
const line = (id, p) => JSON.stringify({ id, sym: 'XAUUSD', type: 'hline', pts: [{ t: Math.floor(T / 1000) - 3600, p }], st: {} });

const STORE = {
  qzlang: 'en',
  qzt_clean1: 'true',
  qzt_st1: JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [] }),
  qzt_curLay: '1',
  // The current layout: its second drawing and its second indicator are deep.
  qzt_layouts: `[{"id":1,"name":"A","draw":[${line(1, 2300)},{"id":2,"sym":"XAUUSD","type":"hline","pts":[],"st":${DEEP}}],`
    + `"inds":[{"k":"rsi"},{"k":"ema","p":{"len":${DEEP}}}]},{"id":2,"name":${DEEP}},{"id":3,"name":"C"}]`,
  qzt_tpls: `[{"id":"u1","name":"Kept","inds":[{"k":"macd"}]},{"id":"u2","name":"Deep","cp":{"a":${DEEP}}}]`,
  qzt_scripts: `[{"name":"Kept","src":"plot(close)"},{"name":"Deep","src":"plot(1)","x":{"a":${DEEP}}}]`,
};

const DROPPED = [
  'Drawing could not be read and was dropped: #2 (depth)',
  'Indicator could not be read and was dropped: #2',
  'Stored layout could not be read and was dropped: #2',
  'Stored template could not be read and was dropped: #2',
  'Stored script could not be read and was dropped: #2',
];

test('a deeply nested value in every stored list is dropped with one journal line and the terminal starts', async () => {
  const page = await openHeld(s, T, STORE);
  const state = await page.evaluate(() => ({
    draw: window.__t.S.draw.map((d) => d.id), inds: window.__t.S.inds.map((i) => i.k), lays: window.__t.LAYS().map((l) => l.id),
  }));
  assert.deepEqual(state, { draw: [1], inds: ['rsi'], lays: [1, 3] }, 'the rest of the current layout is loaded');
  // The template and script lists are read when first shown.
  await page.click('#cw', { button: 'right', position: { x: 300, y: 200 } });
  await page.click('#menu [data-cm="tpl"]');
  await page.waitForSelector('#menu .tplrow');
  assert.deepEqual(await page.$$eval('#menu .tpln', (b) => b.map((x) => x.dataset.tid)), ['b1', 'b2', 'b3', 'u1']);
  await page.keyboard.press('Escape');
  await page.click('#scrBtn');
  await page.waitForSelector('#qzSrc');
  assert.deepEqual(await page.$$eval('#qzTpl optgroup option', (o) => o.map((x) => x.textContent)), ['Kept']);
  const log = await page.evaluate(() => window.__t.LOG.map((l) => l.m));
  for (const text of DROPPED) assert.equal(log.filter((m) => m === text).length, 1, text);
  // The lists are written again without the dropped values, and every other entry kept.
  await page.evaluate(() => window.__t.saveLay(true));
  const lays = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_layouts')));
  assert.deepEqual(lays.map((l) => [l.id, l.name]), [[1, 'A'], [3, 'C']]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
