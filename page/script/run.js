// The script language's evaluator: a program tree runs once over a whole bar list, every operator
// and function working on whole series, and yields the script's result: name, pane wish, inputs,
// plots and levels.
import { fm, t } from '../core/i18n.js';
import { PALETTE } from '../core/colors.js';
import { cutName } from '../core/format.js';
import { isColor } from '../core/store.js';
import { parts, stepBudget } from './bounds.js';
import { FUNCS, PASSES, VAR_PASSES, VARS } from './builtins.js';
import { QZErr, asQZErr } from './lex.js';
import { fill, isNum, isSeries, last, mapSeries, one, perBar, roundHalfUp, toNum, truthy } from './values.js';

/** The name of a script that gives none. */
export const DEFAULT_NAME = 'QZ Skript';
const DEFAULT_WIDTH = 1.5;
const DEFAULT_STYLE = 'line';

const bit = (ok) => (ok ? 1 : 0);
const same = (v) => v;

// True for a series no variable holds: made by the operation that hands it on and read by nothing
// else, so the operation it is handed to may build its result in it.
const spare = (v, env) => isSeries(v) && !env.held.has(v);

// The spare one of two values, else nothing.
function spareOf(x, y, env) {
  if (spare(x, env)) return x;
  return spare(y, env) ? y : undefined;
}

// Two-operand operators: [operation on two entries, how a single value is taken]. Arithmetic and
// comparisons read texts as the numbers they spell; equality and logic take values as they are.
const BINARY_OPS = {
  '+': [(x, y) => x + y, toNum],
  '-': [(x, y) => x - y, toNum],
  '*': [(x, y) => x * y, toNum],
  '/': [(x, y) => (y === 0 ? null : x / y), toNum],
  '%': [(x, y) => x % y, toNum],
  '<': [(x, y) => bit(x < y), toNum],
  '>': [(x, y) => bit(x > y), toNum],
  '<=': [(x, y) => bit(x <= y), toNum],
  '>=': [(x, y) => bit(x >= y), toNum],
  '==': [(x, y) => bit(x === y), same],
  '!=': [(x, y) => bit(x !== y), same],
  '&&': [(x, y) => bit(truthy(x) && truthy(y)), same],
  and: [(x, y) => bit(truthy(x) && truthy(y)), same],
  '||': [(x, y) => bit(truthy(x) || truthy(y)), same],
  or: [(x, y) => bit(truthy(x) || truthy(y)), same],
};

function binary(op, a, b, env) {
  const [fn, single] = BINARY_OPS[op];
  const x = isSeries(a) ? a : single(a);
  const y = isSeries(b) ? b : single(b);
  if (isSeries(x) || isSeries(y)) return perBar(x, y, env.n, fn, spareOf(x, y, env));
  return x === null || y === null ? null : fn(x, y);
}

const UNARY_OPS = {
  '-': (v) => -toNum(v),
  '!': (v) => bit(!truthy(v)),
};

function unary(op, v, env) {
  const fn = UNARY_OPS[op];
  if (!isSeries(v)) return v === null ? null : fn(v);
  return mapSeries(v, (x) => (isNum(x) ? fn(x) : null), spare(v, env));
}

// x[k]: the value k bars back (a negative k looks ahead); single values pass unchanged.
function offset(v, k) {
  if (!isSeries(v)) return v;
  const s = roundHalfUp(one(k));
  const n = v.length;
  const out = fill(n, null);
  if (!Number.isFinite(s)) return out;
  for (let i = Math.max(0, s); i < n && i - s < n; i++) out[i] = v[i - s];
  return out;
}

// Both parts are always evaluated; a series condition chooses per bar, where a single part stands
// for every bar as the number it is taken as.
function conditional(c, a, b, env) {
  if (!isSeries(c)) return truthy(c) ? a : b;
  const yes = isSeries(a) ? a : null;
  const no = isSeries(b) ? b : null;
  const yesOne = yes ? null : toNum(a);
  const noOne = no ? null : toNum(b);
  return mapSeries(c, (v, i) => {
    if (!isNum(v)) return null;
    if (truthy(v)) return yes ? yes[i] : yesOne;
    return no ? no[i] : noOne;
  }, spare(c, env));
}

function lookup(node, env) {
  if (env.vars.has(node.n)) return env.vars.get(node.n);
  if (Object.hasOwn(VARS, node.n)) return VARS[node.n](env.bars);
  throw new QZErr(fm("Noma'lum nom: {0}", node.n), node.l);
}

const text = (v) => String(last(v) ?? '');

// The title given second or as `title=`, kept to the length of a name; else the fallback.
function titleOf(args, named, fallback) {
  if (args.length > 1) return cutName(text(args[1]));
  return named.has('title') ? cutName(text(named.get('title'))) : fallback;
}

// True when a variable holding the series may be read once the plot has it: by a later statement,
// or, for a plot inside a larger expression, by the rest of its own statement.
function readOnAfter(v, env, alone) {
  for (const [name, held] of env.vars) {
    if (held === v && env.lastRead.get(name) >= env.at + (alone ? 1 : 0)) return true;
  }
  return false;
}

// A series as a plot keeps it: entries that are not numbers become missing. A series nothing reads
// after the plot (made for it, or held only by variables read no more) is mended in place, so no
// second list is built.
function plotted(v, env, alone) {
  return mapSeries(v, (x) => (isNum(x) ? x : null), spare(v, env) || !readOnAfter(v, env, alone));
}

