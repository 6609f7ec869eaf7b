// The evaluator over five hand-made bars: operators on single values and series, offsets,
// missing values, variables, every built-in with values worked out by hand, and the statements.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BARS, failure, run, sameSeries, values } from './fixture.mjs';

const _ = null;
const n5 = (v) => [v, v, v, v, v];

function check(cases) {
  for (const [expr, want] of cases) {
    const got = values(expr);
    assert.ok(sameSeries(got, want), `${expr}: got [${got}], expected [${want}]`);
  }
}

test('single values: arithmetic, precedence, comparison, equality and logic', () => {
  check([
    ['1 + 2 * 3', n5(7)],
    ['(1 + 2) * 3', n5(9)],
    ['10 - 4 - 3', n5(3)],
    ['2 * 3 % 4', n5(2)],
    ['-7 % 3', n5(-1)],
    ['7 % -3', n5(1)],
    ['10 / 4', n5(2.5)],
    ['1 < 2 < 3', n5(1)],
    ['3 > 2 > 1', n5(0)],
    ['2 <= 2 and 3 >= 4', n5(0)],
    ['1 + 1 == 2', n5(1)],
    ['1 == 1 and 0 or 1', n5(1)],
    ['not 0 and 0', n5(0)],
    ['!1 + 1', n5(1)],
    ['- 2 * 3', n5(-6)],
    ['1 ? 2 : 3', n5(2)],
    ['0 ? 1 : 0 ? 2 : 3', n5(3)],
    ['1 > 0 ? 5 : 6', n5(5)],
    ['"a" == "a"', n5(1)],
    ['"1" == 1', n5(0)],
    ['"1" != 1', n5(1)],
    ['"3" * 2', n5(6)],
    ['"" ? 1 : 2', n5(2)],
    ['"x" && 1', n5(1)],
    ['true + true', n5(2)],
    ['false || 0', n5(0)],
  ]);
});

test('series per bar, single values standing for every bar', () => {
  check([
    ['close - open', [1, 2, -1, 4, -1]],
    ['10 - close', [8, 6, 7, 3, 4]],
    ['close % 4', [2, 0, 3, 3, 2]],
    ['close > 3', [0, 1, 0, 1, 1]],
    ['close == 3 or close == 7', [0, 0, 1, 1, 0]],
    ['-close[1]', [_, -2, -4, -3, -7]],
    ['not (close > 3)', [1, 0, 1, 0, 0]],
    ['close > 3 ? high : 0', [0, 5, 0, 8, 9]],
    ['close > 3 ? "2" : na', [_, 2, _, 2, 2]],
    ['close > 3 ? "" : "1"', [1, _, 1, _, _]],
    ['close[1] > 3 ? 1 : 0', [_, 0, 1, 0, 1]],
    ['1 ? close : open', [2, 4, 3, 7, 6]],
    ['close == "7"', [0, 0, 0, 0, 0]],
  ]);
});

test('built-in variables', () => {
  check([
    ['open', [1, 2, 4, 3, 7]],
    ['high', [3, 5, 6, 8, 9]],
    ['low', [1, 2, 3, 3, 5]],
    ['close', [2, 4, 3, 7, 6]],
    ['volume', [10, 20, 10, 40, 20]],
    ['hl2', [2, 3.5, 4.5, 5.5, 7]],
    ['hlc3', [2, 11 / 3, 4, 6, 20 / 3]],
    ['ohlc4', [7 / 4, 13 / 4, 4, 21 / 4, 27 / 4]],
    ['bar_index', [0, 1, 2, 3, 4]],
  ]);
});

test('history offsets: rounded halves up, twice in a row, ahead with a negative offset', () => {
  check([
    ['close[1]', [_, 2, 4, 3, 7]],
    ['close[0]', [2, 4, 3, 7, 6]],
    ['close[-1]', [4, 3, 7, 6, _]],
    ['close[1][1]', [_, _, 2, 4, 3]],
    ['close[1.5]', [_, _, 2, 4, 3]],
    ['close[0.5]', [_, 2, 4, 3, 7]],
    ['close[-0.5]', [2, 4, 3, 7, 6]],
    ['close[9]', [_, _, _, _, _]],
    ['close[na]', [_, _, _, _, _]],
    ['hl2[1]', [_, 2, 3.5, 4.5, 5.5]],
    ['sma(close, 2)[1]', [_, _, 3, 3.5, 5]],
    ['close[bar_index]', [_, _, _, _, 2]],
  ]);
});

