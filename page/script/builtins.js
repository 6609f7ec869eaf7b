// The built-in variables and the 30 built-in functions of the script language. A function gets
// its positional argument values and the call's context { bars, n, line, steps, spare } and
// answers a value; `spare(v)` tells it that it may build its result in the series v.
import { fm, t } from '../core/i18n.js';
import { Run, ema, rma, rmaNumbers, sma, smaNumbers, src, stdev, trs, wma } from '../chart/ta.js';
import { RSI_PARTS } from '../chart/indicators.js';
import { QZErr } from './lex.js';
import { entry, fill, isNum, isSeries, last, mapSeries, one, perBar, roundHalfUp, ser, toNum, truthy } from './values.js';

const field = (key) => (bars) => mapSeries(bars, (b) => b[key]);

/** Built-in variables; each use builds a fresh series over the run's bars. */
export const VARS = {
  open: field('open'),
  high: field('high'),
  low: field('low'),
  close: field('close'),
  volume: field('volume'),
  hl2: (bars) => mapSeries(bars, (b) => (b.high + b.low) / 2),
  hlc3: (bars) => mapSeries(bars, (b) => (b.high + b.low + b.close) / 3),
  ohlc4: (bars) => mapSeries(bars, (b) => (b.open + b.high + b.low + b.close) / 4),
  bar_index: (bars) => mapSeries(bars, (_, i) => i),
  na: () => null,
  true: () => 1,
  false: () => 0,
};

/**
 * A length argument: rounded, halves up, and at least 1, else the length error at the call's
 * line. A length beyond the bars gives the same all-missing result as the bar count plus one,
 * so no window is ever sized by a huge number.
 */
function len(v, ctx) {
  const r = roundHalfUp(v === undefined ? NaN : one(v));
  if (!(r >= 1)) throw new QZErr(t("Davr musbat butun son bo'lishi kerak"), ctx.line);
  return Math.min(r, ctx.n + 1);
}

/** Passes over the bars a built-in variable's series costs. */
export const VAR_PASSES = 3;

/**
 * Passes over the bars each built-in makes, as steps per bar (one is an operator's), beyond the
 * window that `highest`, `lowest`, `wma` and `stdev` scan at every bar and the pass per argument
 * of `max`, `min` and `avg`.
 */
export const PASSES = {
  sma: 3, ema: 2, rma: 3, wma: 1, vwma: 18, stdev: 5, highest: 1, lowest: 1, rsi: 25, atr: 5, tr: 2,
  change: 4, mom: 4, roc: 3, cum: 3, crossover: 2, crossunder: 2, iff: 4, nz: 2, na: 2,
  abs: 4, sqrt: 4, log: 4, round: 4, floor: 4, ceil: 4, pow: 4, max: 1, min: 1, avg: 1,
};
// Window entries read per step.
const WINDOW_PER_STEP = 4;

// The steps of scanning a window of n entries at every bar, taken before the scan.
const scan = (ctx, n) => ctx.steps(Math.ceil((ctx.n * n) / WINDOW_PER_STEP));

// A whole-number shift (change, mom): absent means 1; a shift that is not a number shifts nowhere.
const shiftOf = (k) => (k === undefined ? 1 : roundHalfUp(one(k)));

// The window routines count a missing entry inside their window as 0; values missing before the
// first present one are skipped instead, so an average of an average starts where its input does.
function fromFirst(x, fn) {
  const start = x.findIndex(isNum);
  if (start <= 0) return start < 0 ? fill(x.length, null) : fn(x);
  return [...fill(start, null), ...fn(x.slice(start))];
}

// True when the series has a gap (bars with gaps leave them), not merely a missing entry.
function hasGap(x) {
  if (!x.includes(undefined)) return false;
  for (let i = 0; i < x.length; i++) if (!Object.hasOwn(x, i)) return true;
  return false;
}

// A value per entry of x, NaN where fn gives none (read as missing, like null), in a list of plain
// numbers: no list of the run's length is built for what only this call reads.
function numbers(x, fn) {
  const out = new Float64Array(x.length);
  for (let i = 0; i < x.length; i++) out[i] = fn(x, i) ?? NaN;
  return out;
}

