// Where a drawing can show: a box around its pixel anchors that holds everything its markup
// draws near them, labels and pills included, and the lines it extends beyond them. A drawing
// whose box and lines lie wholly outside the plot shows nothing there and need not be drawn.
import { chanOffset, clipLine } from './geom.js';
import { fanRays, fibExtent, fibLevels, lvOn } from './figures.js';

/** Room around the anchors for labels and pills (the widest pills are about 300 px, centred). */
export const LABEL_ROOM = 200;
// Upper bounds of a text's size in its font size: a character's width, a line's height.
const CHAR_W = 1.2;
const LINE_H = 1.25;

const RING_CENTRES = { fibci: 0, fiba: 1, fibw: 0 };
// The wedge's rays run past its largest arc.
const WEDGE_RAY = 1.05;

const around = (q) => ({
  x1: Math.min(...q.map((p) => p.x)), x2: Math.max(...q.map((p) => p.x)),
  y1: Math.min(...q.map((p) => p.y)), y2: Math.max(...q.map((p) => p.y)),
});

const square = (c, r) => ({ x1: c.x - r, x2: c.x + r, y1: c.y - r, y2: c.y + r });

function textBox(st, a) {
  const fs = Number.isFinite(st.fs) && st.fs > 0 ? st.fs : 14;
  const lines = String(st.txt || 'Matn').split('\n');
  const longest = Math.max(...lines.map((l) => l.length));
  return { x1: a.x - 4, x2: a.x + longest * fs * CHAR_W + 8, y1: a.y - fs, y2: a.y + lines.length * fs * LINE_H + 4 };
}

// Rings of levels around one anchor: as far out as the largest level's radius.
function ringsBox(type, st, q) {
  const [a, b] = q;
  if (!b) return around(q);
  const r = Math.hypot(b.x - a.x, b.y - a.y);
  const levels = Array.isArray(st.lv) ? st.lv.filter((l) => l?.on && Number.isFinite(l.v)).map((l) => Math.abs(l.v)) : [];
  const most = Math.max(1, ...levels) * (type === 'fibw' ? WEDGE_RAY : 1);
  const box = square(q[RING_CENTRES[type]], r * most);
  return type === 'fibw' ? around([...q, { x: box.x1, y: box.y1 }, { x: box.x2, y: box.y2 }]) : box;
}

function channelBox(q) {
  const [a, b, e] = q;
  if (!e) return around(q);
  const off = chanOffset(a, b, e);
  return around([...q, { x: a.x, y: a.y + off }, { x: b.x, y: b.y + off }]);
}

const STRAIGHT = ['trend', 'arrow', 'ray', 'ext'];
const AROUND_ANCHORS = ['rect', 'ell', 'tri', 'range', 'gbox', 'gsq', 'path', 'brush', 'xabcd', 'abcd', 'ell5', 'ell3',
  'long', 'short'];

// A line through a and b extended as the style says, on a plot W × H.
const extendedLine = (a, b, st, W, H) => clipLine(a.x, a.y, b.x, b.y, st.lx, st.rx, W, H);

// Rays from p through `to`, extended to the right only.
const ray = (p, to, W, H) => clipLine(p.x, p.y, to.x, to.y, false, true, W, H);

function straightLines(type, st, q, W, H) {
  if (type === 'chan') {
    const [a, b, e] = q;
    const lines = [extendedLine(a, b, st, W, H)];
    if (e) {
      const off = chanOffset(a, b, e);
      lines.push(extendedLine({ x: a.x, y: a.y + off }, { x: b.x, y: b.y + off }, st, W, H));
    }
    return { box: channelBox(q), lines };
  }
  return { box: around(q), lines: [extendedLine(q[0], q[1] ?? q[0], st, W, H)] };
}

// The tines of a pitchfork, each from its anchor along the line to the middle of the other two.
function tines([a, b, e], st, W, H) {
  if (!e || !b) return [];
  const dx = (b.x + e.x) / 2 - a.x;
  const dy = (b.y + e.y) / 2 - a.y;
  return [a, b, e].map((p) => ray(p, { x: p.x + dx, y: p.y + dy }, W, H));
}

const gannRays = ([a, b], st, W, H) => (b ? lvOn(st).map((l) => ray(a, { x: b.x, y: a.y + (b.y - a.y) * l.v }, W, H)) : []);

const speedRays = ([a, b], st, W, H) => (b ? lvOn(st).flatMap((l) => fanRays(a, b, l.v).map((r) => ray(a, r, W, H))) : []);

function channelLevels([a, b, e], st, W, H) {
  if (!e) return [];
  const off = chanOffset(a, b, e);
  return lvOn(st).map((l) => extendedLine({ x: a.x, y: a.y + off * l.v }, { x: b.x, y: b.y + off * l.v }, st, W, H));
}

