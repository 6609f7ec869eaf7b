// The definition builder of the script language: a script text becomes an indicator definition of
// category "script", which the indicator layer adds like a catalogue kind and stores by its text.
import { clamp } from '../core/num.js';
import { qzParse } from './parse.js';
import { qzRun } from './run.js';

const PARAM_MIN = -1e9;
const PARAM_MAX = 1e9;
// Plot styles the chart draws; every other style is a plain line.
const LINE_STYLE = { hist: 'hist', dots: 'dots', circles: 'dots' };

const lineStyle = (st) => (Object.hasOwn(LINE_STYLE, st) ? LINE_STYLE[st] : null);
const plotValues = (res) => Object.fromEntries(res.plots.map((p, i) => [`p${i}`, p.v]));

// What a run's values depend on besides the program: the bar list, its length and its live bar.
const barsKey = (bars) => {
  const b = bars.at(-1);
  return b ? `${bars.length} ${b.time} ${b.open} ${b.high} ${b.low} ${b.close} ${b.volume}` : '0';
};
// Parameters that leave every input at the default of the run that made `res`.
const atDefaults = (res, params) => res.inputs.every(([key, , d]) => {
  const p = params?.[key];
  return typeof p !== 'number' || !Number.isFinite(p) || p === d;
});

/**
 * The calculation of a definition. Its first call, when it is over the trial's bars as they stood
 * and with the defaults (the indicator added right after its check), answers the trial's values,
 * so adding a script runs it once; every other call runs the program.
 */
function calculation(prog, bars, res) {
  let trial = { bars, key: barsKey(bars), res };
  return (b, params) => {
    const kept = trial;
    trial = null;
    if (kept && b === kept.bars && barsKey(b) === kept.key && atDefaults(kept.res, params)) return plotValues(kept.res);
    return plotValues(qzRun(prog, b, params));
  };
}

/**
 * The indicator definition of a script text, from a trial run over `bars`. Its calculation `f`
 * runs the program parsed here over other bars and parameters. Raises QZErr.
 */
export function qzDef(src, bars) {
  const text = String(src ?? '');
  const prog = qzParse(text);
  const list = Array.isArray(bars) ? bars : [];
  const res = qzRun(prog, list, null);
  return {
    n: res.name,
    s: res.name,
    cat: 'script',
    pane: res.pane ? 1 : 0,
    lv: res.hl.length ? [...res.hl] : null,
    p: res.inputs.map(([key, title, d]) => [key, title, clamp(d, PARAM_MIN, PARAM_MAX), PARAM_MIN, PARAM_MAX]),
    L: res.plots.map((p, i) => [`p${i}`, p.title, p.c, lineStyle(p.st)]),
    src: text,
    f: calculation(prog, list, res),
    w: res.plots.map((p) => p.w),
  };
}
