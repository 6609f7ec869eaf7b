// Five hand-made bars for the script language tests, and helpers that run a script on them.
import { qzParse } from '../../../page/script/parse.js';
import { qzRun } from '../../../page/script/run.js';

//   bar:    0   1   2   3   4
// open      1   2   4   3   7
// high      3   5   6   8   9
// low       1   2   3   3   5
// close     2   4   3   7   6
// volume   10  20  10  40  20
const ROWS = [[1, 3, 1, 2, 10], [2, 5, 2, 4, 20], [4, 6, 3, 3, 10], [3, 8, 3, 7, 40], [7, 9, 5, 6, 20]];
export const BARS = ROWS.map(([open, high, low, close, volume], i) => ({
  time: 1_700_006_400 + i * 3600, open, high, low, close, volume,
}));

/** The result of a script over the fixture (or the given bars) with the given parameters. */
export const run = (src, params, bars = BARS) => qzRun(qzParse(src), bars, params);

/** The values of `plot(expr)` over the fixture. */
export const values = (expr, bars = BARS) => run(`plot(${expr})`, undefined, bars).plots[0].v;

/** The error a script raises, as { message, line }; null when it runs. */
export function failure(src, bars = BARS) {
  try {
    run(src, undefined, bars);
    return null;
  } catch (err) {
    return { message: err.message, line: err.line, name: err.name };
  }
}

const near = (a, b) => Math.abs(a - b) <= 1e-12 * Math.max(1, Math.abs(a), Math.abs(b));

/** Equal entry by entry: null where null is expected, numbers within rounding. */
export function sameSeries(actual, expected) {
  return actual.length === expected.length
    && actual.every((v, i) => (expected[i] === null ? v === null : v !== null && near(v, expected[i])));
}
