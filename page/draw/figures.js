// The figures of the drawings that carry numbers: Fibonacci level prices and extents, pattern
// ratios and label sides, the geometry of the fans, arcs, wedge and spiral, the long and short
// tools' money, the ruler's text and the runs of the Ichimoku cloud. Pure functions over their
// arguments; the renderers turn them into SVG.
import { money } from '../core/format.js';
import { fx, valOf } from '../market/instruments.js';
import { MINUS } from './geom.js';

const FIBE_MIN_SPAN = 60;
const PHI = 1.618034;
const SPIRAL_STEP = 0.08;
export const EMPTY_LOTS = 0.1;

/** The style's levels that are on, in stored order (none when the style has no levels). */
export const lvOn = (st) => (Array.isArray(st?.lv) ? st.lv.filter((l) => l && l.on) : []);

/** A level value as the labels write it: 0.236, 1, 1.618. */
export const lvText = (v) => String(Number(v.toFixed(6)));

/**
 * The price of level v of a retracement (`fibr`) or trend-based extension (`fibe`) from the anchor
 * prices P; `rev` turns the levels round.
 */
export function fibPrice(type, rev, P, v) {
  if (type === 'fibe') return P[2] + (P[1] - P[0]) * (rev ? 1 - v : v);
  return rev ? P[0] + (P[1] - P[0]) * v : P[1] + (P[0] - P[1]) * v;
}

/** The levels that are on, by value ascending, each with its price: {v, c, p}. */
export function fibLevels(type, st, P) {
  return lvOn(st).slice().sort((a, b) => a.v - b.v)
    .map((l) => ({ v: l.v, c: l.c, p: fibPrice(type, Boolean(st.rev), P, l.v) }));
}

/** The left and right x of the level lines of a retracement or extension on a plot W wide. */
export function fibExtent(type, [a, b, e], st, W) {
  let x1;
  let x2;
  if (type === 'fibe') {
    x1 = Math.min(e.x, b.x);
    x2 = Math.max(e.x, b.x) + (Math.abs(b.x - a.x) || FIBE_MIN_SPAN);
  } else {
    x1 = Math.min(a.x, b.x);
    x2 = Math.max(a.x, b.x);
  }
  return [st.lx ? 0 : x1, st.rx ? W : x2];
}

/** |Pl − Pk| / |Pj − Pi| with three decimals, "—" when the divisor is 0. */
export function ratioText(P, i, j, k, l) {
  const div = Math.abs(P[j] - P[i]);
  return div === 0 ? '—' : (Math.abs(P[l] - P[k]) / div).toFixed(3);
}

/** Whether point i's label stands above it: a rise into the point, or for the first, a rise out of it. */
export function labelUp(P, i) {
  if (i >= 1) return P[i] > P[i - 1];
  return P.length > 1 && P[0] < P[1];
}

/** The two rays of fan level v from a: through (b.x, yP) and through (xT, b.y). */
export function fanRays(a, b, v) {
  const yP = a.y + (b.y - a.y) * v;
  const xT = a.x + (b.x - a.x) * v;
  return [{ x: b.x, y: yP }, { x: xT, y: b.y }];
}

/** Arc level v around b on a's side: radius, whether it opens upwards, and the label's place. */
export function arcOf(a, b, v) {
  const r = Math.hypot(b.x - a.x, b.y - a.y) * v;
  const up = a.y < b.y;
  return { r, up, lx: b.x + 2, ly: up ? b.y - r - 8 : b.y + r + 8 };
}

/** The time of the time zone at level v from t0 to t1. */
export const zoneTime = (t0, t1, v) => t0 + (t1 - t0) * v;

/** The x of a time-zone level, or null when it has none or lies more than 5 px off the plot. */
export function zoneX(xOf, t0, t1, v, W) {
  const x = xOf(zoneTime(t0, t1, v));
  return x == null || x < -5 || x > W + 5 ? null : x;
}

