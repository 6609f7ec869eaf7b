// `fibSVG`: the ten Fibonacci constructions. Each level is drawn in its own colour at the
// drawing's width and line style; one 12 px hit band covers every level line, arc or circle.
import { GOLD, MUT } from '../core/colors.js';
import { esc } from '../core/format.js';
import { fx } from '../market/instruments.js';
import { paneH, paneW, xOf, yOf } from '../chart/chart.js';
import { dash } from './catalogue.js';
import {
  arcOf, fanRays, fibExtent, fibLevels, lvOn, lvText, spiralPoints, wedge, zoneTime, zoneX,
} from './figures.js';
import { chanOffset, clipLine, n1, n2 } from './geom.js';
import { hitSVG } from './prims.js';
import { monoText, seg, segSVG } from './shapes.js';

const BAND_OPACITY = 0.07;
const WEDGE_RAY = 1.05;

/** What the constructions share: the drawing's look and the plot. */
function look(d, q, edges) {
  const st = d.st ?? {};
  const w = Number.isFinite(st.w) ? st.w : 1;
  const da = dash(st.ls);
  return {
    d, q, st, W: paneW(), H: paneH(), c: esc(st.c ?? GOLD), edges,
    /** A path in a level's colour. */
    stroke: (pathD, colour) => `<path d="${pathD}" fill="none" stroke="${esc(colour)}" stroke-width="${w}" ${da}/>`,
    label: (x, y, text, colour) => (st.lbl ? monoText(x, y, text, esc(colour)) : ''),
  };
}

const guide = (a, b) => segSVG(a.x, a.y, b.x, b.y, `stroke="${MUT}" stroke-dasharray="3 3"`);
const plain = (a, b) => segSVG(a.x, a.y, b.x, b.y, `stroke="${MUT}"`);

function levelsAcross(f) {
  const { d, q, st } = f;
  const [a, b, e] = q;
  if (d.type === 'fibe' && !e) return { out: guide(a, b), hit: '' };
  const levels = fibLevels(d.type, st, d.pts.map((pt) => pt.p));
  const ys = levels.map((l) => yOf(l.p));
  const [x1, x2] = fibExtent(d.type, q, st, f.W);
  let out = '';
  let hit = '';
  levels.forEach((l, i) => {
    const y = ys[i];
    if (y == null) return;
    if (st.bg && i + 1 < levels.length && ys[i + 1] != null) {
      const y2 = ys[i + 1];
      out += `<rect x="${n2(x1)}" y="${n2(Math.min(y, y2))}" width="${n2(x2 - x1)}" height="${n2(Math.abs(y2 - y))}"`
        + ` fill="${esc(l.c)}" fill-opacity="${BAND_OPACITY}"/>`;
    }
    const p = seg(x1, y, x2, y);
    out += f.stroke(p, l.c) + f.label(x1 + 4, y - 7, `${lvText(l.v)} (${fx(d.sym, l.p)})`, l.c);
    hit += p;
  });
  out += guide(a, b);
  if (d.type === 'fibe') out += guide(b, e);
  return { out, hit };
}

function channel(f) {
  const [a, b, e] = f.q;
  if (!e) return { out: plain(a, b), hit: '' };
  const off = chanOffset(a, b, e);
  let out = '';
  let hit = '';
  for (const l of lvOn(f.st)) {
    const dy = off * l.v;
    const p = seg(...clipLine(a.x, a.y + dy, b.x, b.y + dy, f.st.lx, f.st.rx, f.W, f.H));
    out += f.stroke(p, l.c) + f.label(a.x - 30, a.y + dy, lvText(l.v), l.c);
    hit += p;
  }
  return { out, hit };
}

function zones(f) {
  const [p0, p1] = f.d.pts;
  let out = '';
  let hit = '';
  for (const l of lvOn(f.st)) {
    const x = zoneX(xOf, p0.t, p1.t, l.v, f.W);
    if (x == null) {
      // Left out beyond the plot's edge, not for want of a position: another view may show it.
      if (xOf(zoneTime(p0.t, p1.t, l.v)) != null) f.edges.met = true;
      continue;
    }
    const p = seg(x, 0, x, f.H);
    out += f.stroke(p, l.c) + f.label(x + 4, f.H - 12, lvText(l.v), l.c);
    hit += p;
  }
  return { out, hit };
}