test('missing values: any operator with a missing side is missing; division by 0 is missing', () => {
  check([
    ['na(na or 1)', n5(1)],
    ['na(na == na)', n5(1)],
    ['na(1 and na)', n5(1)],
    ['na + close', n5(_)],
    ['na(-na)', n5(1)],
    ['na(!na)', n5(1)],
    ['na ? 1 : 2', n5(2)],
    ['iff(na, 1, 2)', n5(_)],
    ['close / 0', n5(_)],
    ['close % 0', n5(_)],
    ['na(1 / 0)', n5(1)],
    ['close / (close - 3)', [-2, 4, _, 7 / 4, 2]],
    ['close[1] + 1', [_, 3, 5, 4, 8]],
    ['na(close[1])', [1, 0, 0, 0, 0]],
    ['nz(close[1], 5)', [5, 2, 4, 3, 7]],
  ]);
});

test('moving averages and window functions', () => {
  check([
    ['sma(close, 2)', [_, 3, 3.5, 5, 6.5]],
    ['sma(close, 2.5)', [_, _, 3, 14 / 3, 16 / 3]],
    ['ema(close, 2)', [_, 3, 3, 17 / 3, 53 / 9]],
    ['rma(close, 2)', [_, 3, 3, 5, 5.5]],
    ['wma(close, 2)', [_, 10 / 3, 10 / 3, 17 / 3, 19 / 3]],
    ['vwma(close, 2)', [_, 10 / 3, 11 / 3, 6.2, 20 / 3]],
    ['stdev(close, 2)', [_, 1, 0.5, 2, 0.5]],
    ['highest(close, 3)', [_, _, 4, 7, 7]],
    ['highest(2)', [_, 5, 6, 8, 9]],
    ['lowest(close, 3)', [_, _, 2, 3, 3]],
    ['lowest(2)', [_, 1, 2, 3, 3]],
    ['highest(close, 5)', [_, _, _, _, 7]],
    ['lowest(close, 1)', [2, 4, 3, 7, 6]],
    ['highest(close > 3 ? close : na, 2)', [_, 4, 4, 7, 7]],
    ['lowest(close > 3 ? close : na, 2)', [_, 4, 4, 7, 6]],
    // log(close - 3) is [NaN, 0, -Infinity, log 4, log 3]: NaN is never an extreme, -Infinity plots as missing.
    ['highest(log(close - 3), 2)', [_, 0, 0, Math.log(4), Math.log(4)]],
    ['lowest(log(close - 3), 2)', [_, 0, _, _, Math.log(3)]],
    ['rsi(close, 2)', [_, _, 200 / 3, 1000 / 11, 200 / 3]],
    ['tr()', [2, 3, 3, 5, 4]],
    ['atr(2)', [_, 2.5, 2.75, 3.875, 3.9375]],
    ['sma(close, 9)', n5(_)],
  ]);
});

test('averages of averages start where their input starts', () => {
  check([
    ['sma(sma(close, 2), 2)', [_, _, 3.25, 4.25, 5.75]],
    ['ema(sma(close, 2), 2)', [_, _, 3.25, 53 / 12, 209 / 36]],
    ['wma(sma(close, 2), 2)', [_, _, 10 / 3, 4.5, 6]],
    ['stdev(sma(close, 2), 2)', [_, _, 0.25, 0.75, 0.75]],
    ['rsi(sma(close, 2), 2)', [_, _, _, 100, 100]],
    ['rsi(close[1], 2)', [_, _, _, 200 / 3, 1000 / 11]],
  ]);
});

test('differences, sums, crossings and choices', () => {
  check([
    ['change(close)', [_, 2, -1, 4, -1]],
    ['change(close, 1)', [_, 2, -1, 4, -1]],
    ['change(close, 2)', [_, _, 1, 3, 3]],
    ['change(close, 0)', [0, 0, 0, 0, 0]],
    ['change(close, -1)', [-2, 1, -4, 1, _]],
    ['change(close, 1.5)', [_, _, 1, 3, 3]],
    ['mom(close, 2)', [_, _, 1, 3, 3]],
    ['roc(close, 1)', [_, 100, -25, 400 / 3, -100 / 7]],
    ['roc(close - 2, 1)', [_, _, -50, 400, -20]],
    ['cum(close)', [2, 6, 9, 16, 22]],
    ['cum(close[1])', [_, 2, 6, 9, 16]],
    ['cum(iff(close > 3, na, close))', [2, _, 5, _, _]],
    ['crossover(close, 3.5)', [_, 1, 0, 1, 0]],
    ['crossunder(close, 3.5)', [_, 0, 1, 0, 0]],
    ['crossover(close, open)', [_, 0, 0, 1, 0]],
    ['crossover(close[1], 3.5)', [_, _, 1, 0, 1]],
    ['iff(close > 3, 1, -1)', [-1, 1, -1, 1, 1]],
    ['iff(close[1] > 3, high, low)', [_, 2, 6, 3, 9]],
    ['iff(1, close, 0)', [2, 4, 3, 7, 6]],
    ['nz(close[1])', [0, 2, 4, 3, 7]],
    ['nz(close / (close - 3), close)', [-2, 4, 6, 7 / 4, 2]],
    ['nz(na, 7)', n5(7)],
    ['nz(3, 7)', n5(3)],
    ['na(close)', [0, 0, 0, 0, 0]],
    ['na(na)', n5(1)],
    ['na(5)', n5(0)],
  ]);
});

