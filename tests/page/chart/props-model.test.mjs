// Chart properties as data: the check of a stored record, colours and schemes, the period keys of
// the separators, zoom steps, the quick order types and the preview picture.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  CPCOL, CPD, CPSCH, CPSHOW, cdef, colourOf, previewSVG, quickTypes, readCP, schemeOf, sepKey, sepTimes, zoomSpacing,
} from '../../../page/chart/props-model.js';

const defaults = () => ({ ...CPD, col: {} });

test('a stored record keeps its valid fields and defaults the rest', () => {
  const cases = [
    ['nothing stored', null, defaults()],
    ['not an object', [1, 2], defaults()],
    ['a text', '"x"', defaults()],
    ['valid switches', { grid: false, wm: true, scale: 2 }, { ...defaults(), grid: false, wm: true, scale: 2 }],
    ['wrong types', { grid: 'no', shift: 0, scale: 7, ask: null }, defaults()],
    ['a scale as text', { scale: '1' }, defaults()],
    ['mvol kept when a switch', { mvol: false }, { ...defaults(), mvol: false }],
    ['mvol dropped otherwise', { mvol: 'off' }, defaults()],
    ['unknown fields dropped', { evil: '<img>' }, defaults()],
  ];
  for (const [name, raw, want] of cases) assert.deepEqual(readCP(raw), want, name);
});

test('stored colours: known keys with #RRGGBB pass, in their stored order; anything else is dropped', () => {
  const col = { dn: '#112233', bg: '#ABCDEF', up: 'red', grid: 'rgba(1,2,3,.5)', x: '#000000',
    txt: '#12345"><script>', line: '#1234567' };
  const got = readCP({ col }).col;
  assert.deepEqual(got, { dn: '#112233', bg: '#ABCDEF' });
  assert.deepEqual(Object.keys(got), ['dn', 'bg']);
  assert.deepEqual(readCP({ col: 'x' }).col, {});
});

test('the effective colour is the override, else the theme default', () => {
  assert.equal(colourOf({ col: { bg: '#000000' } }, 'bg', false), '#000000');
  assert.equal(colourOf({ col: {} }, 'bg', false), '#09152D');
  assert.equal(colourOf({ col: {} }, 'bg', true), '#FFFFFF');
  assert.equal(colourOf({ col: {} }, 'line', true), '#A8853F');
  for (const light of [false, true]) assert.deepEqual(Object.keys(cdef(light)), CPCOL.map(([k]) => k));
});

test('a scheme is recognised only by an exact map: same keys, order and values', () => {
  const black = CPSCH.find(([k]) => k === 'black')[2];
  assert.equal(schemeOf({}), 'theme');
  assert.equal(schemeOf({ ...black }), 'black');
  assert.equal(schemeOf({ ...black, bg: '#010101' }), '');
  const reordered = Object.fromEntries(Object.entries(black).reverse());
  assert.equal(schemeOf(reordered), '');
  for (const [, , c] of CPSCH.slice(1)) assert.deepEqual(Object.keys(c), CPCOL.map(([k]) => k));
});

test('the show list and the defaults name the fields of the dialog', () => {
  assert.deepEqual(Object.keys(CPD), ['shift', 'auto', 'fix', 'scale', 'cmag', 'ohlc', 'name', 'qt', 'bid', 'ask',
    'sep', 'grid', 'cd', 'lvl', 'wm', 'col']);
  assert.deepEqual(CPSHOW.map(([k]) => k), ['ohlc', 'name', 'qt', 'bid', 'ask', 'sep', 'grid', 'vol', 'hist', 'lvl',
    'cd', 'wm']);
});

const at = (iso) => Date.parse(iso) / 1000;

test('period separators: UTC+5 days below 4 h, weeks from Monday UTC+5 below days, months, then years', () => {
  const cases = [
    // [timeframe seconds, time before, time after, a new period]
    [3600, '2025-03-10T18:00:00Z', '2025-03-10T19:00:00Z', true], // 23:00 → 00:00 UTC+5
    [3600, '2025-03-10T17:00:00Z', '2025-03-10T18:00:00Z', false],
    [14400, '2025-03-09T15:00:00Z', '2025-03-09T19:00:00Z', true], // Sunday 20:00 → Monday 00:00 UTC+5
    [14400, '2025-03-10T15:00:00Z', '2025-03-10T19:00:00Z', false], // Monday → Tuesday
    [86400, '2025-03-30T19:00:00Z', '2025-03-31T19:00:00Z', true], // 31 March → 1 April UTC+5
    [86400, '2025-03-29T19:00:00Z', '2025-03-30T19:00:00Z', false],
    [604800, '2024-12-22T19:00:00Z', '2024-12-29T19:00:00Z', false],
    [604800, '2024-12-29T19:00:00Z', '2025-01-05T19:00:00Z', true],
    [2629800, '2024-12-01T00:00:00Z', '2025-01-01T00:00:00Z', true],
  ];
  for (const [s, a, b, change] of cases) {
    assert.equal(sepKey(at(a), s) !== sepKey(at(b), s), change, `${s} ${a} → ${b}`);
  }
});

test('separator times are the first bars of each new period, never the first bar', () => {
  const bars = [at('2025-03-10T17:00:00Z'), at('2025-03-10T18:00:00Z'), at('2025-03-10T19:00:00Z'),
    at('2025-03-11T18:00:00Z'), at('2025-03-11T19:00:00Z')].map((time) => ({ time }));
  assert.deepEqual(sepTimes(bars, 3600), [bars[2].time, bars[4].time]);
  assert.deepEqual(sepTimes([], 3600), []);
});

test('zoom steps multiply or divide the bar spacing by 1.3 within 1 … 60 px', () => {
  const cases = [[50, 1, 60], [10, 1, 13], [13, -1, 10], [1.2, -1, 1], [60, 1, 60]];
  for (const [bs, dir, want] of cases) assert.ok(Math.abs(zoomSpacing(bs, dir) - want) < 1e-9, `${bs} ${dir}`);
});

test('quick order types: exactly at the ask a buy stop, exactly at the bid a sell stop', () => {
  const cases = [[99, ['buy_limit', 'sell_stop']], [101, ['buy_stop', 'sell_limit']], [100.5, ['buy_stop', 'sell_limit']],
    [100, ['buy_limit', 'sell_stop']]];
  for (const [p, want] of cases) assert.deepEqual(quickTypes(p, 100.5, 100), want, String(p));
});

test('the preview follows the working copy and escapes the symbol', () => {
  const c = (k) => colourOf({ col: { bg: '#010203' } }, k, false);
  const base = { ...defaults(), type: 'candle' };
  const svg = previewSVG(base, c, 'X<b>', 'H1');
  assert.match(svg, /<rect width="520" height="96" rx="8" fill="#010203"\/>/);
  assert.equal((svg.match(/stroke-width="1.5"/g) ?? []).length, 8);
  assert.ok(svg.includes('X&lt;b&gt; · H1') && !svg.includes('<b>'));
  assert.ok(svg.includes('stroke-dasharray="1 3"'), 'bid line on by default');
  assert.ok(!svg.includes('stroke-dasharray="4 3"'), 'no ask line by default');
  const on = previewSVG({ ...base, ask: true, sep: true, wm: true, grid: false, type: 'hollow' }, c, 'EURUSD', 'H1');
  assert.ok(on.includes('stroke-dasharray="4 3"') && on.includes('x1="236"') && on.includes('font-size="34"'));
  assert.ok(!on.includes('x2="520" y2="24"'), 'no grid');
  assert.equal((on.match(/fill="none"/g) ?? []).length, 6, 'hollow rising bodies');
});
