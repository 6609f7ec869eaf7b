// The look a new drawing starts with: the tool's built-in style with the style last chosen for
// that tool (store key "st_" + tool id) merged over it.
import { TH } from '../core/colors.js';
import { call } from '../core/hooks.js';
import { fm } from '../core/i18n.js';
import { S } from '../core/state.js';
import { store } from '../core/store.js';
import { log } from '../trading/messages.js';
import { DRAWS_MAX, readDraws, readStyle } from './records.js';

export const styleKey = (type) => `st_${type}`;

/** The defaults a drawing read from outside takes where its style says nothing. */
export const readDefaults = () => ({ textColour: TH.txt, emo: S.emo });

/** Reads a list of drawings from outside the page with the current defaults. */
export const readDrawList = (list) => readDraws(list, readDefaults());

/** The refusal of one more drawing in a layout holding `count`, or null while it has room. */
export const drawsFull = (count = S.draw.length) => (count < DRAWS_MAX ? null
  : fm("Tartibda ko'pi bilan {0} ta chizma", DRAWS_MAX));

/**
 * Reads a stored list of drawings as `readDrawList` does, and says in the journal which ones were
 * dropped and whose texts were cut, one line each, and how many were left out past the bound.
 */
export function readStoredDraws(list) {
  const read = readDrawList(list);
  if (read.over) log(fm('{0} ta chizma tashlab ketildi: {1}', read.over, drawsFull(DRAWS_MAX)), true);
  for (const [i, fault] of read.bad) log(fm("Chizma o'qilmadi va tashlab ketildi: #{0} ({1})", i + 1, fault), true);
  for (const i of read.cut) log(fm('Chizma matni qisqartirildi: #{0}', i + 1), true);
  return read;
}

/**
 * A new DrawingStyle for the tool: built-in defaults, then its remembered style field by field
 * (a damaged field keeps its default); the emoji is always the one picked last.
 */
export function defStyle(type) {
  const st = readStyle(type, store.get(styleKey(type)), readDefaults());
  if ('emo' in st) st.emo = S.emo;
  return st;
}

/** Remembers the drawing's style, without its text and emoji, as its tool's default. */
export function saveStyle(d) {
  call('dirty');
  const { txt, emo, ...rest } = structuredClone(d.st);
  store.set(styleKey(d.type), rest);
}