test('per-value functions, powers and the functions over several arguments', () => {
  check([
    ['abs(close - 5)', [3, 1, 2, 2, 1]],
    ['sqrt(close - 2)', [0, Math.SQRT2, 1, Math.sqrt(5), 2]],
    ['log(close[1])', [_, Math.log(2), Math.log(4), Math.log(3), Math.log(7)]],
    ['round(close / 4)', [1, 1, 1, 2, 2]],
    ['round(2.5) + round(-2.5)', n5(1)],
    ['floor(-1.5)', n5(-2)],
    ['ceil(1.2)', n5(2)],
    ['floor(close / 4) + ceil(close / 4)', [1, 2, 1, 3, 3]],
    ['na(sqrt(-1))', n5(0)],
    ['sqrt(-1) == sqrt(-1)', n5(0)],
    ['sqrt(close - 3)', [_, 1, 0, 2, Math.sqrt(3)]],
    ['pow(close, 2)', [4, 16, 9, 49, 36]],
    ['pow(2, 3)', n5(8)],
    ['pow(2, close[1])', [_, 4, 16, 8, 128]],
    ['max(close, open)', [2, 4, 4, 7, 7]],
    ['min(close, open)', [1, 2, 3, 3, 6]],
    ['max(close[1], 3, low)', [_, 3, 4, 3, 7]],
    ['max(close)', [2, 4, 3, 7, 6]],
    ['min(4)', n5(4)],
    ['avg(close, open)', [1.5, 3, 3.5, 5, 6.5]],
    ['avg(close, open, close[1])', [_, 8 / 3, 11 / 3, 13 / 3, 20 / 3]],
    ['avg(close)', [2, 4, 3, 7, 6]],
  ]);
});

test('ta. and math. prefixes name the same functions', () => {
  assert.deepEqual(values('ta.sma(close, 2)'), values('sma(close, 2)'));
  assert.deepEqual(values('math.max(close, open)'), values('max(close, open)'));
  assert.deepEqual(values('ta.highest(high, 2) - math.abs(-1)'), [_, 4, 5, 7, 8]);
});

test('variables: later assignments replace, may use the old value, and hide built-in variables only', () => {
  const plots = (src) => run(src).plots.map((p) => p.v);
  assert.deepEqual(plots('a = 1\na = a + close\nplot(a)'), [[3, 5, 4, 8, 7]]);
  assert.deepEqual(plots('close = 5\nplot(close)'), [n5(5)]);
  assert.deepEqual(plots('sma = 3\nplot(sma(open, 1) + sma)'), [[4, 5, 7, 6, 10]], 'function names are never hidden');
  assert.deepEqual(plots('five = 5\nplot(five[3])'), [n5(5)], 'an offset leaves a single value unchanged');
  assert.deepEqual(plots('t = "4"\nplot(t[1] + 1)'), [n5(5)]);
  assert.deepEqual(plots('x = sma(close, 9)\nplot(x + 1)'), [n5(_)]);
});

test('indicator: name and pane, later calls override', () => {
  const cases = [
    ['', 'QZ Skript', false],
    ['indicator("Mine")', 'Mine', false],
    ['indicator("Mine", pane=true)', 'Mine', true],
    ['indicator("")', 'QZ Skript', false],
    ['indicator(0)', 'QZ Skript', false],
    ['indicator()', 'QZ Skript', false],
    ['indicator(12)', '12', false],
    ['indicator("A", overlay=false)', 'A', true],
    ['indicator("A", overlay=true)', 'A', false],
    ['indicator("A", pane=false, overlay=false)', 'A', false],
    ['indicator("A", overlay=false, pane=0)', 'A', false],
    ['indicator("A", pane=1)\nindicator("B")', 'B', false],
    ['indicator("<b onmouseover=x>")', '<b onmouseover=x>', false],
  ];
  for (const [head, name, pane] of cases) {
    const res = run(`${head}\nplot(close)`);
    assert.deepEqual([res.name, res.pane], [name, pane], head);
  }
});

