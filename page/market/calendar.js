// New York trading calendar: the weekend closure (Friday 17:00 to Sunday 17:00) and the trading
// day that turns at 17:00, both in America/New_York local time with its daylight-saving changes.
// Instants are milliseconds since the Unix epoch.

// A fixed locale: the web view may report a language tag that Intl rejects.
const NY_OPTIONS = Object.freeze({
  timeZone: 'America/New_York', hourCycle: 'h23', weekday: 'short', year: 'numeric', month: 'numeric',
  day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric',
});
// Made at its first use: loading the zone's rules costs the page's start more than all its tables.
let nyFormat = null;
const ny = () => (nyFormat ??= new Intl.DateTimeFormat('en-US', NY_OPTIONS));
const WEEKDAYS = Object.freeze(['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat']);
const FIELDS = Object.freeze({ year: 'y', month: 'mo', day: 'd', hour: 'h', minute: 'mi', second: 's' });
const NY17 = 17 * 3600;
const MS_TO_NEXT_DAY_AT_17 = 7 * 3600 * 1000;

const SECOND_MS = 1000;
const HOUR_MS = 3600 * SECOND_MS;

// The formatter's reading of an instant.
function formatted(ms) {
  const out = {};
  for (const { type, value } of ny().formatToParts(ms)) {
    if (type === 'weekday') out.wd = WEEKDAYS.indexOf(value);
    else if (Object.hasOwn(FIELDS, type)) out[FIELDS[type]] = Number(value);
  }
  // Some formatters write midnight as hour 24.
  if (out.h === 24) out.h = 0;
  return out;
}

// New York changes its offset from UTC only at whole UTC hours (its clock changes at 02:00 local), so
// the offset the formatter gives for an instant holds for that whole hour. Kept for the last few hours
// asked (the tick reads its own hour and the trading day's, seven hours on): every reading gives what
// the formatter gives, at the cost of one formatting an hour.
const offsets = new Map();
const KEPT_HOURS = 8;

function offsetAt(ms) {
  const hour = Math.floor(ms / HOUR_MS);
  let offset = offsets.get(hour);
  if (offset === undefined) {
    const p = formatted(ms);
    offset = Date.UTC(p.y, p.mo - 1, p.d, p.h, p.mi, p.s) - Math.floor(ms / SECOND_MS) * SECOND_MS;
    if (offsets.size >= KEPT_HOURS) offsets.clear();
    offsets.set(hour, offset);
  }
  return offset;
}

/** New York local {wd (0 Sunday), y, mo (1-12), d, h (0-23), mi, s} of an instant. */
export function nyParts(ms) {
  const local = new Date(Math.floor(ms / SECOND_MS) * SECOND_MS + offsetAt(ms));
  return { wd: local.getUTCDay(), y: local.getUTCFullYear(), mo: local.getUTCMonth() + 1, d: local.getUTCDate(),
    h: local.getUTCHours(), mi: local.getUTCMinutes(), s: local.getUTCSeconds() };
}

/** The trading day as yyyymmdd; it turns at 17:00 New York time. */
export function tradeDayKey(ms) {
  const p = nyParts(ms + MS_TO_NEXT_DAY_AT_17);
  return p.y * 10000 + p.mo * 100 + p.d;
}

/** Whole seconds from the instant to the next 17:00:00 New York time (weekends not skipped). */
export function secToNY17(ms) {
  const p = nyParts(ms);
  const sec = NY17 - (p.h * 3600 + p.mi * 60 + p.s);
  return sec <= 0 ? sec + 86400 : sec;
}

/**
 * True while the weekend closure holds at the instant (the present when ms is absent or 0);
 * never while the account's weekend demo switch is on.
 */
export function mktClosed(ms, weekendDemo = false) {
  if (weekendDemo) return false;
  const p = nyParts(ms || Date.now());
  const m = p.h * 60 + p.mi;
  return p.wd === 6 || (p.wd === 5 && m >= 1020) || (p.wd === 0 && m < 1020);
}
