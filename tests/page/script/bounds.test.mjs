// The bounds of one script: its text's size, its plots, levels and inputs, and the steps of a run,
// each refused with its line before the work it bounds, in the page's language.
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { useLang } from '../../../page/core/i18n.js';
import { COUNT_MAX, SRC_MAX, STEP_BUDGET, isLimit, sizeFault, stepBudget } from '../../../page/script/bounds.js';
import { qzDef } from '../../../page/script/def.js';
import { qzParse } from '../../../page/script/parse.js';
import { walkBars } from '../chart/indicators-bars.mjs';
import { BARS, failure } from './fixture.mjs';

afterEach(() => useLang('uz'));

const lines = (n, row) => Array.from({ length: n }, (_, i) => row(i)).join('\n');
// A text of exactly `bytes` bytes: plot(close), then a comment that fills it up.
const textOf = (bytes, filler = 'a') => {
  const head = 'plot(close)\n//';
  return head + filler.repeat((bytes - head.length) / new TextEncoder().encode(filler).length);
};

test('a text of the bound reads; a byte more is refused at the line where it passes the bound', () => {
  assert.equal(sizeFault(textOf(SRC_MAX)), null);
  assert.equal(sizeFault(textOf(SRC_MAX - 2, 'ж') + 'a'.repeat(2)), null, 'two-byte letters counted as bytes');
  const cases = [
    ['one ASCII byte over', `${textOf(SRC_MAX)}a`, 2],
    ['letters of two bytes', textOf(SRC_MAX, 'ж').slice(0, -1) + 'жж', 2],
    ['a megabyte of lines', 'plot(close)\n'.repeat(90_000), Math.floor(SRC_MAX / 12) + 1],
    ['a megabyte on one line', `plot(close)${' '.repeat(1 << 20)}`, 1],
  ];
  for (const [label, src, line] of cases) {
    const err = sizeFault(src);
    assert.ok(isLimit(err), label);
    assert.deepEqual([err.line, err.message], [line, 'Skript juda uzun: koʻpi bilan 64 KB'], label);
    assert.deepEqual(failure(src), { message: err.message, line, name: 'QZErr' }, label);
  }
});

test('more than 32 plots, levels or inputs are refused at the first call past the bound, before any run', () => {
  const fits = `${lines(COUNT_MAX, (i) => `a${i} = input(${i})`)}\n${lines(COUNT_MAX, (i) => `hline(${i})`)}\n`
    + lines(COUNT_MAX, (i) => `plot(close + a${i})`);
  const res = qzDef(fits, BARS);
  assert.deepEqual([res.p.length, res.lv.length, res.L.length], [COUNT_MAX, COUNT_MAX, COUNT_MAX]);
  const over = (row) => `plot(close)\n${lines(COUNT_MAX + 1, row)}`;
  // [what, script, line of the refused call, Uzbek, English]
  const cases = [
    ['plots', `${lines(COUNT_MAX, () => 'plot(close)')}\nx = 1\nplot(open)`, COUNT_MAX + 2,
      'plot() juda koʻp: koʻpi bilan 32 ta', 'Too many plot(): at most 32'],
    ['levels', over((i) => `hline(${i})`), COUNT_MAX + 2, 'hline() juda koʻp: koʻpi bilan 32 ta', 'Too many hline(): at most 32'],
    ['inputs', over((i) => `x${i} = input(${i})`), COUNT_MAX + 2, 'input() juda koʻp: koʻpi bilan 32 ta',
      'Too many input(): at most 32'],
    ['inputs inside arguments and both parts of a conditional', `plot(close)\n${lines(16, () => 'x = 1 ? input(1) : input(2)')}`
      + '\nplot(input(3), title=input(4))', 18, 'input() juda koʻp: koʻpi bilan 32 ta', 'Too many input(): at most 32'],
  ];
  for (const lang of ['uz', 'en']) {
    useLang(lang);
    for (const [what, src, line, uz, en] of cases) {
      assert.throws(() => qzParse(src), (e) => isLimit(e) && e.line === line && e.message === (lang === 'uz' ? uz : en),
        `${lang}: ${what}`);
    }
  }
});

test('a run past the step budget is refused at its statement, whatever the machine, and one within it runs', () => {
  const bars = walkBars(100_000);
  const cases = [
    ['a window as long as the bars', 'x = 1\nplot(highest(close, 100000))', 2],
    ['many passes', lines(4, (i) => `plot(rsi(close, ${i + 2}))`), 3],
    ['a long line of operators', `plot(close${' + close'.repeat(2000)})`, 1],
  ];
  for (const lang of ['uz', 'en']) {
    useLang(lang);
    const message = lang === 'uz' ? 'Skript juda koʻp hisob talab qiladi' : 'The script needs too much computation';
    for (const [what, src, line] of cases) {
      assert.throws(() => qzDef(src, bars), (e) => isLimit(e) && e.line === line && e.message === message, `${lang}: ${what}`);
    }
  }
  // The same scripts run over the chart's 600 bars, and a calculation keeps its budget per run.
  const def = qzDef(cases[0][1], bars.slice(0, 600));
  assert.equal(def.f(bars.slice(0, 600), {}).p0.length, 600);
  assert.throws(() => def.f(bars, {}), (e) => isLimit(e) && e.line === 2);
});

test('the budget counts steps, and errors of the language that are no bound are not marked', () => {
  const budget = stepBudget(10);
  budget.take(10, 3);
  assert.throws(() => budget.take(1, 4), (e) => isLimit(e) && e.line === 4);
  assert.ok(STEP_BUDGET >= 1e6);
  assert.throws(() => qzDef('plot(foo)', BARS), (e) => e.name === 'QZErr' && !isLimit(e));
  assert.throws(() => qzParse('x = (1'), (e) => e.name === 'QZErr' && !isLimit(e));
});

test('a script names itself with at most 64 characters', () => {
  assert.equal(qzDef(`indicator("${'s'.repeat(5000)}")\nplot(close)`, BARS).n, 's'.repeat(64));
  assert.equal(qzDef(`indicator("${'s'.repeat(64)}")\nplot(close)`, BARS).n, 's'.repeat(64));
});
