import test, { mock } from 'node:test';
import assert from 'node:assert/strict';
import { nyParts, tradeDayKey, secToNY17, mktClosed } from '../../../page/market/calendar.js';

const ms = (iso) => Date.parse(iso);

test('New York local parts across both daylight-saving changes', () => {
  const cases = [
    ['2024-03-10T06:59:59Z', { wd: 0, y: 2024, mo: 3, d: 10, h: 1, mi: 59, s: 59 }],
    ['2024-03-10T07:00:00Z', { wd: 0, y: 2024, mo: 3, d: 10, h: 3, mi: 0, s: 0 }],
    ['2024-11-03T05:59:59Z', { wd: 0, y: 2024, mo: 11, d: 3, h: 1, mi: 59, s: 59 }],
    ['2024-11-03T06:00:00Z', { wd: 0, y: 2024, mo: 11, d: 3, h: 1, mi: 0, s: 0 }],
    ['2024-07-04T04:00:00Z', { wd: 4, y: 2024, mo: 7, d: 4, h: 0, mi: 0, s: 0 }],
    ['2025-01-01T04:59:59.900Z', { wd: 2, y: 2024, mo: 12, d: 31, h: 23, mi: 59, s: 59 }],
    ['2025-01-04T05:00:00Z', { wd: 6, y: 2025, mo: 1, d: 4, h: 0, mi: 0, s: 0 }],
  ];
  for (const [iso, parts] of cases) assert.deepEqual(nyParts(ms(iso)), parts, iso);
});

// The zone's own reading of an instant, for comparison.
const ZONE = new Intl.DateTimeFormat('en-US', { timeZone: 'America/New_York', hourCycle: 'h23', weekday: 'short',
  year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric' });
function zoneParts(t) {
  const p = Object.fromEntries(ZONE.formatToParts(t).map(({ type, value }) => [type, value]));
  return { wd: ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'].indexOf(p.weekday), y: +p.year, mo: +p.month, d: +p.day,
    h: +p.hour % 24, mi: +p.minute, s: +p.second };
}

test('New York local parts read in any order agree with the zone, across the changes and inside an hour', () => {
  const instants = [];
  for (const [from, to] of [['2024-03-10T05:00:00Z', '2024-03-10T09:00:00Z'], ['2024-11-03T04:00:00Z', '2024-11-03T08:00:00Z'],
    ['2025-06-30T23:00:00Z', '2025-07-01T01:00:00Z']]) {
    for (let t = ms(from); t <= ms(to); t += 7 * 60 * 1000 + 1234) instants.push(t);
  }
  // Forward, backward, and back and forth within and across hours.
  const orders = [instants, [...instants].reverse(), instants.map((_, i) => instants[(i * 37) % instants.length])];
  for (const order of orders) {
    for (const t of order) assert.deepEqual(nyParts(t), zoneParts(t), new Date(t).toISOString());
  }
});

test('the trading day turns at 17:00 New York time', () => {
  const cases = [
    ['2024-05-07T20:59:59Z', 20240507], // Tuesday 16:59:59 EDT
    ['2024-05-07T21:00:00Z', 20240508], // Tuesday 17:00 EDT
    ['2024-01-09T21:59:59Z', 20240109], // Tuesday 16:59:59 EST
    ['2024-01-09T22:00:00Z', 20240110],
    ['2024-03-10T20:59:59Z', 20240310], // the Sunday that springs forward
    ['2024-03-10T21:00:00Z', 20240311],
    ['2024-11-03T21:59:59Z', 20241103], // the Sunday that falls back
    ['2024-11-03T22:00:00Z', 20241104],
    ['2024-12-31T22:00:00Z', 20250101],
  ];
  for (const [iso, key] of cases) assert.equal(tradeDayKey(ms(iso)), key, iso);
});

test('seconds to the next 17:00 New York time', () => {
  const cases = [
    ['2024-05-07T21:00:00Z', 86400],
    ['2024-05-07T20:59:30Z', 30],
    ['2024-05-07T21:00:01Z', 86399],
    ['2024-05-07T20:59:59.999Z', 1],
    ['2024-05-07T04:00:00Z', 61200], // midnight EDT
    ['2024-05-11T15:00:00Z', 21600], // Saturday 11:00: the weekend is not skipped
  ];
  for (const [iso, sec] of cases) assert.equal(secToNY17(ms(iso)), sec, iso);
});

test('the weekend closure runs from Friday 17:00 to Sunday 17:00 New York time', () => {
  const cases = [
    ['2024-05-10T20:59:00Z', false], // Friday 16:59 EDT
    ['2024-05-10T21:00:00Z', true], // Friday 17:00 EDT
    ['2024-05-11T03:00:00Z', true], // Friday 23:00 EDT, Saturday in UTC
    ['2024-05-11T16:00:00Z', true], // Saturday
    ['2024-05-12T20:59:59Z', true], // Sunday 16:59:59 EDT
    ['2024-05-12T21:00:00Z', false], // Sunday 17:00 EDT
    ['2024-01-12T21:59:00Z', false], // Friday 16:59 EST
    ['2024-01-12T22:00:00Z', true],
    ['2024-03-10T20:59:00Z', true], // spring-forward Sunday 16:59 EDT
    ['2024-03-10T21:00:00Z', false],
    ['2024-11-03T21:59:00Z', true], // fall-back Sunday 16:59 EST
    ['2024-11-03T22:00:00Z', false],
    ['2024-05-08T12:00:00Z', false], // a Wednesday
  ];
  for (const [iso, closed] of cases) {
    assert.equal(mktClosed(ms(iso)), closed, iso);
    assert.equal(mktClosed(ms(iso), true), false, `${iso} with the weekend switch on`);
  }
});

test('without an instant the closure is that of the present moment', () => {
  mock.timers.enable({ apis: ['Date'], now: ms('2024-05-11T16:00:00Z') });
  try {
    assert.equal(mktClosed(), true);
    assert.equal(mktClosed(0), true);
    assert.equal(mktClosed(0, true), false);
    mock.timers.setTime(ms('2024-05-08T16:00:00Z'));
    assert.equal(mktClosed(), false);
  } finally {
    mock.timers.reset();
  }
});