// The relative strength index of the catalogue, with x in place of the closing prices; a series
// with gaps is read as the catalogue reads bars, and fails as it does.
function rsiOf(x, n) {
  const c = hasGap(x) ? src(x.map((close) => ({ close }))) : x;
  return new Run().zip('v', RSI_PARTS.index, rmaNumbers(numbers(c, RSI_PARTS.gain), n), rmaNumbers(numbers(c, RSI_PARTS.loss), n));
}

// A shifted difference: x[i] − x[i − k], missing where bar i − k does not exist.
function shifted(x, k, fn) {
  const out = fill(x.length, null);
  if (!Number.isFinite(k)) return out;
  for (let i = Math.max(0, k); i < x.length && i - k < x.length; i++) {
    const a = x[i];
    const b = x[i - k];
    if (isNum(a) && isNum(b)) out[i] = fn(a, b);
  }
  return out;
}

// The largest (dir 1) or smallest (dir −1) present value of the last n entries, from entry n − 1 on:
// the first of equal ones, and minus (plus) infinity where none is present. The entries that may
// still be the extreme of a later window wait in order, each beyond all after it, so every entry
// is taken in and let go once instead of being read in n windows.
function extreme(x, n, dir) {
  const out = fill(x.length, null);
  const waiting = new Int32Array(x.length);
  let head = 0;
  let tail = 0;
  for (let i = 0; i < x.length; i++) {
    const v = x[i];
    if (v !== null && dir * v > -Infinity) {
      while (tail > head && dir * x[waiting[tail - 1]] < dir * v) tail--;
      waiting[tail++] = i;
    }
    if (head < tail && waiting[head] <= i - n) head++;
    if (i >= n - 1) out[i] = head < tail ? x[waiting[head]] : dir * -Infinity;
  }
  return out;
}

function extremeCall(dir, key) {
  return (args, ctx) => {
    const alone = args.length < 2;
    const n = len(alone ? args[0] : args[1], ctx);
    scan(ctx, n);
    return extreme(alone ? field(key)(ctx.bars) : ser(args[0], ctx.n), n, dir);
  };
}

// 1 where a passes b (dir 1: from at or below to above; dir −1: from at or above to below).
function cross(dir) {
  return ([a, b], ctx) => {
    const x = ser(a, ctx.n);
    const y = ser(b, ctx.n);
    const out = fill(ctx.n, null);
    for (let i = 1; i < ctx.n; i++) {
      if (!isNum(x[i]) || !isNum(y[i]) || !isNum(x[i - 1]) || !isNum(y[i - 1])) continue;
      out[i] = dir * x[i] > dir * y[i] && dir * x[i - 1] <= dir * y[i - 1] ? 1 : 0;
    }
    return out;
  };
}

// fn of each value; a single value gives a single value; results pass on as computed.
function perValue(fn) {
  return ([x], ctx) => {
    if (!isSeries(x)) {
      const v = toNum(x);
      return v === null ? null : fn(v);
    }
    return mapSeries(x, (v) => (isNum(v) ? fn(v) : null), ctx.spare(x));
  };
}

// The arguments taken together per bar: missing where any of them is missing. `max` and `min`
// answer a single argument unchanged; `avg` always answers a series.
function across(name, fold, finish, keepSingle) {
  return (args, ctx) => {
    if (!args.length) throw new QZErr(fm('{0} kamida bitta qiymat oladi', `${name}()`), ctx.line);
    if (args.length === 1 && keepSingle) return args[0];
    ctx.steps(ctx.n * args.length);
    const cols = args.map((a) => ser(a, ctx.n));
    const out = new Array(ctx.n);
    for (let i = 0; i < ctx.n; i++) {
      let acc = cols[0][i];
      for (let j = 1; j < cols.length && isNum(acc); j++) acc = isNum(cols[j][i]) ? fold(acc, cols[j][i]) : null;
      out[i] = isNum(acc) ? finish(acc, cols.length) : null;
    }
    return out;
  };
}

