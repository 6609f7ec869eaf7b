// Drawing with the pointer in Chromium: every anchor count made from the strip's tools, rendered,
// selected and moved whole and by an anchor; the open path's double press; the brush's sample
// threshold; the long and short tools' derived points; the zoom box; stay-in-tool and the tool
// change that ends a brush stroke.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { chartAt, clickAt, count, cwAt, drag, draws, frames } from './lib/draw.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const EMPTY = JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [] });
let s;
before(async () => { s = await session(); });
after(() => s.close());

// The kit lays itself out in animation frames: the held clock lets a few run before any press.
async function open() {
  const page = await s.openFrozen(T, { qzt_st1: EMPTY });
  await frames(page);
  return page;
}
const setTool = (page, tool) => page.evaluate((tl) => window.__t.setTool(tl), tool);

// Tools by anchor count, each pressed at these chart-area points.
const MADE = [
  ['hline', 1, [[300, 200]]],
  ['trend', 2, [[300, 200], [500, 300]]],
  ['chan', 3, [[300, 200], [500, 260], [400, 330]]],
  ['xabcd', 5, [[200, 300], [260, 200], [320, 260], [380, 150], [440, 280]]],
  ['hs', 7, [[150, 300], [200, 220], [250, 280], [300, 150], [350, 280], [400, 220], [450, 300]]],
];

