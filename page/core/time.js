// Times as the trader sees them: always the fixed zone UTC+5, whatever the machine's zone.
import { pad } from './format.js';

/** Display offset in hours (UTC+5, no daylight saving). */
export const TZ = 5;

/** Current Unix time in seconds, with fraction. */
export function nowS(ms = Date.now()) {
  return ms / 1000;
}

/** A date whose UTC fields read the UTC+5 wall clock at Unix second `s`. */
export function tz(s) {
  return new Date((s + TZ * 3600) * 1000);
}

/** "DD.MM HH:MM" in UTC+5. */
export function fT(s) {
  const d = tz(s);
  return `${pad(d.getUTCDate())}.${pad(d.getUTCMonth() + 1)} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}`;
}

/** "HH:MM:SS" in UTC+5. */
export function fTs(s) {
  const d = tz(s);
  return `${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}`;
}
