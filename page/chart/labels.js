// Axis and crosshair time labels of the main chart, in UTC+5 with the month names of the current
// language; read afresh at each call, so a language switch only needs to hand them to the kit again.
import { pad } from '../core/format.js';
import { mon } from '../core/i18n.js';
import { S } from '../core/state.js';
import { tz } from '../core/time.js';
import { TFM } from '../market/instruments.js';

const secs = () => TFM[S.tf].s;
const hhmm = (d) => `${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}${secs() < 60 ? `:${pad(d.getUTCSeconds())}` : ''}`;

/** Time-axis label for the kit's tick-mark type (0 year, 1 month, 2 day, else time of day). */
export function tickFmt(time, type) {
  const d = tz(time);
  if (type === 0) return String(d.getUTCFullYear());
  if (type === 1) return mon(d.getUTCMonth());
  if (type === 2) return pad(d.getUTCDate());
  return hhmm(d);
}

/** Crosshair time label: the date, and the time of day for bars shorter than a day. */
export function timeFmt(time) {
  const d = tz(time);
  const day = `${pad(d.getUTCDate())} ${mon(d.getUTCMonth())} ${d.getUTCFullYear()}`;
  return secs() < 86400 ? `${day}  ${hhmm(d)}` : day;
}