/** The wedge from a between the rays to b and to e: the two angles and the signed turn between them. */
export function wedge(a, b, e) {
  const a1 = Math.atan2(b.y - a.y, b.x - a.x);
  const a2 = Math.atan2(e.y - a.y, e.x - a.x);
  let turn = a2 - a1;
  if (turn > Math.PI) turn -= 2 * Math.PI;
  if (turn < -Math.PI) turn += 2 * Math.PI;
  return { a1, a2, turn, R: Math.hypot(b.x - a.x, b.y - a.y) };
}

/** The golden spiral around a through b, growing by φ every quarter turn, as points rounded to 0.1 px. */
export function spiralPoints(a, b, W, H) {
  const R0 = Math.hypot(b.x - a.x, b.y - a.y);
  const a0 = Math.atan2(b.y - a.y, b.x - a.x);
  // Each step turns the radius by the same angle and grows it by the same factor: the radius and
  // its direction are carried from point to point rather than found again for each. At θ = −4π the
  // radius is φ^−8 of the anchors' distance.
  const grow = PHI ** (SPIRAL_STEP / (Math.PI / 2));
  const turnCos = Math.cos(SPIRAL_STEP);
  const turnSin = Math.sin(SPIRAL_STEP);
  let r = R0 * PHI ** -8;
  let cos = Math.cos(a0 - 4 * Math.PI);
  let sin = Math.sin(a0 - 4 * Math.PI);
  const out = [];
  for (let i = 0; ; i++) {
    const th = -4 * Math.PI + SPIRAL_STEP * i;
    if (th > 3 * Math.PI + 1e-9 || r > 4 * (W + H)) break;
    out.push({ x: Math.round((a.x + r * cos) * 10) / 10, y: Math.round((a.y + r * sin) * 10) / 10 });
    r *= grow;
    const turned = cos * turnCos - sin * turnSin;
    sin = sin * turnCos + cos * turnSin;
    cos = turned;
  }
  return out;
}

const pct = (price, E) => `${((Math.abs(price - E) / E) * 100).toFixed(2)}%`;

/**
 * The long (dir 1) or short (dir −1) tool's figures for instrument k from the entry, target and
 * stop prices at a volume (0 or none: 0.1 lot); `t` translates.
 */
export function riskFigures(k, dir, [E, T, L], volume, t) {
  const lots = volume > 0 ? volume : EMPTY_LOTS;
  const profit = valOf(k, (T - E) * dir, lots);
  const loss = valOf(k, (L - E) * dir, lots);
  const rr = Math.abs(T - E) / Math.max(1e-9, Math.abs(E - L));
  return {
    lots, profit, loss, rr,
    target: `${t('Maqsad')}: ${fx(k, Math.abs(T - E))} (${pct(T, E)}) · ${money(profit, true)}`,
    stop: `${t("To'xtatish")}: ${fx(k, Math.abs(L - E))} (${pct(L, E)}) · ${money(loss, true)}`,
    ratio: `${t('R:R nisbati')} ${rr.toFixed(2)} · ${lots.toFixed(2)} ${t('lot')}`,
  };
}

/** The ruler's text between prices p1 and p2 over a number of bars; `fmt` writes a price. */
export function measureText(p1, p2, bars, fmt, t) {
  const d = p2 - p1;
  const s = d >= 0 ? '+' : MINUS;
  return `${s}${fmt(Math.abs(d))} (${s}${Math.abs((d / p1) * 100).toFixed(2)}%) · ${Math.abs(bars)} ${t('sham')}`;
}

/**
 * The cloud's runs from points {x, ya, yb, up} in bar order: a change of side ends a run at the
 * changing point, which also opens the next run. Runs of fewer than two points are dropped.
 */
export function cloudRuns(points) {
  const runs = [];
  let run = [];
  for (const p of points) {
    if (run.length && run[0].up !== p.up) {
      run.push(p);
      runs.push(run);
      run = [p];
    } else {
      run.push(p);
    }
  }
  runs.push(run);
  return runs.filter((r) => r.length >= 2).map((r) => ({ up: r[0].up, pts: r }));
}
