import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { TZ, tz, fT, fTs, nowS } from '../../../page/core/time.js';

const TIME = fileURLToPath(new URL('../../../page/core/time.js', import.meta.url));

// Instants with their UTC+5 wall clock: the epoch, 19:00 UTC rolling to the next day, a year end,
// a leap day and the hours around a New York daylight-saving change.
const CASES = [
  [0, '01.01 05:00', '05:00:00'],
  [19 * 3600, '02.01 00:00', '00:00:00'],
  [Date.UTC(2024, 11, 31, 19, 0, 0) / 1000, '01.01 00:00', '00:00:00'],
  [Date.UTC(2024, 1, 29, 12, 34, 56) / 1000, '29.02 17:34', '17:34:56'],
  [Date.UTC(2025, 2, 9, 6, 59, 59) / 1000, '09.03 11:59', '11:59:59'],
  [Date.UTC(2025, 9, 26, 0, 30, 0) / 1000 + 0.75, '26.10 05:30', '05:30:00'],
];

test('fT and fTs show UTC+5 wall clock', () => {
  assert.equal(TZ, 5);
  for (const [s, dt, hms] of CASES) {
    assert.equal(fT(s), dt, `fT(${s})`);
    assert.equal(fTs(s), hms, `fTs(${s})`);
  }
  assert.equal(tz(0).getUTCHours(), 5);
});

test('the same texts under every machine time zone', () => {
  const script = `const m = await import(${JSON.stringify(TIME)});
    console.log(JSON.stringify(${JSON.stringify(CASES.map((c) => c[0]))}.map((s) => [m.fT(s), m.fTs(s)])));`;
  const want = JSON.stringify(CASES.map(([, dt, hms]) => [dt, hms]));
  for (const zone of ['UTC', 'America/New_York', 'Asia/Tashkent', 'Asia/Kathmandu', 'Pacific/Chatham', 'Europe/London']) {
    const out = execFileSync(process.execPath, ['--input-type=module', '-e', script], { env: { ...process.env, TZ: zone } });
    assert.equal(out.toString().trim(), want, `TZ=${zone}`);
  }
});

test('nowS is milliseconds over 1000, with fraction', () => {
  assert.equal(nowS(1700000000123), 1700000000.123);
  const before = Date.now() / 1000;
  const now = nowS();
  assert.ok(now >= before && now <= Date.now() / 1000);
});