function fan(f) {
  const [a, b] = f.q;
  let out = '';
  let hit = '';
  for (const l of lvOn(f.st)) {
    const [r1, r2] = fanRays(a, b, l.v);
    const p = [r1, r2].map((r) => seg(...clipLine(a.x, a.y, r.x, r.y, false, true, f.W, f.H))).join('');
    out += f.stroke(p, l.c) + f.label(b.x + 4, r1.y, lvText(l.v), l.c);
    hit += p;
  }
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  out += `<rect x="${n2(x)}" y="${n2(y)}" width="${n2(Math.abs(b.x - a.x))}" height="${n2(Math.abs(b.y - a.y))}"`
    + ` fill="none" stroke="${MUT}" stroke-opacity="0.4" stroke-dasharray="2 3"/>`;
  return { out, hit };
}

function arcs(f) {
  const [a, b] = f.q;
  let out = '';
  let hit = '';
  for (const l of lvOn(f.st)) {
    const { r, up, lx, ly } = arcOf(a, b, l.v);
    // From the left end to the right one: clockwise on screen passes above the centre.
    const p = `M${n2(b.x - r)} ${n2(b.y)}A${n2(r)} ${n2(r)} 0 0 ${up ? 1 : 0} ${n2(b.x + r)} ${n2(b.y)}`;
    out += f.stroke(p, l.c) + f.label(lx, ly, lvText(l.v), l.c);
    hit += p;
  }
  return { out: out + guide(a, b), hit };
}

function circles(f) {
  const [a, b] = f.q;
  const R = Math.hypot(b.x - a.x, b.y - a.y);
  let out = '';
  let hit = '';
  for (const l of lvOn(f.st)) {
    const r = R * l.v;
    const p = `M${n2(a.x - r)} ${n2(a.y)}A${n2(r)} ${n2(r)} 0 1 0 ${n2(a.x + r)} ${n2(a.y)}`
      + `A${n2(r)} ${n2(r)} 0 1 0 ${n2(a.x - r)} ${n2(a.y)}`;
    out += f.stroke(p, l.c) + f.label(a.x + r + 3, a.y, lvText(l.v), l.c);
    hit += p;
  }
  return { out: out + guide(a, b), hit };
}

const along = (a, r, an) => ({ x: a.x + r * Math.cos(an), y: a.y + r * Math.sin(an) });

function wedgeSVG(f) {
  const [a, b, e] = f.q;
  if (!e) return { out: plain(a, b), hit: '' };
  const { a1, a2, turn, R } = wedge(a, b, e);
  let out = plain(a, along(a, WEDGE_RAY * R, a1)) + plain(a, along(a, WEDGE_RAY * R, a2));
  let hit = '';
  for (const l of lvOn(f.st)) {
    const r = R * l.v;
    const s = along(a, r, a1);
    const t = along(a, r, a2);
    const p = `M${n2(s.x)} ${n2(s.y)}A${n2(r)} ${n2(r)} 0 0 ${turn > 0 ? 1 : 0} ${n2(t.x)} ${n2(t.y)}`;
    out += f.stroke(p, l.c) + f.label(t.x + 3, t.y, lvText(l.v), l.c);
    hit += p;
  }
  return { out, hit };
}

function spiral(f) {
  const [a, b] = f.q;
  const q = spiralPoints(a, b, f.W, f.H);
  const w = Number.isFinite(f.st.w) ? f.st.w : 1;
  const list = q.map((p) => `${n1(p.x)},${n1(p.y)}`).join(' ');
  const out = `<polyline points="${list}" fill="none" stroke="${f.c}" stroke-width="${w}" ${dash(f.st.ls)}/>`;
  // After a move, further pairs of a path are lines: the hit path reuses the point list.
  return { out: out + guide(a, b), hit: q.length ? `M${list}` : '' };
}

const CONSTRUCTIONS = {
  fibr: levelsAcross, fibe: levelsAcross, fibc: channel, fibt: zones, fibf: fan, fiba: arcs, fibci: circles,
  fibw: wedgeSVG, fibsp: spiral,
};

/** SVG text of a Fibonacci drawing at its pixel anchors q. */
export function fibSVG(d, q, tmp = false, edges = { met: false }) {
  const build = CONSTRUCTIONS[d.type];
  if (!build || q.length < 2) return '';
  const { out, hit } = build(look(d, q, edges));
  return out + hitSVG(d.id, hit, tmp);
}
