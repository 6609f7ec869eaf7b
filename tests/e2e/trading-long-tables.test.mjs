// Long record tables draw only the rows in view, yet every record is reachable by scrolling, in
// order, with the same row text a short table shows, and the live cells of the drawn rows follow
// the tick.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { WAIT_MS, until } from '../lib/wait.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const N = T / 1000;
let s;
before(async () => { s = await session(); });
after(() => s.close());

const position = (i) => ({ id: 900000 + i, sym: i % 2 ? 'EURUSD' : 'GBPUSD', dir: i % 3 ? 1 : -1, lots: 0.01,
  entry: 1.2, sl: i % 3 ? 0.5 : 2.5, tp: null, t: N - 600 - i });
const stateWith = (count) => JSON.stringify({ v: 1, bal: 15000, ds: 15000, dk: null, br: null, nid: 910000,
  pos: Array.from({ length: count }, (_, i) => position(i)), ord: [], hist: [], al: [] });

// Text of every drawn position row by its ticket, and how many rows are drawn.
const drawnRows = (page) => page.evaluate(() => {
  const rows = [...document.querySelectorAll('#tbl tbody tr:not(.pad)')];
  return rows.map((r) => [Number(r.cells[1].textContent), r.textContent]);
});

// Whether the drawn rows cover the table's view: the scroll event comes with a frame of the browser,
// which a busy machine may give late.
const rowsCoverView = (page) => page.evaluate(() => {
  const box = document.querySelector('#tbl').getBoundingClientRect();
  const rows = document.querySelectorAll('#tbl tbody tr:not(.pad)');
  return rows.length > 0 && rows[0].getBoundingClientRect().top <= box.top + 1
    && rows[rows.length - 1].getBoundingClientRect().bottom >= box.bottom - 1;
});

// After a scroll: the held clock runs the frames that follow it until the view's rows are drawn.
const drawnInView = (page) => until(WAIT_MS, 'the rows of the view drawn', async () => {
  await page.clock.runFor(50);
  return rowsCoverView(page);
});

async function openWith(count) {
  // Held and frozen from before the start: no tick may close a position while the table is read.
  const page = await s.openSettled(T, { qzt_st1: stateWith(count) });
  await page.waitForFunction(() => document.querySelector('#tbl tbody tr'));
  return page;
}

test('1,000 positions: a window of rows, every record reachable in order, texts as a short table shows them', async () => {
  const page = await openWith(1000);
  const first = await drawnRows(page);
  assert.ok(first.length < 200, `${first.length} rows drawn`);
  const seen = new Map(first);
  for (let step = 0; step < 400 && seen.size < 1000; step++) {
    await page.evaluate(() => { const t = document.querySelector('#tbl'); t.scrollTop += t.clientHeight; });
    await drawnInView(page);
    for (const [id, text] of await drawnRows(page)) seen.set(id, text);
  }
  assert.equal(seen.size, 1000, 'every position was drawn on the way down');
  const ids = [...seen.keys()].sort((a, b) => a - b);
  assert.deepEqual(ids, Array.from({ length: 1000 }, (_, i) => 900000 + i));
  const last = await drawnRows(page);
  assert.equal(last.at(-1)[0], 900999, 'the last record sits at the bottom');
  // The live cells of the drawn rows are filled by the tick.
  await page.clock.runFor(1000);
  const live = await page.evaluate((id) => document.getElementById(`pp_${id}`)?.textContent, last.at(-1)[0]);
  assert.match(live ?? '', /\d/);

  // The same records in a short table read the same, row for row.
  const short = await openWith(120);
  const shortRows = new Map(await drawnRows(short));
  for (const [id, text] of shortRows) {
    if (id > 900100) continue;
    assert.equal(seen.get(id)?.replace(/[-+−$\d., ]+$/, ''), text.replace(/[-+−$\d., ]+$/, ''), `row ${id}`);
  }
  assert.deepEqual(page.errors, []);
});

