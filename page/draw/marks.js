// The overlay's figures around the drawings: the long and short risk/reward boxes, the measuring
// ruler, the markers of closed trades and open positions, and the fill of the Ichimoku cloud.
import { DN, MUT, TH, UP } from '../core/colors.js';
import { esc, money } from '../core/format.js';
import { t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { fT } from '../core/time.js';
import { fx } from '../market/instruments.js';
import { lotVal } from '../desk/ticket-fields.js';
import { lc, lgOf, paneW, xOf, yOf } from '../chart/chart.js';
import { cloudRuns, measureText, riskFigures } from './figures.js';
import { n2 } from './geom.js';
import { MF, hitSVG, tw } from './prims.js';
import { boxPath, monoText, pts } from './shapes.js';

const TARGET_PILL = '#1E8A57';
const STOP_PILL = '#B4553D';
const RATIO_PILL = '#24395E';
const PILL_GAP = 14;
const RULER_GAP = 16;
const MARK_LEN = 10.5;
const MARK_HALF = 7;
const OFF_PLOT = 20;
const RESULT_GAP = 22;

// Pills kept inside the plot stay this far from its edges.
const PLOT_INSET = 4;

/**
 * A pill of text centred at (cx, cy); `pad` is the text's inset. With `inside`, a pill that would
 * run past the plot's right edge moves left (and past its left edge, right) to stay in the plot.
 */
// With `inside` (an edge record {met}), the pill is held inside the plot, and the record tells whether that moved it.
function pill(cx0, cy, text, { h = 20, rx = 5, pad = 7, fill, stroke = '', colour = '#fff', inside = null }) {
  const w = tw(text, MF) + 2 * pad;
  const cx = inside ? Math.max(PLOT_INSET + w / 2, Math.min(paneW() - PLOT_INSET - w / 2, cx0)) : cx0;
  if (inside && cx !== cx0) inside.met = true;
  return `<rect x="${n2(cx - w / 2)}" y="${n2(cy - h / 2)}" width="${n2(w)}" height="${h}" rx="${rx}"`
    + ` fill="${fill}" ${stroke}/>${monoText(cx - w / 2 + pad, cy, text, colour, 'pointer-events="none"')}`;
}

const band = (x, w, y1, y2, colour) => `<rect x="${n2(x)}" y="${n2(Math.min(y1, y2))}" width="${n2(w)}"`
  + ` height="${n2(Math.abs(y2 - y1))}" fill="${colour}" fill-opacity="0.18"/>`;

/**
 * SVG text of a long or short drawing at its pixel anchors q (entry, target, stop); `edges.met`
 * is set when a pill had to be held inside the plot.
 */
export function posToolSVG(d, q, sel = false, tmp = false, edges = { met: false }) {
  const xr = xOf(d.pts[1].t);
  if (xr == null || q.length < 3) return '';
  const dir = d.type === 'short' ? -1 : 1;
  const [{ x: xe, y: ye }, { y: yt }, { y: ys }] = q;
  const P = d.pts.map((pt) => pt.p);
  const f = riskFigures(d.sym, dir, P, lotVal(), t);
  const x = Math.min(xe, xr);
  const w = Math.abs(xr - xe);
  const mx = x + w / 2;
  let out = band(x, w, ye, yt, UP) + band(x, w, ye, ys, DN)
    + `<line x1="${n2(x)}" y1="${n2(ye)}" x2="${n2(x + w)}" y2="${n2(ye)}" stroke="${MUT}" stroke-width="1"/>`;
  out += pill(mx, yt < ye ? yt - PILL_GAP : yt + PILL_GAP, f.target, { fill: TARGET_PILL, inside: edges });
  out += pill(mx, ys > ye ? ys + PILL_GAP : ys - PILL_GAP, f.stop, { fill: STOP_PILL, inside: edges });
  if (sel && !tmp) out += pill(mx, ye + dir * PILL_GAP, f.ratio, { fill: RATIO_PILL, inside: edges });
  return out + hitSVG(d.id, boxPath(x, Math.min(yt, ys), x + w, Math.max(yt, ys)), tmp, true);
}

/** SVG text of the measuring ruler between its two points. */
export function measureSVG(m) {
  if (!m?.p1 || !m?.p2) return '';
  const a = { x: xOf(m.p1.t), y: yOf(m.p1.p) };
  const b = { x: xOf(m.p2.t), y: yOf(m.p2.p) };
  if ([a.x, a.y, b.x, b.y].some((v) => v == null)) return '';
  const up = m.p2.p - m.p1.p >= 0;
  const col = up ? UP : DN;
  const bars = Math.round(lgOf(m.p2.t) - lgOf(m.p1.t));
  const text = measureText(m.p1.p, m.p2.p, bars, (v) => fx(m.sym ?? S.sym, v), t);
  const mx = (a.x + b.x) / 2;
  const cy = up ? Math.min(a.y, b.y) - RULER_GAP : Math.max(a.y, b.y) + RULER_GAP;
  return `<path d="${boxPath(a.x, a.y, b.x, b.y)}" fill="${up ? 'rgba(43,208,123,.12)' : 'rgba(217,115,90,.14)'}"`
    + ` stroke="${col}" stroke-opacity="0.5"/>`
    + `<line x1="${n2(mx)}" y1="${n2(a.y)}" x2="${n2(mx)}" y2="${n2(b.y)}" stroke="${col}"/>`
    + pill(mx, cy, text, { fill: esc(TH.lbg), stroke: `stroke="${col}"`, colour: col });
}

/** A trade marker: a triangle with its tip at (x, y), pointing up for dir > 0, else down. */
export function arrow(x, y, dir, colour, filled, tip) {
  const base = y + (dir > 0 ? MARK_LEN : -MARK_LEN);
  const c = esc(colour);
  return `<polygon class="ia" points="${pts([{ x, y }, { x: x - MARK_HALF, y: base }, { x: x + MARK_HALF, y: base }])}"`
    + ` fill="${filled ? c : esc(TH.bg)}" stroke="${c}" stroke-width="1.5"><title>${esc(tip)}</title></polygon>`;
}

/** The four lines of a closed trade's tooltip. */
export function tradeTip(h) {
  return [`#${h.id} · ${t(h.dir > 0 ? 'SOTIB OLISH' : 'SOTISH')} ${Number(h.lots).toFixed(2)}`,
    `${t('Ochilish')}: ${fx(h.sym, h.entry)} · ${fT(h.t)}`,
    `${t('Yopilish')}: ${fx(h.sym, h.exit)} · ${fT(h.tx)}`,
    `${t(h.reason)} · ${money(h.pnl, true)}`].join('\n');
}

/** SVG text of one closed trade: the path from entry to exit, its two markers and its result. */
export function tradeSVG(h) {
  const x1 = xOf(h.t);
  const x2 = xOf(h.tx);
  const y1 = yOf(h.entry);
  const y2 = yOf(h.exit);
  if ([x1, x2, y1, y2].some((v) => v == null)) return '';
  if (Math.max(x1, x2) < -OFF_PLOT || Math.min(x1, x2) > paneW() + OFF_PLOT) return '';
  const gain = h.pnl >= 0;
  const res = gain ? UP : DN;
  const tip = tradeTip(h);
  const text = money(h.pnl, true);
  const cy = y2 + (h.dir > 0 ? -RESULT_GAP : RESULT_GAP);
  return `<line x1="${n2(x1)}" y1="${n2(y1)}" x2="${n2(x2)}" y2="${n2(y2)}" stroke="${res}" stroke-width="1.3"`
    + ' stroke-dasharray="2 3" opacity="0.95"/>'
    + arrow(x1, y1, h.dir, h.dir > 0 ? UP : DN, true, tip)
    + arrow(x2, y2, -h.dir, res, false, tip)
    + `<g class="ia"><title>${esc(tip)}</title>${pill(x2, cy, text, { h: 18, rx: 4, pad: 5,
      fill: gain ? 'rgba(43,208,123,.16)' : 'rgba(217,115,90,.18)', stroke: `stroke="${res}" stroke-opacity="0.6"`,
      colour: res })}</g>`;
}

/** The cloud's points: one per bar where both spans have a value and a pixel position. */
function cloudPoints(inst, W) {
  const A = inst.vals?.a ?? [];
  const B = inst.vals?.bb ?? [];
  const shift = inst.sh?.a ?? 0;
  const out = [];
  for (let i = 0; i < A.length; i++) {
    if (A[i] == null || B[i] == null) continue;
    const x = lc(i + shift);
    if (x == null || x < -OFF_PLOT || x > W + OFF_PLOT) continue;
    const ya = yOf(A[i]);
    const yb = yOf(B[i]);
    if (ya == null || yb == null) continue;
    out.push({ x, ya, yb, up: A[i] >= B[i] });
  }
  return out;
}

/** SVG text of the fill between an Ichimoku instance's two spans, green where span A leads. */
export function ichiCloud(inst) {
  if (!inst.vis || !inst.vals) return '';
  return cloudRuns(cloudPoints(inst, paneW())).map(({ up, pts: run }) => {
    const ring = [...run.map((p) => ({ x: p.x, y: p.ya })), ...run.slice().reverse().map((p) => ({ x: p.x, y: p.yb }))];
    return `<polygon points="${pts(ring)}" fill="${up ? UP : DN}" fill-opacity="0.1" stroke="none"/>`;
  }).join('');
}
