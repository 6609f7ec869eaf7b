import test from 'node:test';
import assert from 'node:assert/strict';
import { S } from '../../../page/core/state.js';
import { useLang } from '../../../page/core/i18n.js';
import { tickFmt, timeFmt } from '../../../page/chart/labels.js';

// 31 December 2025 19:04:05 UTC is 1 January 2026 00:04:05 in UTC+5.
const T = Date.UTC(2025, 11, 31, 19, 4, 5) / 1000;

test('axis and crosshair labels read the UTC+5 clock, with seconds only below a minute', () => {
  useLang('en');
  const cases = [
    ['1h', 0, '2026', '01 Jan 2026  00:04'],
    ['1h', 1, 'Jan', '01 Jan 2026  00:04'],
    ['1h', 2, '01', '01 Jan 2026  00:04'],
    ['1h', 3, '00:04', '01 Jan 2026  00:04'],
    ['15s', 4, '00:04:05', '01 Jan 2026  00:04:05'],
    ['1D', 3, '00:04', '01 Jan 2026'],
    ['1M', 1, 'Jan', '01 Jan 2026'],
  ];
  for (const [tf, type, tick, cross] of cases) {
    S.tf = tf;
    assert.equal(tickFmt(T, type), tick, `${tf} tick type ${type}`);
    assert.equal(timeFmt(T), cross, `${tf} crosshair`);
  }
});

test('month names follow the language at each call', () => {
  S.tf = '1D';
  useLang('uz');
  assert.equal(timeFmt(Date.UTC(2026, 5, 10) / 1000), '10 Iyun 2026');
  useLang('ru');
  assert.equal(tickFmt(Date.UTC(2026, 5, 10) / 1000, 1), 'Июн');
  useLang('uz');
});
