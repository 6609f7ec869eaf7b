// The look a new drawing starts with: the tool's built-in style with the style last chosen for
// that tool (store key "st_" + tool id) merged over it; and a stored layout's drawings put on the
// chart, the records it cannot show held aside.
import { TH } from '../core/colors.js';
import { toast } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { fm } from '../core/i18n.js';
import { S } from '../core/state.js';
import { store } from '../core/store.js';
import { log } from '../trading/messages.js';
import { CNT } from '../trading/records.js';
import { DRAWS_MAX, drawCounter, readDraws, readStyle } from './records.js';

export const styleKey = (type) => `st_${type}`;

/** The defaults a drawing read from outside takes where its style says nothing. */
export const readDefaults = () => ({ textColour: TH.txt, emo: S.emo });

/** Reads a list of drawings from outside the page with the current defaults. */
export const readDrawList = (list) => readDraws(list, readDefaults());

// The current layout's drawing records that the chart cannot show (a tool of a later release, a
// point out of range), as stored: the layout writes them back unchanged, and they take its room.
let held = [];

/** The current layout's drawing records that the chart does not show, as stored. */
export const heldDraws = () => held;

/** The refusal of one more drawing in a layout holding `count`, or null while it has room. */
export const drawsFull = (count = S.draw.length + held.length) => (count < DRAWS_MAX ? null
  : fm("Tartibda ko'pi bilan {0} ta chizma", DRAWS_MAX));

// Says in the journal which drawings of a stored list `read` were not shown and whose texts were
// cut, one line each, and how many were left out past the bound; shows how many are held.
function tellStoredRead(list, read) {
  const over = read.over + read.refused.length - held.length;
  if (over) log(fm('{0} ta chizma tashlab ketildi: {1}', over, drawsFull(DRAWS_MAX)), true);
  const kept = new Set(held);
  for (const [i, fault] of read.bad) {
    log(kept.has(list[i]) ? fm("Chizma ko'rsatilmadi: #{0} ({1})", i + 1, fault)
      : fm("Chizma o'qilmadi va tashlab ketildi: #{0} ({1})", i + 1, fault), true);
  }
  for (const i of read.cut) log(fm('Chizma matni qisqartirildi: #{0}', i + 1), true);
  if (held.length) {
    const message = fm("{0} ta chizma ko'rsatilmadi: tartib ularni o'zgarishsiz saqlaydi", held.length);
    log(message, true);
    toast(message, true);
  }
}

/**
 * Puts a stored layout's drawing list on the chart: the drawings `readDrawList` reads into
 * `S.draw`, the records it refuses held as stored (see `heldDraws`) in the room DRAWS_MAX leaves
 * them; `tell` says what was left out and held, once, when the layout is loaded.
 */
export function putStoredDraws(list, tell = true) {
  const read = readDrawList(list);
  S.draw = read.draws;
  held = read.refused.slice(0, DRAWS_MAX - read.draws.length);
  CNT.DID = drawCounter(CNT.DID, [...S.draw, ...held]);
  if (tell) tellStoredRead(list, read);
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
