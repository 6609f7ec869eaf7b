// `shapeSVG`: one drawing as SVG text, with the hit areas the pointer grabs and, when selected,
// its anchor handles. The basic shapes are drawn here; the pattern, Fibonacci and long/short
// drawings go to their renderers (`patSVG`, `fibSVG`, `posToolSVG`).
import { BLUE, GOLD, MUT, DN, TH } from '../core/colors.js';
import { esc } from '../core/format.js';
import { t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { fx } from '../market/instruments.js';
import { lgOf, paneH, paneW } from '../chart/chart.js';
import { TOOLS, dash } from './catalogue.js';
import { cutText } from './records.js';
import { MF, P2, hitSVG, tw } from './prims.js';
import { lvOn } from './figures.js';
import { arrowHead, chanOffset, changeText, clipLine, gannLabel, n1, n2, rangeText } from './geom.js';
import { patSVG } from './patterns.js';
import { fibSVG } from './fib.js';
import { posToolSVG } from './marks.js';

const HANDLE_R = 5;
const GANN_STEPS = 8;
const TEXT_LEAD = 1.25;
const RANGE_UP = '#4E8BF5';

export const pts = (q, fmt = n2) => q.map((p) => `${fmt(p.x)},${fmt(p.y)}`).join(' ');
export const pathOf = (q, fmt = n2) => `M${q.map((p) => `${fmt(p.x)} ${fmt(p.y)}`).join('L')}`;
export const seg = (x1, y1, x2, y2) => `M${n2(x1)} ${n2(y1)}L${n2(x2)} ${n2(y2)}`;
/** A straight stroke as a path: it draws as a line does, and the browser reads one attribute for four. */
export const segSVG = (x1, y1, x2, y2, attrs) => `<path d="${seg(x1, y1, x2, y2)}" ${attrs}/>`;

/** What every shape of one drawing shares: colour, width, line style, the plot and its hit rules. */
function context(d, sel, tmp, edges) {
  const st = d.st ?? {};
  const c = esc(st.c ?? GOLD);
  const w = Number.isFinite(st.w) ? st.w : 2;
  const da = dash(st.ls);
  const grab = !tmp && !S.lockDraw;
  const id = esc(d.id);
  return {
    d, st, c, w, da, sel, tmp, edges, W: paneW(), H: paneH(),
    /** A line in the drawing's colour, width and line style; `more` adds attributes. */
    line: (x1, y1, x2, y2, more = '') => `<line x1="${n2(x1)}" y1="${n2(y1)}" x2="${n2(x2)}" y2="${n2(y2)}"`
      + ` stroke="${c}" stroke-width="${w}" ${da} ${more}/>`,
    /** Only the 12 px band around the path catches the pointer. */
    hitStroke: (pathD) => hitSVG(d.id, pathD, !grab),
    /** The inside catches the pointer too. */
    hitFill: (pathD) => hitSVG(d.id, pathD, !grab, true),
    id,
  };
}

const fillOf = (x, on) => (on ? `fill="${x.c}" fill-opacity="${x.st.op ?? 0.12}"` : 'fill="none"');
export const boxPath = (x1, y1, x2, y2) => `M${n2(x1)} ${n2(y1)}H${n2(x2)}V${n2(y2)}H${n2(x1)}Z`;

function box(a, b) {
  const x1 = Math.min(a.x, b.x);
  const y1 = Math.min(a.y, b.y);
  return { x1, y1, x2: Math.max(a.x, b.x), y2: Math.max(a.y, b.y), bw: Math.abs(b.x - a.x), bh: Math.abs(b.y - a.y) };
}

export const monoText = (x, y, text, colour, more = '') => `<text x="${n2(x)}" y="${n2(y)}" class="m" fill="${colour}"`
  + ` ${more}>${esc(text)}</text>`;

function lineShape(x, [a, b]) {
  const { d, st } = x;
  const [x1, y1, x2, y2] = clipLine(a.x, a.y, b.x, b.y, st.lx, st.rx, x.W, x.H);
  let out = x.line(x1, y1, x2, y2) + x.hitStroke(seg(x1, y1, x2, y2));
  if (d.type === 'arrow') out += head(x, a, b);
  if (d.type === 'trend' && st.lbl && x.sel && !x.tmp) {
    out += monoText(b.x + 8, b.y, changeText(d.pts[0].p, d.pts[1].p, (v) => fx(d.sym, v)), x.c);
  }
  return out;
}

function head(x, a, b) {
  return arrowHead(a, b, x.w).map((e) => segSVG(b.x, b.y, e.x, e.y, `stroke="${x.c}" stroke-width="${x.w}"`
    + ' stroke-linecap="round"')).join('');
}

function pitch(x, [a, b, e]) {
  if (!e) return x.line(a.x, a.y, b.x, b.y);
  const dx = (b.x + e.x) / 2 - a.x;
  const dy = (b.y + e.y) / 2 - a.y;
  const tines = [a, b, e].map((p) => clipLine(p.x, p.y, p.x + dx, p.y + dy, false, true, x.W, x.H));
  let out = '';
  if (x.st.fill) {
    const [, tb, te] = tines;
    out += `<path d="${pathOf([b, { x: tb[2], y: tb[3] }, { x: te[2], y: te[3] }, e])}Z" fill="${x.c}"`
      + ` fill-opacity="${(x.st.op ?? 0.12) * 0.7}" stroke="none"/>`;
  }
  out += tines.map((l) => x.line(...l)).join('');
  out += segSVG(b.x, b.y, e.x, e.y, `stroke="${x.c}" stroke-dasharray="3 3"`);
  return out + x.hitStroke(tines.map((l) => seg(...l)).join(''));
}

function gbox(x, [a, b]) {
  const { x1, y1, x2, y2, bw, bh } = box(a, b);
  let out = '';
  for (const l of lvOn(x.st)) {
    const y = y1 + bh * l.v;
    const xx = x1 + bw * l.v;
    const lc = esc(l.c);
    const stroke = `stroke="${lc}" stroke-width="${x.w}" ${x.da}`;
    out += segSVG(x1, y, x2, y, stroke) + segSVG(xx, y1, xx, y2, `${stroke} opacity="0.8"`);
    if (x.st.lbl) {
      out += monoText(x1 - 4, y, String(l.v), lc, 'text-anchor="end"')
        + monoText(xx, y2 + 10, String(l.v), lc, 'text-anchor="middle"');
    }
  }
  out += diagonals(x1, y1, x2, y2, `stroke="${MUT}" stroke-dasharray="3 3"`);
  if (x.st.bg) out += `<path d="${boxPath(x1, y1, x2, y2)}" fill="#2EC4C4" fill-opacity="0.05" stroke="none"/>`;
  return out + x.hitFill(boxPath(x1, y1, x2, y2));
}

// Two strokes, not one path of two: where they cross, each is drawn over the other.
const diagonals = (x1, y1, x2, y2, stroke) => segSVG(x1, y1, x2, y2, stroke) + segSVG(x1, y2, x2, y1, stroke);

function gsq(x, [a, b]) {
  const { x1, y1, x2, y2, bw, bh } = box(a, b);
  let out = '';
  for (let i = 0; i <= GANN_STEPS; i++) {
    const f = i / GANN_STEPS;
    const op = i % 4 === 0 ? 0.8 : 0.35;
    const more = `stroke="${x.c}" stroke-width="${x.w}" opacity="${op}"`;
    out += segSVG(x1, y1 + bh * f, x2, y1 + bh * f, more) + segSVG(x1 + bw * f, y1, x1 + bw * f, y2, more);
  }
  out += diagonals(x1, y1, x2, y2, `stroke="${x.c}" stroke-width="${x.w}"`);
  for (const f of [0.5, 1]) {
    out += `<ellipse cx="${n2((x1 + x2) / 2)}" cy="${n2((y1 + y2) / 2)}" rx="${n2((bw / 2) * f)}" ry="${n2((bh / 2) * f)}"`
      + ` fill="none" stroke="${x.c}" stroke-width="${x.w}" opacity="0.6" ${x.da}/>`;
  }
  if (x.st.fill) out += `<path d="${boxPath(x1, y1, x2, y2)}" fill="${x.c}" fill-opacity="0.05" stroke="none"/>`;
  return out + x.hitFill(boxPath(x1, y1, x2, y2));
}

function gfan(x, [a, b]) {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  let out = '';
  let hit = '';
  for (const l of lvOn(x.st)) {
    const tx = a.x + dx;
    const ty = a.y + dy * l.v;
    const ray = clipLine(a.x, a.y, tx, ty, false, true, x.W, x.H);
    const lc = esc(l.c);
    out += segSVG(...ray, `stroke="${lc}" stroke-width="${x.w}" ${x.da}`);
    if (x.st.lbl) out += monoText(tx + 4, ty, gannLabel(l.v), lc);
    hit += seg(...ray);
  }
  return out + x.hitStroke(hit);
}

function emoji(x, [a]) {
  const fs = x.st.fs || 28;
  const half = (1.2 * fs) / 2;
  let out = `<text x="${n2(a.x)}" y="${n2(a.y)}" text-anchor="middle" style="font-size:${n2(fs)}px">${esc(x.st.emo ?? '⭐')}</text>`;
  out += x.hitFill(boxPath(a.x - half, a.y - half, a.x + half, a.y + half));
  if (x.sel) {
    const s = (1.3 * fs) / 2;
    out += `<path d="${boxPath(a.x - s, a.y - s, a.x + s, a.y + s)}" fill="none" stroke="${GOLD}" stroke-dasharray="3 3"/>`;
  }
  return out;
}

function zoom(x, [a, b]) {
  const { x1, y1, x2, y2 } = box(a, b);
  return `<path d="${boxPath(x1, y1, x2, y2)}" fill="rgba(127,163,214,.12)" stroke="${BLUE}" stroke-dasharray="4 3"/>`;
}

function path(x, q) {
  let out = `<polyline points="${pts(q)}" fill="none" stroke="${x.c}" stroke-width="${x.w}" ${x.da}`
    + ' stroke-linejoin="round"/>';
  const a = q[q.length - 2];
  const b = q[q.length - 1];
  if (q.length >= 2 && Math.hypot(b.x - a.x, b.y - a.y) > 2) out += head(x, a, b);
  return out + x.hitStroke(pathOf(q));
}

const brush = (x, q) => `<polyline points="${pts(q, n1)}" fill="none" stroke="${x.c}" stroke-width="${x.w}" ${x.da}`
  + ` stroke-linejoin="round" stroke-linecap="round"/>${x.hitStroke(pathOf(q, n1))}`;

function chan(x, [a, b, e]) {
  if (!e) return x.line(a.x, a.y, b.x, b.y);
  const off = chanOffset(a, b, e);
  const main = clipLine(a.x, a.y, b.x, b.y, x.st.lx, x.st.rx, x.W, x.H);
  const par = clipLine(a.x, a.y + off, b.x, b.y + off, x.st.lx, x.st.rx, x.W, x.H);
  let out = '';
  if (x.st.fill) {
    out += `<path d="${pathOf([a, b, { x: b.x, y: b.y + off }, { x: a.x, y: a.y + off }])}Z" ${fillOf(x, true)}`
      + ' stroke="none"/>';
  }
  out += x.line(...main) + x.line(...par);
  out += segSVG(a.x, a.y + off / 2, b.x, b.y + off / 2, `stroke="${x.c}" stroke-dasharray="4 4" opacity="0.6"`);
  return out + x.hitStroke(seg(...main) + seg(...par));
}

function rect(x, [a, b]) {
  const { x1, y1, x2, y2 } = box(a, b);
  const d = boxPath(x1, y1, x2, y2);
  return `<path d="${d}" ${fillOf(x, x.st.fill)} stroke="${x.c}" stroke-width="${x.w}" ${x.da}/>${x.hitFill(d)}`;
}

function range(x, [a, b]) {
  const { d } = x;
  const [p1, p2] = [d.pts[0].p, d.pts[1].p];
  const up = p2 - p1 >= 0;
  const col = up ? RANGE_UP : DN;
  const bars = Math.round(lgOf(d.pts[1].t) - lgOf(d.pts[0].t));
  const text = rangeText(p1, p2, bars, Math.abs(d.pts[1].t - d.pts[0].t), (v) => fx(d.sym, v), t);
  const { x1, y1, x2, y2 } = box(a, b);
  const mx = (x1 + x2) / 2;
  const my = (y1 + y2) / 2;
  const pw = tw(text, MF) + 14;
  const cy = up ? y1 - 14 : y2 + 14;
  const r = boxPath(x1, y1, x2, y2);
  return `<path d="${r}" fill="${col}" fill-opacity="0.12" stroke="${col}" stroke-opacity="0.5"/>`
    + segSVG(mx, a.y, mx, b.y, `stroke="${col}" stroke-width="1.2"`)
    + segSVG(a.x, my, b.x, my, `stroke="${col}" stroke-width="1.2"`)
    + `<rect x="${n2(mx - pw / 2)}" y="${n2(cy - 10)}" width="${n2(pw)}" height="20" rx="5" fill="${col}"/>`
    + monoText(mx - pw / 2 + 7, cy, text, '#fff') + x.hitFill(r);
}

function ell(x, [a, b]) {
  const attrs = `cx="${n2((a.x + b.x) / 2)}" cy="${n2((a.y + b.y) / 2)}" rx="${n2(Math.abs(b.x - a.x) / 2)}"`
    + ` ry="${n2(Math.abs(b.y - a.y) / 2)}"`;
  const hit = x.tmp || S.lockDraw ? '' : `<ellipse class="ia mv" data-sel="${x.id}" ${attrs} fill="transparent"/>`;
  return `<ellipse ${attrs} ${fillOf(x, x.st.fill)} stroke="${x.c}" stroke-width="${x.w}" ${x.da}/>${hit}`;
}

function tri(x, q) {
  const filled = q.length >= 3 && x.st.fill;
  const hit = x.tmp || S.lockDraw ? '' : `<polygon class="ia mv" data-sel="${x.id}" points="${pts(q)}" fill="transparent"/>`;
  return `<polygon points="${pts(q)}" ${fillOf(x, filled)} stroke="${x.c}" stroke-width="${x.w}" ${x.da}/>${hit}`;
}

// A text of any length draws as the text it keeps: one node per kept line, widths taken one by one.
function text(x, [a]) {
  const fs = x.st.fs || 14;
  const lines = cutText(x.st.txt || t('Matn')).split(/\r?\n/);
  const lead = fs * TEXT_LEAD;
  const font = `600 ${fs}px Figtree, sans-serif`;
  let out = '';
  let ww = 0;
  lines.forEach((s, i) => {
    out += `<text x="${n2(a.x)}" y="${n2(a.y + i * lead)}" fill="${x.c}" style="font-size:${n2(fs)}px"`
      + ` font-weight="600">${esc(s)}</text>`;
    ww = Math.max(ww, tw(s, font));
  });
  const r = boxPath(a.x - 4, a.y - 0.7 * fs, a.x + ww + 4, a.y - 0.7 * fs + lines.length * lead + 4);
  out += x.hitFill(r);
  if (x.sel) out += `<path d="${r}" fill="none" stroke="${GOLD}" stroke-dasharray="3 3"/>`;
  return out;
}

const HANDOVER = {
  pat: (x, q) => patSVG(x.d, q, x.c, x.w, x.da, x.hitStroke, x.hitFill),
  fib: (x, q) => fibSVG(x.d, q, x.tmp, x.edges),
  proj: (x, q) => posToolSVG(x.d, q, x.sel, x.tmp, x.edges),
};

const SHAPES = {
  hline: (x, [a]) => x.line(0, a.y, x.W, a.y) + x.hitStroke(seg(0, a.y, x.W, a.y)),
  hray: (x, [a]) => x.line(a.x, a.y, x.W, a.y) + x.hitStroke(seg(a.x, a.y, x.W, a.y)),
  vline: (x, [a]) => x.line(a.x, 0, a.x, x.H) + x.hitStroke(seg(a.x, 0, a.x, x.H)),
  trend: lineShape,
  ray: lineShape,
  ext: lineShape,
  arrow: lineShape,
  pitch,
  gbox,
  gsq,
  gfan,
  emoji,
  zoom,
  path,
  brush,
  chan,
  rect,
  range,
  ell,
  tri,
  text,
  long: HANDOVER.proj,
  short: HANDOVER.proj,
};

function handles(x, q) {
  return q.map((p, i) => `<circle class="ia hd" data-h="${i}" data-hid="${x.id}" cx="${n2(p.x)}" cy="${n2(p.y)}"`
    + ` r="${HANDLE_R}" fill="${esc(TH.bg)}" stroke="${GOLD}" stroke-width="1.6"/>`).join('');
}

/**
 * SVG text of one drawing; empty when any anchor has no pixel position. `q`: the anchors' pixels
 * when the caller has just found them; `edges.met` is set when the time zones or the long and
 * short boxes shaped their markup by the plot's edges (a zone left out, a pill held inside).
 */
export function shapeSVG(d, sel = false, tmp = false, q = P2(d), edges = { met: false }) {
  if (!q.length || q.some((p) => p.x == null || p.y == null)) return '';
  const g = TOOLS[d.type]?.g;
  const draw = SHAPES[d.type] ?? HANDOVER[g];
  if (!draw) return '';
  const x = context(d, sel, tmp, edges);
  let out = draw(x, q) ?? '';
  if (sel && !tmp && !S.lockDraw && d.type !== 'brush') out += handles(x, q);
  return out;
}