test('inputs: keys by evaluation order, titles, defaults and parameters', () => {
  const res = run('a = input(14, "Davr")\nb = input(2, title="Ko\'p")\nc = input(3)\nplot(close * a + b + c)');
  assert.deepEqual(res.inputs, [['in0', 'Davr', 14], ['in1', "Ko'p", 2], ['in2', 'in2', 3]]);
  assert.deepEqual(res.plots[0].v, [33, 61, 47, 103, 89]);
  const given = run('a = input(14, "Davr")\nplot(a)', { in0: 20 });
  assert.deepEqual(given.plots[0].v, n5(20));
  assert.deepEqual(run('a = input(14, "Davr")\nplot(a)', { in1: 20 }).plots[0].v, n5(14), 'no parameter for its key');
  assert.deepEqual(run('a = input(14, "Davr")\nplot(a)', { in0: 'x' }).plots[0].v, n5(14), 'a parameter must be a number');
  assert.deepEqual(run('plot(input(close))').inputs, [['in0', 'in0', 6]], 'a series default takes its last value');
  assert.deepEqual(run('plot(input("2.5"))').inputs, [['in0', 'in0', 2.5]]);
  assert.deepEqual(run('plot(input(na))').inputs, [['in0', 'in0', 0]], 'a default that is no number is 0');
  // Both parts of a conditional are evaluated; named arguments after positional ones, in order of first mention.
  assert.deepEqual(run('x = 1 ? input(1) : input(2)\nplot(x)').inputs.map(([k, , d]) => [k, d]), [['in0', 1], ['in1', 2]]);
  const order = run('plot(input(1, "v"), width=input(2, "a"), title=input(3, "b"), width=input(4, "c"))');
  assert.deepEqual(order.inputs, [['in0', 'v', 1], ['in1', 'c', 4], ['in2', 'b', 3]]);
  assert.deepEqual([order.plots[0].w, order.plots[0].title], [4, '3']);
});

test('plots: values, titles, default colours, widths and styles; levels', () => {
  const res = run([
    'plot(close)', 'plot(0, "Zero")', 'plot(close[1], title="Back")', 'plot(na(close), "a", title="b")',
    'plot(1, color="red")', 'plot(2, color=#0a0B0c, color="rgba(1,2,3,.5)")', 'plot(3, width=3, style="hist")',
    'plot(4, width=0, style="circles")', 'hline(70)', 'hline(close)', 'hline(na)', 'hline("30")',
  ].join('\n'));
  assert.deepEqual(res.plots.map((p) => p.title), ['Plot 1', 'Zero', 'Back', 'a', 'Plot 5', 'Plot 6', 'Plot 7', 'Plot 8']);
  assert.deepEqual(res.plots.map((p) => p.c),
    ['#2BD07B', '#4E8BF5', '#D9735A', '#F7F4EC', '#D1B062', 'rgba(1,2,3,.5)', '#4E8BF5', '#D9735A']);
  assert.deepEqual(res.plots.map((p) => p.w), [1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 3, 1.5]);
  assert.deepEqual(res.plots.map((p) => p.st), ['line', 'line', 'line', 'line', 'line', 'line', 'hist', 'circles']);
  assert.deepEqual(res.plots[1].v, n5(0));
  assert.deepEqual(res.plots[2].v, [_, 2, 4, 3, 7]);
  assert.deepEqual(res.hl, [70, 6, 30], 'a level that is not a number is left out');
  // A window with no present value holds minus infinity, which plots and operators turn into missing.
  assert.deepEqual(run('plot(highest(close[4], 2))').plots[0].v, [_, _, _, _, 2]);
  assert.deepEqual(run('plot(lowest(close[4], 2) + 1)').plots[0].v, [_, _, _, _, 3]);
  assert.deepEqual(run('plot(log(close - 2))').plots[0].v, [_, Math.log(2), Math.log(1), Math.log(5), Math.log(4)]);
});

