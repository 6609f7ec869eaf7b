// Geometry and figures of the overlay that need no page: label placement, line extension, arrow
// heads, the channel offset, the texts of the trend change and the price range, the magnet and the
// derived points of the long and short tools. Pure functions over their arguments.

// A label's height; two labels closer than it and a pixel overlap.
const LABEL_H = 20;
const BOX_GAP = 4;
const STACK_GAP = 6;
const LEFT_MIN = 4;
const HEAD_LEN = 10;
const HEAD_PER_W = 2;
const HEAD_ANGLE = 0.45;
export const MINUS = '\u2212';

/**
 * A number as the overlay's markup writes it: plain decimals, two at most. Written from the whole
 * hundredths, as `n1` does: a frame writes thousands of them.
 */
export function n2(v) {
  const n = Math.round(v * 100);
  if (!Number.isSafeInteger(n)) return String(n / 100);
  const a = Math.abs(n);
  const r = a % 100;
  const whole = `${n < 0 ? '-' : ''}${(a - r) / 100}`;
  if (r === 0) return whole;
  return r % 10 === 0 ? `${whole}.${r / 10}` : `${whole}.${r < 10 ? '0' : ''}${r}`;
}

/**
 * A number rounded to 0.1 (the brush's samples, the spiral's points), written by integer
 * arithmetic: these paths hold hundreds of points, and writing a fraction is far slower.
 */
export function n1(v) {
  const n = Math.round(v * 10);
  const a = Math.abs(n);
  const r = a % 10;
  return `${n < 0 ? '-' : ''}${(a - r) / 10}${r ? `.${r}` : ''}`;
}

// Whether a label of width w centred at y, standing at x, meets the box r (a label, or a held
// place of height r.h).
const meets = (r, x, y, w) => Math.abs(r.y - y) < ((r.h ?? LABEL_H) + LABEL_H) / 2 + 1
  && x < r.x + r.w + BOX_GAP && x + w > r.x - BOX_GAP;

// The free place nearest x0 for a label that found none to its left: at the left edge or just
// right of a box on its row, ending by `right`; null when there is none.
function freeRight(boxes, x0, y, w, right) {
  const tries = [LEFT_MIN, ...boxes.filter((r) => meets(r, r.x, y, 0)).map((r) => r.x + r.w + STACK_GAP)]
    .filter((x) => x + w <= right)
    .sort((a, b) => Math.abs(a - x0) - Math.abs(b - x0));
  return tries.find((x) => !boxes.some((r) => meets(r, x, y, w))) ?? null;
}

/**
 * The x at which a label of width w centred at y can stand without overlapping the labels of
 * `boxes` placed earlier in the frame (and the held places among them, which carry a height h): it
 * moves left past every one it meets, then no further left than 4 px. With a `right` bound, a
 * label that runs out of room on the left takes the nearest free place that ends by it instead,
 * and none (null) when there is no such place. The label's box is appended to `boxes`.
 */
export function placeIn(boxes, x0, y, w, right = null) {
  let x = x0;
  for (let moved = true; moved;) {
    moved = false;
    for (const r of boxes) {
      if (meets(r, x, y, w)) {
        x = r.x - w - STACK_GAP;
        moved = true;
      }
    }
  }
  if (x < LEFT_MIN) x = right === null ? LEFT_MIN : freeRight(boxes, x0, y, w, right);
  if (x === null) return null;
  boxes.push({ x, y, w });
  return x;
}

/**
 * `placeIn` over `boxes` for a run of labels that nothing else places among while it lasts. A label
 * that finds no place leaves the boxes as they were, so the next one of its place, height and width
 * finds none either until a label is placed: a large book puts hundreds of labels of one width at
 * one price, and they are turned away at once.
 */
export function placer(boxes) {
  let miss = null;
  return (x0, y, w, right = null) => {
    if (miss && miss.placed === boxes.length && miss.x0 === x0 && miss.y === y && miss.w === w
      && miss.right === right) return null;
    const x = placeIn(boxes, x0, y, w, right);
    if (x === null) miss = { placed: boxes.length, x0, y, w, right };
    return x;
  };
}

/**
 * A bar of fw × fh at (x, y), its top left corner, moved clear of the held boxes {x, y (centre),
 * w, h} it meets: below them (and below those it meets there) when it fits above `bottom`, else
 * to their right when it fits before `right`, else where it was.
 */