// The four statements of the language: (positional values, named values, run, call node) → value.
const STATEMENTS = {
  indicator(args, named, env) {
    const title = last(args[0]);
    env.res.name = title === null || title === '' || title === 0 ? DEFAULT_NAME : cutName(title);
    if (named.has('pane')) env.res.pane = truthy(last(named.get('pane')));
    else env.res.pane = named.has('overlay') && !truthy(last(named.get('overlay')));
    return null;
  },
  input(args, named, env) {
    const key = `in${env.inputs++}`;
    const title = titleOf(args, named, key);
    const given = one(args[0]);
    const def = Number.isFinite(given) ? given : 0;
    env.res.inputs.push([key, title, def]);
    const p = env.params?.[key];
    return isNum(p) ? p : def;
  },
  plot(args, named, env, node) {
    const value = args[0];
    if (value === undefined || value === null) throw new QZErr(t('plot() uchun qiymat kerak'), node.l);
    const k = env.res.plots.length;
    const title = titleOf(args, named, `Plot ${k + 1}`);
    const colour = last(named.get('color'));
    const width = one(named.get('width'));
    const style = named.has('style') ? text(named.get('style')) : DEFAULT_STYLE;
    const single = toNum(value);
    env.res.plots.push({
      v: isSeries(value) ? plotted(value, env, node === env.top) : fill(env.n, isNum(single) ? single : null),
      title,
      // Only the colour forms the chart uses reach it; anything else takes the plot's default.
      c: isColor(colour) ? colour : PALETTE[(3 * k + 6) % PALETTE.length],
      w: Number.isFinite(width) && width > 0 ? width : DEFAULT_WIDTH,
      st: style,
    });
    return null;
  },
  hline(args, named, env) {
    // A level that is not a number has no place on a scale.
    const v = one(args[0]);
    if (Number.isFinite(v)) env.res.hl.push(v);
    return null;
  },
};

function callNode(node, env) {
  const args = node.args.map((a) => ev(a, env));
  const named = new Map();
  for (const [key, e] of node.named) named.set(key, ev(e, env));
  if (Object.hasOwn(STATEMENTS, node.f)) return STATEMENTS[node.f](args, named, env, node);
  if (!Object.hasOwn(FUNCS, node.f)) throw new QZErr(fm("Noma'lum funksiya: {0}", `${node.f}()`), node.l);
  const ctx = { bars: env.bars, n: env.n, line: node.l, steps: (k) => env.steps.take(k, env.line), spare: (v) => spare(v, env) };
  return FUNCS[node.f](args, ctx);
}

// Evaluation of each node kind.
const EVAL = {
  num: (node) => node.v,
  str: (node) => node.v,
  col: (node) => node.v,
  id: lookup,
  un: (node, env) => unary(node.op, ev(node.a, env), env),
  bin: (node, env) => binary(node.op, ev(node.a, env), ev(node.b, env), env),
  tern: (node, env) => conditional(ev(node.c, env), ev(node.a, env), ev(node.b, env), env),
  idx: (node, env) => offset(ev(node.a, env), ev(node.k, env)),
  call: callNode,
};

// Passes over the bars a node makes itself, as steps per bar, taken before its parts: a literal or
// an assigned variable none, a built-in variable the series it builds, a call its function's.
const STATEMENT_PASSES = { indicator: 0, input: 0, plot: 2, hline: 0 };
const NODE_PASSES = {
  num: () => 0,
  str: () => 0,
  col: () => 0,
  id: (node, env) => (env.vars.has(node.n) ? 0 : VAR_PASSES),
  un: () => 2,
  bin: () => 1,
  tern: () => 3,
  idx: () => 2,
  call: (node) => STATEMENT_PASSES[node.f] ?? PASSES[node.f] ?? 1,
};

function ev(node, env) {
  const passes = NODE_PASSES[node.t](node, env);
  if (passes) env.steps.take(passes * env.unit, env.line);
  return EVAL[node.t](node, env);
}

// Each variable's last reading: the index of the last statement that names it.
function lastReads(statements) {
  const last = new Map();
  statements.forEach((st, k) => {
    const stack = [st.e];
    while (stack.length) {
      const node = stack.pop();
      if (node.t === 'id') last.set(node.n, k);
      for (const part of parts(node)) stack.push(part);
    }
  });
  return last;
}

function runStatement(st, k, env) {
  env.line = st.l;
  env.at = k;
  env.top = st.e;
  try {
    const v = ev(st.e, env);
    if (st.t === 'set') {
      env.vars.set(st.n, v);
      if (isSeries(v)) env.held.add(v);
    }
  } catch (err) {
    throw asQZErr(err, st.l);
  }
}

/**
 * Runs a parsed program over the bars with the inputs' parameters ("in0", "in1"… → number, or
 * nothing) and answers { name, pane, inputs, plots, hl }; raises QZErr, and the error of the step
 * budget before the step that would pass it.
 */
export function qzRun(prog, bars, params) {
  const list = Array.isArray(bars) ? bars : [];
  const env = {
    bars: list,
    n: list.length,
    params: params !== null && typeof params === 'object' ? params : null,
    vars: new Map(),
    // Every series a variable was given (none is built over again in place).
    held: new WeakSet(),
    inputs: 0,
    // A pass over no bars is still a step.
    unit: Math.max(1, list.length),
    steps: stepBudget(),
    line: 1,
    res: { name: DEFAULT_NAME, pane: false, inputs: [], plots: [], hl: [] },
  };
  const statements = Array.isArray(prog) ? prog : [];
  env.lastRead = lastReads(statements);
  statements.forEach((st, k) => runStatement(st, k, env));
  if (!env.res.plots.length) {
    throw new QZErr(t("Skriptda kamida bitta plot() bo'lishi kerak"), statements.at(-1)?.l ?? 1);
  }
  return env.res;
}