test('titles of plots and inputs are kept to 64 characters, as names are', () => {
  const long = '— '.repeat(3000);
  const res = run(`a = input(14, "${long}")\nb = input(2, title="${long}")\nplot(close, "${long}")\nplot(a, title="${long}")\nplot(b, "x")`);
  assert.deepEqual(res.inputs.map(([, title]) => title), [long.slice(0, 64), long.slice(0, 64)]);
  assert.deepEqual(res.plots.map((p) => p.title), [long.slice(0, 64), long.slice(0, 64), 'x']);
});

test('a run keeps nothing from the run before', () => {
  const src = 'a = input(2)\nplot(sma(close, a))';
  assert.deepEqual(run(src, { in0: 3 }).plots[0].v, [_, _, 3, 14 / 3, 16 / 3]);
  assert.deepEqual(run(src).plots[0].v, [_, 3, 3.5, 5, 6.5]);
  assert.deepEqual(run('plot(close)', undefined, []).plots[0].v, [], 'no bars, empty series');
  assert.deepEqual(run('plot(sma(close, 1000000000000))', undefined, BARS).plots[0].v, n5(_), 'a huge length gives nothing');
});

test('a plot leaves the series it takes as every later reader sees it', () => {
  // log(close - 6) is [NaN, NaN, NaN, 0, -Infinity]: a plot shows only 0, a title reads "-Infinity".
  const a = 'a = log(close - 6)';
  const cases = [
    [`${a}\nplot(a)\nplot(close, a)`, 1],
    [`${a}\nb = a\nplot(a)\nplot(close, b)`, 1],
    [`${a}\nplot(max(a))\nplot(close, a)`, 1],
    [`${a}\nplot(1 ? a : 0)\nplot(close, a)`, 1],
    [`${a}\nplot(close, nz(plot(a), a))`, 1],
    [`${a}\nplot(a, a)`, 0],
    [`${a}\nplot(a)\na = close\nplot(close, a)`, -1],
    ['plot(log(close - 6))\nplot(close, log(close - 6))', 1],
  ];
  for (const [src, titled] of cases) {
    const res = run(src);
    assert.deepEqual(res.plots[0].v, [_, _, _, 0, _], src);
    if (titled >= 0) assert.equal(res.plots[titled].title, '-Infinity', src);
    else assert.equal(res.plots[1].title, '6', src);
  }
});

test('rsi over bars with a gap fails as the catalogue reading them does', () => {
  const gappy = [...BARS];
  delete gappy[2];
  assert.deepEqual(failure('plot(rsi(close, 2))', gappy)?.line, 1);
  assert.deepEqual(values('rsi(close[1], 2)', gappy).length, 5, 'a missing entry is no gap');
});

test('an operation on a variable leaves its series as every later reader sees it', () => {
  const cases = [
    ['t = close > 3\nplot(t ? high : 0)', 't', [0, 1, 0, 1, 1]],
    ['t = close > 3\nplot(iff(t, high, low))', 't', [0, 1, 0, 1, 1]],
    ['t = close > 3\nplot(not t)', 't', [0, 1, 0, 1, 1]],
    ['d = close - open\nplot(d + 1)', 'd', [1, 2, -1, 4, -1]],
    ['d = close - open\nplot(1 - d)\nplot(d * d)', 'd', [1, 2, -1, 4, -1]],
    ['d = close - open\nplot(abs(d))', 'd', [1, 2, -1, 4, -1]],
    ['d = close - open\nplot(-d)', 'd', [1, 2, -1, 4, -1]],
    ['d = close - open\nplot(cum(d))', 'd', [1, 2, -1, 4, -1]],
    ['d = close[1]\nplot(na(d))\nplot(nz(d, 9))', 'd', [_, 2, 4, 3, 7]],
  ];
  for (const [src, name, want] of cases) {
    const res = run(`${src}\nplot(${name})`);
    assert.deepEqual(res.plots.at(-1).v, want, src);
  }
  assert.deepEqual(run('t = close > 3\nplot(t ? high : 0)\nplot(iff(t, 1, 2))').plots.map((p) => p.v),
    [[0, 5, 0, 8, 9], [2, 1, 2, 1, 1]]);
  assert.deepEqual(values('-((close - open) * 2 + 1) / (close - open)'), [-3, -2.5, -1, -2.25, -1]);
});

test('a gap in the bars stays a gap through operations on the series', () => {
  const gappy = [...BARS];
  delete gappy[2];
  for (const expr of ['close ? 1 : 2', '-close', 'abs(close)', 'close']) {
    const v = values(expr, gappy);
    assert.equal(v.length, 5, expr);
    assert.ok(!(2 in v) && 3 in v, `${expr}: a gap at 2 only`);
  }
});