export function clearOfBoxes(x, y, fw, fh, boxes, right, bottom) {
  const meetsBar = (bx, by) => (r) => bx < r.x + r.w + BOX_GAP && bx + fw > r.x - BOX_GAP
    && by < r.y + r.h / 2 + BOX_GAP && by + fh > r.y - r.h / 2 - BOX_GAP;
  const hit = boxes.filter(meetsBar(x, y));
  if (!hit.length) return { x, y };
  let below = y;
  for (let met = hit; met.length; met = boxes.filter(meetsBar(x, below))) {
    below = Math.max(...met.map((r) => r.y + r.h / 2)) + STACK_GAP;
  }
  if (below + fh <= bottom) return { x, y: below };
  const beside = Math.max(...hit.map((r) => r.x + r.w)) + STACK_GAP;
  if (beside + fw <= right && !boxes.some(meetsBar(beside, y))) return { x: beside, y };
  return { x, y };
}

/** The segment extended to the left and right by far more than the plot (W × H) spans. */
export function clipLine(x1, y1, x2, y2, lx, rx, W, H) {
  const dx = x2 - x1;
  const dy = y2 - y1;
  const len = Math.hypot(dx, dy);
  if (len === 0) return [x1, y1, x2, y2];
  const big = 4 * (W + H);
  const ux = dx / len;
  const uy = dy / len;
  return [lx ? x1 - ux * big : x1, lx ? y1 - uy * big : y1, rx ? x2 + ux * big : x2, rx ? y2 + uy * big : y2];
}

/** The two far ends of an arrow head at b for the segment a → b drawn w px wide. */
export function arrowHead(a, b, w) {
  const an = Math.atan2(b.y - a.y, b.x - a.x);
  const len = HEAD_LEN + HEAD_PER_W * w;
  return [an - HEAD_ANGLE, an + HEAD_ANGLE].map((t) => ({ x: b.x - len * Math.cos(t), y: b.y - len * Math.sin(t) }));
}

/** The vertical pixel offset of e from the line through a and b, at e's x. */
export function chanOffset(a, b, e) {
  const d = b.x - a.x || 1;
  return e.y - (a.y + ((b.y - a.y) * (e.x - a.x)) / d);
}

/** A Gann fan level's label: 8 → "8x1", 0.25 → "1x4". */
export const gannLabel = (v) => (v >= 1 ? `${Math.round(v)}x1` : `1x${Math.round(1 / v)}`);

const sign = (up) => (up ? '+' : MINUS);

/** The trend line's change label: "+10.00 (0.50%)" or "−10.00 (-0.50%)"; `fmt` writes a price. */
export function changeText(p1, p2, fmt) {
  const d = p2 - p1;
  return `${sign(d >= 0)}${fmt(Math.abs(d))} (${((d / p1) * 100).toFixed(2)}%)`;
}

/** A span of seconds as days and hours, or hours and minutes; `t` translates the unit letters. */
export function spanText(dt, t) {
  if (dt >= 86400) return `${Math.floor(dt / 86400)}${t('k')} ${Math.floor((dt % 86400) / 3600)}${t('s')}`;
  return `${Math.floor(dt / 3600)}${t('s')} ${Math.floor((dt % 3600) / 60)}${t('d')}`;
}

/** The price range's text: change, percentage, bars and the span of time. */
export function rangeText(p1, p2, bars, dt, fmt, t) {
  const d = p2 - p1;
  const s = sign(d >= 0);
  return `${s}${fmt(Math.abs(d))} (${s}${Math.abs((d / p1) * 100).toFixed(2)}%) · ${Math.abs(bars)} ${t('sham')}, `
    + spanText(dt, t);
}

/**
 * The magnet: the point moved to the nearest of the open, high, low and close of bar i, at the
 * bar's middle in time. `nom` is the timeframe's nominal length for the last bar.
 */
export function snapTo(bars, i, p, nom) {
  const bar = bars[i];
  let best = bar.open;
  for (const v of [bar.high, bar.low, bar.close]) if (Math.abs(v - p) < Math.abs(best - p)) best = v;
  const next = bars[i + 1];
  const half = next ? (next.time - bar.time) / 2 : nom / 2;
  return { t: bar.time + half, p: best };
}

/**
 * The three points of a long (dir 1) or short (dir −1) tool placed at e: the target twice the stop
 * distance away, both at time `end`; r is the stop distance and `round` rounds a price.
 */
export function riskPoints(e, dir, r, end, round) {
  return [{ t: e.t, p: e.p }, { t: end, p: round(e.p + dir * 2 * r) }, { t: end, p: round(e.p - dir * r) }];
}

const two = (v) => String(v).padStart(2, '0');

/** The bar-close countdown of rem seconds: "1k 02s" with days, "hh:mm:ss" with hours, else "mm:ss". */
export function countdownText(rem, t) {
  const dd = Math.floor(rem / 86400);
  const hh = Math.floor((rem % 86400) / 3600);
  const mm = Math.floor((rem % 3600) / 60);
  const ss = rem % 60;
  if (dd > 0) return `${dd}${t('k')} ${two(hh)}${t('s')}`;
  if (hh > 0) return `${two(hh)}:${two(mm)}:${two(ss)}`;
  return `${two(mm)}:${two(ss)}`;
}
