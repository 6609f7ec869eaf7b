// A run of sibling nodes of the overlay written from pieces of markup, each the markup of a few
// nodes (a label with its tag, the lines of one level). A piece with the same text as before keeps
// its nodes untouched; a piece of the same form as one shown takes that one's nodes with its new
// values (a label that moved, a figure that changed); only the rest is parsed, all of it at once,
// and stands in its order among the kept nodes. The nodes of the pieces no longer written go. A run
// of mostly other pieces (another instrument's levels) still keeps the nodes of those it shares by
// form: taking new values costs the page less than new nodes, which the browser must style and lay
// out afresh, and the search for them has been made by then.
import { cut, placesIn, writeValues } from './cut.js';

const SVG_NS = 'http://www.w3.org/2000/svg';
// How far on among the shown pieces a piece looks for one of its form to take over: far enough for
// a few labels more or fewer before it, not so far that a long run is searched for every piece.
const LOOK_ON = 8;

/** A run of the nodes of `parent` before `end` (null: to its end), empty until written. */
export const newRun = (parent, end = null) => ({ parent, end, shown: [] });

const piece = (text, nodes, pieceCut = undefined) => ({ text, nodes, cut: pieceCut, places: undefined });

const inPlace = (run, s) => s.nodes.every((n) => n.parentNode === run.parent);

function drop(run, s) {
  for (const n of s.nodes) if (n.parentNode === run.parent) n.remove();
}

/** Whether the shown piece `s` can take the markup cut as `next` by its values alone. */
function takesValues(run, s, next) {
  s.cut ??= cut(s.text);
  if (s.cut.form !== next.form || !inPlace(run, s)) return false;
  if (s.places === undefined) s.places = placesIn(s.nodes, s.cut.values);
  return s.places !== null;
}

// The nodes of each text parsed at once, or null when the markup does not keep to its pieces.
function parsePieces(texts) {
  const g = document.createElementNS(SVG_NS, 'g');
  g.innerHTML = texts.map((text) => `<g>${text}</g>`).join('');
  if (g.childNodes.length !== texts.length) return null;
  return [...g.childNodes].map((w) => [...w.childNodes]);
}

function insert(run, nodes, before) {
  if (!nodes.length) return;
  const frag = document.createDocumentFragment();
  frag.append(...nodes);
  run.parent.insertBefore(frag, before);
}

// The whole run parsed as one piece: the way out when the pieces do not parse one by one.
function writeWhole(run, pieces, texts) {
  for (const s of pieces) drop(run, s);
  const g = document.createElementNS(SVG_NS, 'g');
  const text = texts.join('');
  g.innerHTML = text;
  const nodes = [...g.childNodes];
  insert(run, nodes, run.end);
  run.shown = [piece(text, nodes)];
}

/**
 * Matches `texts` to the shown pieces in order: each keeps the next shown piece with its text, or
 * takes the first of its form a few on (those passed over go), or is new.
 */
function match(run, texts) {
  const { shown } = run;
  const plan = { next: [], fresh: [], takes: [], gone: [] };
  let j = 0;
  for (const text of texts) {
    const s = shown[j];
    if (s && s.text === text && inPlace(run, s)) {
      plan.next.push(s);
      j++;
      continue;
    }
    const c = cut(text);
    let k = j;
    while (k < shown.length && k < j + LOOK_ON && !takesValues(run, shown[k], c)) k++;
    if (k < shown.length && k < j + LOOK_ON) {
      plan.gone.push(...shown.slice(j, k));
      plan.takes.push([shown[k], c, text]);
      plan.next.push(shown[k]);
      j = k + 1;
    } else {
      const p = piece(text, [], c);
      plan.fresh.push(p);
      plan.next.push(p);
    }
  }
  plan.gone.push(...shown.slice(j));
  return plan;
}

// Brings the run to its plan, the new pieces' nodes parsed.
function apply(run, plan) {
  for (const s of plan.gone) drop(run, s);
  for (const [s, c, text] of plan.takes) {
    writeValues(s.places, s.cut.values, c.values);
    s.cut = c;
    s.text = text;
  }
  // Each new piece goes before the first node of the pieces after it.
  const fresh = new Set(plan.fresh);
  let after = run.end;
  for (let i = plan.next.length - 1; i >= 0; i--) {
    const p = plan.next[i];
    if (fresh.has(p)) insert(run, p.nodes, after);
    if (p.nodes.length) [after] = p.nodes;
  }
  run.shown = plan.next;
}

/**
 * Writes each run of `writes`, [run, its pieces' texts in order], keeping what it can of the nodes
 * shown; the new pieces of all the runs are parsed at once.
 */
export function writeRuns(writes) {
  const plans = writes.map(([run, texts]) => match(run, texts));
  const fresh = plans.flatMap((plan) => plan.fresh);
  const parsed = fresh.length ? parsePieces(fresh.map((p) => p.text)) : [];
  if (!parsed) {
    writes.forEach(([run, texts], i) => writeWhole(run, [...run.shown, ...plans[i].next], texts));
    return;
  }
  fresh.forEach((p, i) => { p.nodes = parsed[i]; });
  writes.forEach(([run], i) => apply(run, plans[i]));
}