function vwma([x, n], ctx) {
  const L = len(n, ctx);
  const vol = VARS.volume(ctx.bars);
  const up = sma(perBar(ser(x, ctx.n), vol, ctx.n, (a, v) => a * v), L);
  return perBar(up, sma(vol, L), ctx.n, (a, b) => (b === 0 ? null : a / b));
}

function roc([x, n], ctx) {
  const L = len(n, ctx);
  return shifted(ser(x, ctx.n), L, (a, b) => (b === 0 ? null : ((a - b) / b) * 100));
}

function cum([x], ctx) {
  let sum = 0;
  return mapSeries(ser(x, ctx.n), (v) => {
    if (!isNum(v)) return null;
    sum += v;
    return sum;
  }, ctx.spare(x));
}

function iff([c, a, b], ctx) {
  const cond = ser(c, ctx.n);
  const yes = ser(a, ctx.n);
  const no = ser(b, ctx.n);
  return mapSeries(cond, (v, i) => {
    if (!isNum(v)) return null;
    return truthy(v) ? entry(yes[i]) : entry(no[i]);
  }, ctx.spare(c));
}

// Missing values replaced by r; in a series the values that are not finite too.
function nz([x, r], ctx) {
  const fallback = r === undefined ? 0 : toNum(last(r));
  if (!isSeries(x)) return x === null || x === undefined ? fallback : x;
  return mapSeries(x, (v) => (isNum(v) ? v : fallback), ctx.spare(x));
}

function na([x], ctx) {
  if (!isSeries(x)) return x === null || x === undefined ? 1 : 0;
  return mapSeries(x, (v) => (isNum(v) ? 0 : 1), ctx.spare(x));
}

function pow([a, b], ctx) {
  if (!isSeries(a) && !isSeries(b)) {
    const x = toNum(a);
    const y = toNum(b);
    return x === null || y === null ? null : x ** y;
  }
  return perBar(ser(a, ctx.n), ser(b, ctx.n), ctx.n, (x, y) => x ** y);
}

const change = ([x, k], ctx) => shifted(ser(x, ctx.n), shiftOf(k), (a, b) => a - b);

/** The built-in functions by name. */
export const FUNCS = {
  sma: ([x, n], ctx) => sma(ser(x, ctx.n), len(n, ctx)),
  ema: ([x, n], ctx) => ema(ser(x, ctx.n), len(n, ctx)),
  rma: ([x, n], ctx) => rma(ser(x, ctx.n), len(n, ctx)),
  wma: ([x, n], ctx) => {
    const L = len(n, ctx);
    scan(ctx, L);
    return fromFirst(ser(x, ctx.n), (s) => wma(s, L));
  },
  vwma,
  stdev: ([x, n], ctx) => {
    const L = len(n, ctx);
    scan(ctx, L);
    return fromFirst(ser(x, ctx.n), (s) => stdev(s, L, smaNumbers(s, L)));
  },
  highest: extremeCall(1, 'high'),
  lowest: extremeCall(-1, 'low'),
  rsi: ([x, n], ctx) => {
    const L = len(n, ctx);
    return fromFirst(ser(x, ctx.n), (s) => rsiOf(s, L));
  },
  atr: ([n], ctx) => rma(trs(ctx.bars), len(n, ctx)),
  tr: (_, ctx) => trs(ctx.bars),
  change,
  mom: change,
  roc,
  cum,
  crossover: cross(1),
  crossunder: cross(-1),
  iff,
  nz,
  na,
  abs: perValue(Math.abs),
  sqrt: perValue(Math.sqrt),
  log: perValue(Math.log),
  round: perValue(roundHalfUp),
  floor: perValue(Math.floor),
  ceil: perValue(Math.ceil),
  pow,
  max: across('max', Math.max, (v) => v, true),
  min: across('min', Math.min, (v) => v, true),
  avg: across('avg', (a, b) => a + b, (sum, count) => sum / count, false),
};