test('each anchor count makes one drawing with that many points, selected, and the tool ends', async () => {
  const page = await open();
  for (const [tool, n, points] of MADE) {
    // Unselected, so the selected-drawing bar stands over none of the next presses.
    await page.evaluate(() => { window.__t.S.sel = null; });
    await setTool(page, tool);
    assert.equal(await count(page, '[data-cap]'), 1, `${tool}: the capture rectangle takes the presses`);
    await clickAt(page, points.slice(0, -1));
    assert.equal((await draws(page)).length, MADE.findIndex(([id]) => id === tool), `${tool}: nothing before the last press`);
    await clickAt(page, points.slice(-1));
    const d = (await draws(page)).at(-1);
    assert.equal(d.type, tool);
    assert.equal(d.pts.length, n, `${tool}: ${n} points`);
    const st = await page.evaluate(() => ({ tool: window.__t.S.tool, sel: window.__t.S.sel, tmp: window.__t.S.tmp }));
    assert.deepEqual(st, { tool: 'cursor', sel: d.id, tmp: null }, tool);
  }
  const log = await page.evaluate(() => window.__t.LOG.slice(0, 5).map((l) => l.m));
  assert.ok(log.some((m) => /^Chizma qo.shildi: Trend chizig.i$/.test(m)), log.join(' | '));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a line is selected by its body, moved whole from the copies, and reshaped by a handle', async () => {
  const page = await open();
  await setTool(page, 'trend');
  await clickAt(page, [[300, 200], [500, 300]]);
  await page.evaluate(() => { window.__t.S.sel = null; window.__t.S.ver++; });
  await frames(page);
  assert.equal(await count(page, '[data-h]'), 0, 'no handles while not selected');
  const [before] = await draws(page);
  await drag(page, await cwAt(page, 400, 250), await cwAt(page, 440, 230));
  await frames(page);
  const [moved] = await draws(page);
  assert.equal(await page.evaluate(() => window.__t.S.sel), moved.id, 'the press selects');
  assert.equal(await count(page, '[data-h]'), 2, 'two handles once selected');
  for (const i of [0, 1]) {
    assert.ok(moved.pts[i].t > before.pts[i].t, `point ${i} moved right`);
    assert.ok(moved.pts[i].p > before.pts[i].p, `point ${i} moved up`);
  }
  const dt = moved.pts[0].t - before.pts[0].t;
  assert.ok(Math.abs(moved.pts[1].t - before.pts[1].t - dt) < 1, 'both points moved by the same time');
  const end = await chartAt(page, moved.pts[1].t, moved.pts[1].p);
  await drag(page, end, { x: end.x + 60, y: end.y + 40 });
  const [reshaped] = await draws(page);
  assert.deepEqual(reshaped.pts[0], moved.pts[0], 'the other anchor stays');
  assert.ok(reshaped.pts[1].t > moved.pts[1].t && reshaped.pts[1].p < moved.pts[1].p, 'the dragged anchor follows');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('one-anchor and three-anchor drawings move whole too', async () => {
  const page = await open();
  for (const [tool, points, grab] of [['hline', [[300, 200]], [600, 200]], ['chan', [[300, 200], [500, 260], [400, 330]], [400, 230]],
    ['rect', [[300, 150], [450, 260]], [380, 200]]]) {
    await setTool(page, tool);
    await clickAt(page, points);
    await frames(page);
    const before = (await draws(page)).at(-1);
    await drag(page, await cwAt(page, ...grab), await cwAt(page, grab[0], grab[1] - 40));
    const after = (await draws(page)).at(-1);
    for (let i = 0; i < before.pts.length; i++) assert.ok(after.pts[i].p > before.pts[i].p, `${tool} point ${i} moved up`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the path takes points until a second press within 350 ms, then ends with the points so far', async () => {
  const page = await open();
  await setTool(page, 'path');
  await clickAt(page, [[200, 200]]);
  for (const [x, y] of [[300, 260], [400, 180]]) {
    await page.clock.runFor(400);
    await clickAt(page, [[x, y]]);
  }
  await clickAt(page, [[400, 180]]);
  const [d] = await draws(page);
  assert.equal(d.type, 'path');
  assert.equal(d.pts.length, 3, 'the double press adds no point');
  // A path with only one fixed point is discarded.
  await setTool(page, 'path');
  await clickAt(page, [[250, 200]]);
  await page.clock.runFor(100);
  await clickAt(page, [[250, 200]]);
  assert.equal((await draws(page)).length, 1);
  assert.equal(await page.evaluate(() => window.__t.S.tool), 'cursor');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Starts a brush stroke at (300, 200) of the chart area and moves by each step; answers the start.
async function stroke(page, steps) {
  await setTool(page, 'brush');
  const a = await cwAt(page, 300, 200);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  for (const [dx, dy] of steps) await page.mouse.move(a.x + dx, a.y + dy);
  return a;
}

test('the brush samples every 3 px of travel; a press without travel draws nothing', async () => {
  const page = await open();
  await stroke(page, [[2, 0]]);
  await page.mouse.up();
  assert.equal((await draws(page)).length, 0, 'under 3 px: nothing');
  await stroke(page, Array.from({ length: 10 }, (_, i) => [(i + 1) * 2, i + 1]));
  await page.mouse.up();
  const [d] = await draws(page);
  assert.equal(d.type, 'brush');
  // Steps of √5 px: every second one reaches 3 px from the last sample.
  assert.equal(d.pts.length, 6);
  assert.ok(d.pts.slice(1).some((p) => Number(p.p.toFixed(2)) !== p.p), 'samples keep the raw price');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('choosing another tool during a stroke ends the stroke first', async () => {
  const page = await open();
  const a = await stroke(page, Array.from({ length: 6 }, (_, i) => [(i + 1) * 5, 0]));
  await page.keyboard.press('Alt+t');
  await page.mouse.move(a.x + 80, a.y + 30);
  await page.mouse.up();
  const st = await page.evaluate(() => ({ tool: window.__t.S.tool, brushing: window.__t.S.brushing,
    draw: window.__t.S.draw.map((d) => [d.type, d.pts.length]) }));
  assert.deepEqual(st, { tool: 'trend', brushing: false, draw: [['brush', 7]] });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the long and short tools derive target and stop thirty bars to the right', async () => {
  const page = await open();
  for (const [tool, dir] of [['long', 1], ['short', -1]]) {
    await setTool(page, tool);
    await clickAt(page, [[300, 250]]);
    const d = (await draws(page)).at(-1);
    const want = await page.evaluate(([e, k]) => {
      const { SY, lgOf, tOfLg } = window.__t;
      const r = SY.XAUUSD.p * SY.XAUUSD.vol * 0.25;
      const round = (v) => Number(v.toFixed(SY.XAUUSD.dg));
      return { end: tOfLg(lgOf(e.t) + 30), target: round(e.p + k * 2 * r), stop: round(e.p - k * r) };
    }, [d.pts[0], dir]);
    assert.equal(d.pts.length, 3);
    assert.deepEqual([d.pts[1].t, d.pts[2].t], [want.end, want.end], `${tool}: both at the right edge`);
    assert.deepEqual([d.pts[1].p, d.pts[2].p], [want.target, want.stop], tool);
    // Dragging the target handle sideways moves the stop to the same time.
    await frames(page);
    const h = await page.$eval(`#ov [data-hid="${d.id}"][data-h="1"]`, (c) => {
      const b = c.getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
    });
    await drag(page, h, { x: h.x + 50, y: h.y });
    const moved = (await draws(page)).at(-1);
    assert.ok(moved.pts[1].t > d.pts[1].t);
    assert.equal(moved.pts[2].t, moved.pts[1].t, `${tool}: the stop follows the target's time`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the zoom box zooms beyond two bars and ends the tool either way; stay-in-tool keeps the tool', async () => {
  const page = await open();
  const range = () => page.evaluate(() => window.__t.chart.timeScale().getVisibleLogicalRange());
  const r0 = await range();
  await setTool(page, 'zoom');
  await clickAt(page, [[300, 200], [302, 260]]);
  assert.deepEqual(await range(), r0, 'a box of less than two bars does not zoom');
  assert.equal(await page.evaluate(() => window.__t.S.tool), 'cursor');
  await setTool(page, 'zoom');
  await clickAt(page, [[200, 200], [500, 260]]);
  await frames(page);
  const r1 = await range();
  assert.ok(r1.to - r1.from < r0.to - r0.from, 'zoomed in');
  await page.evaluate(() => { window.__t.S.stay = true; });
  await setTool(page, 'trend');
  await clickAt(page, [[300, 200], [400, 250], [300, 300], [420, 280]]);
  assert.equal((await draws(page)).length, 2);
  assert.equal(await page.evaluate(() => window.__t.S.tool), 'trend');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the measuring ruler follows the pointer, stays after the second press, and goes on a chart click', async () => {
  const page = await open();
  await setTool(page, 'measure');
  await clickAt(page, [[300, 200]]);
  const to = await cwAt(page, 420, 260);
  await page.mouse.move(to.x, to.y);
  const m = await page.evaluate(() => window.__t.S.measure);
  assert.ok(m && m.p2.t > m.p1.t && m.p2.p < m.p1.p, 'the ruler follows');
  assert.equal(await page.evaluate(() => window.__t.S.tmp.st), undefined, 'the ruler under construction has no style');
  await page.mouse.click(to.x, to.y);
  const st = await page.evaluate(() => ({ tool: window.__t.S.tool, has: Boolean(window.__t.S.measure), n: window.__t.S.draw.length }));
  assert.deepEqual(st, { tool: 'cursor', has: true, n: 0 });
  await clickAt(page, [[600, 150]]);
  assert.equal(await page.evaluate(() => window.__t.S.measure), null);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the selected-drawing bar: colour, width and line style popups restyle; settings, clone, delete, undo and redo', async () => {
  const page = await open();
  await setTool(page, 'trend');
  await clickAt(page, [[300, 200], [500, 300]]);
  await frames(page);
  const [made] = await draws(page);
  await page.waitForSelector('#dbar:not([hidden]) [data-dcol]');
  const style = async () => (await draws(page)).find((d) => d.id === made.id).st;

  await page.click('#dbar [data-dcol]');
  const colour = await page.getAttribute('#menu [data-pc]:nth-of-type(3)', 'data-pc');
  await page.click(`#menu [data-pc="${colour}"]`);
  assert.equal((await style()).c, colour);
  await page.click('#dbar [data-dw]');
  assert.deepEqual(await page.$$eval('#menu [data-wv]', (els) => els.map((el) => [el.dataset.wv, el.textContent.trim()])),
    [['1', '1px'], ['2', '2px'], ['3', '3px'], ['4', '4px']]);
  await page.click('#menu [data-wv="4"]');
  assert.equal((await style()).w, 4);
  await page.click('#dbar [data-dls]');
  assert.deepEqual(await page.$$eval('#menu [data-lsv]', (els) => els.map((el) => el.dataset.lsv)), ['solid', 'dash', 'dot']);
  await page.click('#menu [data-lsv="dot"]');
  assert.equal((await style()).ls, 'dot');
  assert.equal(await page.isHidden('#menu'), true);

  await page.click('#dbar [data-dset]');
  assert.equal(await page.isVisible('#setM'), true);
  await page.click('#setM [data-act="closeS"]');
  assert.equal(await page.isHidden('#setM'), true);

  await page.click('#dbar [data-dclone]');
  const after = await draws(page);
  assert.equal(after.length, 2);
  const copy = after.find((d) => d.id !== made.id);
  assert.equal(await page.evaluate(() => window.__t.S.sel), copy.id, 'the copy is selected');
  assert.deepEqual(copy.st, await style(), 'the copy keeps the style');
  const index = (t) => page.evaluate((x) => window.__t.lgOf(x), t);
  for (const i of [0, 1]) {
    const shift = await index(copy.pts[i].t) - await index(made.pts[i].t);
    assert.ok(Math.abs(shift - 3) < 1e-6, `anchor ${i} three bars later, not ${shift}`);
    assert.equal(copy.pts[i].p, made.pts[i].p);
  }
  await frames(page);
  await page.click('#dbar [data-ddel]');
  assert.deepEqual((await draws(page)).map((d) => d.id), [made.id]);
  assert.equal(await page.evaluate(() => window.__t.S.sel), null);
  await page.click('#undoBtn');
  assert.equal((await draws(page)).length, 2, 'undo brings the deleted copy back');
  await page.click('#redoBtn');
  assert.deepEqual((await draws(page)).map((d) => d.id), [made.id], 'redo deletes it again');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
