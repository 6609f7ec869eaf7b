// Chart templates as records: the built-in ones, a stored list read with its checks, and a saved
// template put into a list by its name. No DOM and no storage here.
import { isArr, isInt, isObj, isStr } from '../core/store.js';
import { copyStored } from '../core/list-merge.js';
import { isSavedInd } from '../chart/ind-model.js';
import { itemsThat, readList } from './stored-list.js';

export const NAME_MAX = 40;

/** The built-in templates; their names are source texts shown translated. */
export const TPLB = Object.freeze([
  { id: 'b1', name: 'Toza grafik (faqat shamlar)', b: 1, cp: null, type: 'candle', inds: [] },
  { id: 'b2', name: 'Trend: EMA 21 + EMA 50 + Hajm', b: 1, cp: null, type: 'candle', inds: [
    { k: 'ema', p: { len: 21 }, c: ['#D1B062'], w: [1.5] },
    { k: 'ema', p: { len: 50 }, c: ['#7FA3D6'], w: [1.5] },
    { k: 'vol', p: { ma: 20 } },
  ] },
  { id: 'b3', name: 'Osilyator: RSI 14 + MACD', b: 1, cp: null, type: 'candle', inds: [{ k: 'rsi' }, { k: 'macd' }] },
].map((tp) => Object.freeze(tp)));

/**
 * A checked copy of one stored template, or null without a text id and a name of 1 to 40
 * characters. `isType` checks the chart type; a bad one, like bad properties, is left out. An
 * indicator that is no saved indicator, and the tail of a long name, are left out and reported to
 * `report(field, index)`.
 */
export function readTemplate(tp, isType, report = () => {}) {
  if (!isObj(tp) || !isStr(tp.id) || !tp.id || !isStr(tp.name) || !tp.name.trim()) return null;
  const out = { id: tp.id, name: tp.name.slice(0, NAME_MAX), cp: isObj(tp.cp) ? copyStored(tp.cp) : null };
  if (out.name.length < tp.name.length) report('name');
  if (out.cp === null && tp.cp !== undefined && tp.cp !== null) report('cp');
  if (isType(tp.type)) out.type = tp.type;
  else if (tp.type !== undefined && tp.type !== null) report('type');
  out.inds = isArr(tp.inds) ? copyStored(itemsThat(tp.inds, isSavedInd, (j) => report('inds', j))) : [];
  if (isInt(tp.rev)) out.rev = tp.rev;
  if (isStr(tp.by)) out.by = tp.by;
  if (isStr(tp.uid)) out.uid = tp.uid;
  return out;
}

/**
 * The saved templates of a stored value: the good ones in order, a repeated or built-in id given
 * a free one; `dropped(index)` hears of each unreadable one.
 */
export function readTemplates(value, isType, dropped) {
  const taken = TPLB.map((tp) => tp.id);
  return readList(value, (raw, report) => readTemplate(raw, isType, report), { taken, fresh: freshTemplate, dropped });
}

// The id itself when no template holds it, else the id with the first free suffix ("-2", "-3", …):
// two templates saved in one millisecond, in one window or in two, are given the same time-based id.
function freeId(ids, id) {
  const taken = new Set([...TPLB.map((x) => x.id), ...ids]);
  if (!taken.has(id)) return id;
  let n = 2;
  while (taken.has(`${id}-${n}`)) n++;
  return `${id}-${n}`;
}

/** The index of the saved template that a template named `name` replaces (same name, whatever its letter case), or -1. */
export function sameNameAt(list, name) {
  const key = name.toLowerCase();
  return list.findIndex((x) => x.name.toLowerCase() === key);
}

/**
 * Puts a saved template into the list: one of the same name, whatever its letter case, is replaced
 * in its place and lends its id (and the uid it is merged by); otherwise it is appended, under an
 * id no other template holds.
 * Answers the id it was stored under.
 */
export function putTemplate(list, tp) {
  const at = sameNameAt(list, tp.name);
  if (at < 0) {
    const added = { ...tp, id: freeId(list.map((x) => x.id), tp.id) };
    list.push(added);
    return added.id;
  }
  const kept = { ...tp, id: list[at].id, ...(list[at].uid ? { uid: list[at].uid } : {}) };
  list[at] = kept;
  return kept.id;
}

/** A template added in two windows under one id: this window's under a free one. */
export const freshTemplate = (tp, taken) => ({ ...tp, id: freeId(taken, tp.id) });
