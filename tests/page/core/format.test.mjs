import { test } from 'node:test';
import assert from 'node:assert/strict';
import { esc, fixed, grp, money, pad, percent, ic } from '../../../page/core/format.js';

const M = '\u2212';

test('money: cents rounded half up as the account books them, U+2212 minus, no NaN or Infinity', () => {
  const cases = [
    [[-1234.5], `${M}$1 234.50`],
    [[0.004, true], '$0.00'],
    [[1234567.891, true], '+$1 234 567.89'],
    [[-0.003], '$0.00'],
    [[-0.005], '$0.00'],
    [[-0.0051], `${M}$0.01`],
    [[2.675], '$2.68'],
    [[-2.675, true], `${M}$2.67`],
    [[1.005, true], '+$1.01'],
    [[NaN], '—'],
    [[Infinity, true], '—'],
    [[-Infinity], '—'],
    [[1e308], '—'],
    [[0.005, true], '+$0.01'],
    [[12, true], '+$12.00'],
    [[12], '$12.00'],
    [[0], '$0.00'],
    [[-0, true], '$0.00'],
    [[999.999], '$1 000.00'],
    [[-1000000], `${M}$1 000 000.00`],
    [[1e23, true], '+$100 000 000 000 000 000 000 000.00'],
    [[-2.5e21], `${M}$2 500 000 000 000 000 000 000.00`],
  ];
  for (const [args, want] of cases) assert.equal(money(...args), want, `money(${args.join(', ')})`);
  assert.ok(!money(-5).includes('-'), 'never the hyphen');
});

test('grp: rounded absolute value, plain spaces between groups of three', () => {
  const cases = [[999, '999'], [1000, '1 000'], [-1234, '1 234'], [1234567.5, '1 234 568'], [0.4, '0'],
    [2.5, '3'], [100000, '100 000'], [12345678901, '12 345 678 901'],
    [1e21, '1 000 000 000 000 000 000 000'], [-4.2e24, '4 200 000 000 000 000 000 000 000']];
  for (const [n, want] of cases) assert.equal(grp(n), want, `grp(${n})`);
  assert.ok(!grp(1e6).includes('\u00a0') && !grp(1e6).includes('\u202f'), 'no narrow or no-break space');
});

test('esc: the five markup characters, apostrophe included; other text unchanged', () => {
  assert.equal(esc(`a&b <i>"x"</i> it's`), 'a&amp;b &lt;i&gt;&quot;x&quot;&lt;/i&gt; it&#39;s');
  assert.equal(esc("O'zbek ʻʼ — ok"), 'O&#39;zbek ʻʼ — ok');
  assert.equal(esc(42), '42');
  assert.equal(esc('&amp;'), '&amp;amp;', 'escapes once more, never decodes');
});

test('pad and ic', () => {
  assert.deepEqual([0, 7, 10, 123].map(pad), ['00', '07', '10', '123']);
  assert.equal(ic('pi-x'), '<svg class="pi" aria-hidden="true"><use href="#pi-x"/></svg>');
  assert.equal(ic('"><b'), '<svg class="pi" aria-hidden="true"><use href="#&quot;&gt;&lt;b"/></svg>');
});

test('fixed: decimals of a finite number, the empty mark for anything else', () => {
  const cases = [[[1.005, 2], '1.00'], [[12, 1], '12.0'], [[NaN, 2], '—'], [[Infinity, 1], '—'], [[-Infinity, 2], '—'],
    [['3', 2], '—'], [[null, 2], '—']];
  for (const [args, want] of cases) assert.equal(fixed(...args), want, String(args[0]));
  assert.deepEqual([percent(12.345), percent(0), percent(NaN), percent(Infinity)], ['12.35%', '0.00%', '—', '—']);
});
