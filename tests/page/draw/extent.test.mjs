// Where a drawing can show: the box around its pixel anchors, and whether it can reach the plot.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LABEL_ROOM, canShow, extentOf, shiftedExtent } from '../../../page/draw/extent.js';

const W = 800;
const H = 400;
const p = (x, y) => ({ x, y });

test('drawings that can reach any part of the plot have no extent', () => {
  const cases = ['fibt', 'fibsp', 'tri5'];
  for (const type of cases) assert.equal(extentOf(type, {}, [p(-5000, 10), p(-4000, 20), p(-3000, 30)], W, H), null, type);
});

test('a line extended beyond its anchors shows where it crosses the plot, wherever its anchors lie', () => {
  const cases = [
    ['a ray left of the plot pointing into it', 'ray', { rx: true }, [p(-3000, 100), p(-2900, 100)], true],
    ['a ray left of the plot pointing away', 'ray', { rx: true }, [p(-2900, 100), p(-3000, 100)], false],
    ['a ray passing above the plot', 'ray', { rx: true }, [p(-3000, 100), p(-2900, 0)], false],
    ['a line extended both ways through the plot', 'ext', { lx: true, rx: true }, [p(-3000, -3000), p(-2900, -2900)], true],
    ['a channel whose extended parallel line crosses the plot', 'chan', { rx: true },
      [p(-3000, -1000), p(-2900, -1000), p(-2950, 200)], true],
    ['a horizontal line in the plot, its anchor far left', 'hline', {}, [p(-9000, 200)], true],
    ['a horizontal line below the plot', 'hline', {}, [p(100, H + LABEL_ROOM + 1)], false],
    ['a horizontal ray starting right of the plot', 'hray', {}, [p(W + LABEL_ROOM + 1, 200)], false],
    ['a horizontal ray from far left', 'hray', {}, [p(-9000, 200)], true],
    ['a pitchfork far left whose tines run into the plot', 'pitch', {}, [p(-3000, 200), p(-2900, 150), p(-2900, 250)], true],
    ['a pitchfork far left whose tines run away', 'pitch', {}, [p(-2900, 200), p(-3000, 150), p(-3000, 250)], false],
    ['a Gann fan far left whose flat level runs in', 'gfan', { lv: [{ v: 0, on: true }] }, [p(-3000, 200), p(-2900, 100)], true],
    ['a Gann fan far left with that level off', 'gfan', { lv: [{ v: 0, on: false }, { v: 8, on: true }] },
      [p(-3000, 200), p(-2900, 100)], false],
    ['a head-and-shoulders whose neckline crosses the plot', 'hs', {},
      [p(-3000, 200), p(-2990, 100), p(-2980, 200), p(-2970, 50), p(-2960, 200), p(-2950, 100)], true],
  ];
  for (const [what, type, st, q, want] of cases) assert.equal(canShow(extentOf(type, st, q, W, H), W, H), want, what);
});

test('a drawing far from the plot cannot show; one within the room for its labels can', () => {
  const cases = [
    ['trend beyond the right edge', 'trend', {}, [p(W + LABEL_ROOM + 1, 10), p(W + 900, 50)], false],
    ['trend whose label may reach in', 'trend', {}, [p(W + LABEL_ROOM - 1, 10), p(W + 900, 50)], true],
    ['rect above the plot', 'rect', {}, [p(10, -900), p(50, -LABEL_ROOM - 1)], false],
    ['long box crossing the plot', 'long', {}, [p(-300, 100), p(W + 300, 50), p(W + 300, 150)], true],
    ['a channel whose parallel line lies in the plot', 'chan', {}, [p(100, -900), p(300, -700), p(-1500, -1500)], true],
    ['a triangle on the same anchors', 'tri', {}, [p(100, -900), p(300, -700), p(-1500, -1500)], false],
    ['a vertical line left of the plot, at any height', 'vline', {}, [p(-LABEL_ROOM - 1, 5000)], false],
    ['a vertical line in the plot, at any height', 'vline', {}, [p(10, 5000)], true],
    ['circles whose largest ring reaches the plot', 'fibci', { lv: [{ v: 4, on: true }] }, [p(-1000, 100), p(-800, 100)], true],
    ['circles with that ring off', 'fibci', { lv: [{ v: 4, on: false }, { v: 1, on: true }] }, [p(-1000, 100), p(-800, 100)], false],
    ['a long text line running into the plot', 'text', { txt: 'x'.repeat(200), fs: 14 }, [p(-2000, 100)], true],
    ['a short text left of the plot', 'text', { txt: 'Kirish', fs: 14 }, [p(-2000, 100)], false],
  ];
  for (const [what, type, st, q, want] of cases) assert.equal(canShow(extentOf(type, st, q, W, H), W, H), want, what);
});

test('an extent moved by a scroll shows where the drawing then stands', () => {
  const ext = extentOf('ray', { rx: true }, [p(W + 300, 100), p(W + 400, 100)], W, H);
  assert.equal(canShow(ext, W, H), false);
  assert.equal(canShow(shiftedExtent(ext, -200), W, H), true);
});

test('a retracement shows where its levels run, its prices taken to pixels', () => {
  const st = { lv: [{ v: 0, on: true }, { v: 4.236, on: true }] };
  const yAt = (price) => 1000 - price * 10;
  // Level 0 at the second anchor (price 80, y 200), level 4.236 far above the plot.
  const at = (x) => extentOf('fibr', st, [p(x, 900), p(x + 50, 200)], W, H, [10, 80], yAt);
  assert.equal(canShow(at(100), W, H), true);
  assert.equal(canShow(at(W + LABEL_ROOM + 1), W, H), false);
  assert.equal(canShow(extentOf('fibr', { ...st, lx: true }, [p(W + 900, 900), p(W + 950, 200)], W, H, [10, 80], yAt), W, H), true,
    'extended to the left edge');
  assert.equal(extentOf('fibr', st, [p(100, 900), p(150, 200)], W, H, [10, 80], () => null), null, 'no pixel for a level');
});
