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

/** New York local {wd (0 Sunday), y, mo (1-12), d, h (0-23), mi, s} of an instant. */
export function nyParts(ms) {
  const out = {};
  for (const { type, value } of ny().formatToParts(ms)) {
    if (type === 'weekday') out.wd = WEEKDAYS.indexOf(value);
    else if (Object.hasOwn(FIELDS, type)) out[FIELDS[type]] = Number(value);
  }
  // Some formatters write midnight as hour 24.
  if (out.h === 24) out.h = 0;
  return out;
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
