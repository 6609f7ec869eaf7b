// What one script may ask of the page, checked before the work it bounds starts: the size of its
// text (before it is read), how many plots, levels and inputs it makes (before it runs) and how
// many steps its run takes (before each step). A step is one bar of one pass over the bars, so the
// budget gives the same answer on every machine; 8 million of them take 100 to 200 ms here.
import { fm, t } from '../core/i18n.js';
import { QZErr } from './lex.js';

/** Largest script text, in bytes of UTF-8. */
export const SRC_MAX = 64 * 1024;
/** Most calls of each counted statement one script may make. */
export const COUNT_MAX = 32;
/** Steps one run may take. */
export const STEP_BUDGET = 8_000_000;

const COUNTED = ['plot', 'hline', 'input'];
const NEWLINE = 10;
const encoder = new TextEncoder();

/** A failure of a bound: the language's error, marked so that a caller can refuse to keep the text. */
export function limitErr(message, line) {
  const err = new QZErr(message, line);
  err.limit = true;
  return err;
}

/** True for the error of a bound. */
export const isLimit = (err) => err instanceof QZErr && err.limit === true;

/**
 * The bound of a script text's size as an error, or null when the text fits; its line is the one
 * in which the text passes the bound. A code unit is 1 to 3 bytes, so only a prefix one unit
 * longer than the bound is ever encoded.
 */
export function sizeFault(src) {
  const text = String(src ?? '');
  if (text.length <= SRC_MAX / 3) return null;
  const bytes = encoder.encode(text.length > SRC_MAX ? text.slice(0, SRC_MAX + 1) : text);
  if (bytes.length <= SRC_MAX) return null;
  let line = 1;
  for (let i = 0; i < SRC_MAX; i++) if (bytes[i] === NEWLINE) line++;
  return limitErr(fm("Skript juda uzun: ko'pi bilan {0} KB", SRC_MAX / 1024), line);
}

/** Raises the size bound's error for a text past it. */
export function checkSize(src) {
  const err = sizeFault(src);
  if (err) throw err;
}

/** The expressions of a node that are evaluated, in the order of evaluation. */
export function parts(node) {
  switch (node.t) {
    case 'un': return [node.a];
    case 'bin': return [node.a, node.b];
    case 'tern': return [node.c, node.a, node.b];
    case 'idx': return [node.a, node.k];
    case 'call': return [...node.args, ...node.named.values()];
    default: return [];
  }
}

/**
 * Raises the bound's error at the first call of `plot`, `hline` or `input` past its count. Every
 * call in a program is evaluated exactly once per run (both parts of a conditional are), so the
 * calls written are the calls made. The tree is walked without recursion: it may be as deep as
 * the parser allowed.
 */
export function checkCounts(prog) {
  const seen = Object.fromEntries(COUNTED.map((f) => [f, 0]));
  const stack = [...(Array.isArray(prog) ? prog : [])].reverse().map((st) => st.e);
  while (stack.length) {
    const node = stack.pop();
    if (node.t === 'call' && Object.hasOwn(seen, node.f) && ++seen[node.f] > COUNT_MAX) {
      throw limitErr(fm("{0} juda ko'p: ko'pi bilan {1} ta", `${node.f}()`, COUNT_MAX), node.l);
    }
    const next = parts(node);
    for (let i = next.length - 1; i >= 0; i--) stack.push(next[i]);
  }
}

/** A run's step counter; `take(steps, line)` raises the bound's error at the line once the budget is spent. */
export function stepBudget(budget = STEP_BUDGET) {
  let left = budget;
  return {
    take(steps, line) {
      left -= steps;
      if (left < 0) throw limitErr(t("Skript juda ko'p hisob talab qiladi"), line);
    },
  };
}