test('a view that shrank has its rows drawn again: the rows it needs, not those of the taller view', async () => {
  const page = await openWith(1000);
  const viewHeight = (px) => page.evaluate((h) => {
    const tbl = document.querySelector('#tbl');
    tbl.style.bottom = 'auto';
    tbl.style.height = `${h}px`;
  }, px);
  const drawnUntil = (what, done) => until(WAIT_MS, what, async () => {
    await page.clock.runFor(50);
    return done((await drawnRows(page)).length);
  });
  await viewHeight(600);
  await drawnUntil('the rows of the tall view drawn', (n) => n > 40);
  const tall = (await drawnRows(page)).length;
  await viewHeight(80);
  await drawnUntil('the rows drawn again for the low view', (n) => n < tall / 2);
  const covered = await page.evaluate(() => {
    const rows = document.querySelectorAll('#tbl tbody tr:not(.pad)');
    return rows[rows.length - 1].getBoundingClientRect().bottom >= document.querySelector('#tbl').getBoundingClientRect().bottom;
  });
  assert.ok(covered, 'the drawn rows reach below the low view');
  assert.equal((await drawnRows(page))[0][0], 900000, 'from the first record on');
  assert.deepEqual(page.errors, []);
});

test('the tick writes the live cells in the view only; a row scrolled to shows the figures of the last tick in the frame of the scroll', async () => {
  // The clock held, so only the ticks run here move the figures.
  const page = await s.openFrozen(T, { qzt_st1: stateWith(1000) });
  await page.waitForFunction(() => document.querySelector('#tbl tbody tr'));
  await page.clock.runFor(50);
  const rows = await drawnRows(page);
  // Halfway down the drawn rows: out of the view and of its margin, yet drawn, so a scroll to it
  // shows it without drawing the rows again.
  const mid = rows[Math.floor(rows.length / 2)][0];
  // Instrument and direction repeat every six records: the first record, in view, has the same
  // instrument and direction as this one, so the same result.
  const far = mid - ((mid - 900000) % 6);
  const twin = 900000;
  // The row a whole row below the view's lower edge: out of the view, though close to it.
  const below = await page.evaluate(() => {
    const box = document.querySelector('#tbl').getBoundingClientRect();
    const rows = [...document.querySelectorAll('#tbl tbody tr:not(.pad)')];
    const row = rows.find((r) => r.getBoundingClientRect().top >= box.bottom + r.getBoundingClientRect().height);
    return Number(row.cells[1].textContent);
  });
  const result = (id) => page.evaluate((id) => document.getElementById(`pp_${id}`).textContent, id);
  const table = () => page.evaluate(() => document.querySelector('#tbl table').__mark);
  await page.evaluate(() => { document.querySelector('#tbl table').__mark = 1; });
  const before = { twin: await result(twin), far: await result(far), below: await result(below) };
  await page.evaluate(() => {
    for (const k of ['EURUSD', 'GBPUSD']) {
      const r = window.__t.SY[k];
      r.prev = r.p;
      r.p += 0.01;
    }
  });
  await page.clock.runFor(1000);
  const ticked = { twin: await result(twin), far: await result(far), below: await result(below) };
  assert.notEqual(ticked.twin, before.twin, 'a row in view follows the tick');
  assert.equal(ticked.far, before.far, `row ${far}, far below the view, is left as it was`);
  assert.equal(ticked.below, before.below, `row ${below}, just below the view, is left as it was`);
  // The browser sends the scroll event in the frame that shows the new view, before its paint; the
  // table's own listener came first.
  const inFrame = await page.evaluate((id) => new Promise((ok) => {
    const tbl = document.querySelector('#tbl');
    tbl.addEventListener('scroll', () => ok(document.getElementById(`pp_${id}`).textContent), { once: true });
    tbl.scrollTop = document.getElementById(`pp_${id}`).closest('tr').offsetTop - 40;
  }), far);
  assert.equal(inFrame, ticked.twin, 'in the frame of the scroll, the row shows the last tick');
  await page.clock.runFor(50);
  assert.equal(await result(far), ticked.twin, 'scrolled into view, the row shows the last tick');
  assert.equal(await table(), 1, 'the rows were not drawn again');
  assert.deepEqual(page.errors, []);
});
