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

/**
 * The indicator definition of a script text, from a trial run over `bars`. Its calculation `f`
 * runs the program parsed here over other bars and parameters. Raises QZErr.
 */
export function qzDef(src, bars) {
  const text = String(src ?? '');
  const prog = qzParse(text);
  const res = qzRun(prog, bars, null);
  return {
    n: res.name,
    s: res.name,
    cat: 'script',
    pane: res.pane ? 1 : 0,
    lv: res.hl.length ? [...res.hl] : null,
    p: res.inputs.map(([key, title, d]) => [key, title, clamp(d, PARAM_MIN, PARAM_MAX), PARAM_MIN, PARAM_MAX]),
    L: res.plots.map((p, i) => [`p${i}`, p.title, p.c, lineStyle(p.st)]),
    src: text,
    f: (b, params) => plotValues(qzRun(prog, b, params)),
    w: res.plots.map((p) => p.w),
  };
}