const neckline = (q, st, W, H) => (q.length < 5 ? [] : [clipLine(q[2].x, q[2].y, q[4].x, q[4].y, true, true, W, H)]);

// Lines a drawing extends beyond its anchors, by type: each from the anchors, the style and the plot.
const EXTENDED = { pitch: tines, gfan: gannRays, fibf: speedRays, fibc: channelLevels, hs: neckline };

// The level lines of a retracement or extension across their extent, with the anchors; null
// while a level's price has no pixel position.
function fibBox(type, st, q, prices, yAt, W) {
  if (type === 'fibe' && q.length < 3) return around(q);
  const ys = fibLevels(type, st, prices).map((l) => yAt(l.p));
  if (ys.some((y) => y == null)) return null;
  const [x1, x2] = fibExtent(type, q, st, W);
  const box = around(q);
  return { x1: Math.min(box.x1, x1), x2: Math.max(box.x2, x2), y1: Math.min(box.y1, ...ys), y2: Math.max(box.y2, ...ys) };
}

/**
 * Where a drawing of that type and style with pixel anchors q (none null) can show on a plot
 * W × H, before the room for labels: {box, lines}, lines being segments [x1, y1, x2, y2]; null
 * when it can reach any part of the plot (the spiral, the time zones, the triangle pattern).
 * `prices` are the anchors' prices and `yAt` the pixel of a price (for the retracement's levels).
 */
export function extentOf(type, st, q, W, H, prices = [], yAt = () => null) {
  if (!q.length) return null;
  const extended = st.lx || st.rx;
  if ((STRAIGHT.includes(type) || type === 'chan') && extended) return straightLines(type, st, q, W, H);
  if (STRAIGHT.includes(type) || AROUND_ANCHORS.includes(type)) return { box: around(q), lines: [] };
  if (type === 'chan') return { box: channelBox(q), lines: [] };
  if (type in EXTENDED) return { box: around(q), lines: EXTENDED[type](q, st, W, H) };
  if (type === 'fibr' || type === 'fibe') {
    const box = fibBox(type, st, q, prices, yAt, W);
    return box && { box, lines: [] };
  }
  if (type === 'text') return { box: textBox(st, q[0]), lines: [] };
  if (type === 'emoji') return { box: square(q[0], (Number(st.fs) || 28) * CHAR_W), lines: [] };
  if (type === 'vline') return { box: { x1: q[0].x, x2: q[0].x, y1: -Infinity, y2: Infinity }, lines: [] };
  if (type === 'hline') return { box: { x1: -Infinity, x2: Infinity, y1: q[0].y, y2: q[0].y }, lines: [] };
  if (type === 'hray') return { box: { x1: q[0].x, x2: Infinity, y1: q[0].y, y2: q[0].y }, lines: [] };
  if (type in RING_CENTRES) return { box: ringsBox(type, st, q), lines: [] };
  return null;
}

const boxMeets = (b, lo, hiX, hiY) => b.x2 >= lo && b.x1 <= hiX && b.y2 >= lo && b.y1 <= hiY;

// Whether segment [x1, y1, x2, y2] meets the rectangle [lo, hiX] × [lo, hiY] (Liang–Barsky).
function lineMeets([x1, y1, x2, y2], lo, hiX, hiY) {
  const dx = x2 - x1;
  const dy = y2 - y1;
  let t0 = 0;
  let t1 = 1;
  for (const [p, q] of [[-dx, x1 - lo], [dx, hiX - x1], [-dy, y1 - lo], [dy, hiY - y1]]) {
    if (p === 0) {
      if (q < 0) return false;
    } else if (p < 0) {
      t0 = Math.max(t0, q / p);
    } else {
      t1 = Math.min(t1, q / p);
    }
    if (t0 > t1) return false;
  }
  return true;
}

/** Whether a drawing with that extent can show on a plot W × H (an extent of null always can). */
export function canShow(ext, W, H) {
  if (!ext) return true;
  const lo = -LABEL_ROOM;
  const hiX = W + LABEL_ROOM;
  const hiY = H + LABEL_ROOM;
  return boxMeets(ext.box, lo, hiX, hiY) || ext.lines.some((l) => lineMeets(l, lo, hiX, hiY));
}

/** The extent moved dx to the right. */
export function shiftedExtent(ext, dx) {
  if (!ext || !dx) return ext;
  return { box: { ...ext.box, x1: ext.box.x1 + dx, x2: ext.box.x2 + dx },
    lines: ext.lines.map(([x1, y1, x2, y2]) => [x1 + dx, y1, x2 + dx, y2]) };
}
