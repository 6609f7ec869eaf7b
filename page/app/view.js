// The stored fields of the view state, read once at load. Every stored value is checked: one of
// the wrong type or shape takes its default, so a damaged store never stops the page.
import { DEFAULT_FAV, DEFAULT_FAV_TOOLS, DEFAULT_LAST_TOOLS, S } from '../core/state.js';
import { isBool, isNum, isObj, isStr, listOf, orNull, store } from '../core/store.js';
import { isTF } from '../market/instruments.js';
import { isWid } from '../workspace/wid-model.js';

const isSize = (v) => isNum(v) && v > 0;
const isNumOrNull = orNull(isNum);

// An object's fields that pass their checks, over the defaults; anything but an object gives them.
function fields(value, defaults, checks) {
  const out = { ...defaults };
  if (!isObj(value)) return out;
  for (const [k, check] of Object.entries(checks)) if (Object.hasOwn(value, k) && check(value[k])) out[k] = value[k];
  return out;
}

// Group id → tool id: only text values are kept, over the default per group.
function lastTools(value) {
  const out = { ...DEFAULT_LAST_TOOLS };
  if (!isObj(value)) return out;
  for (const [g, id] of Object.entries(value)) if (isStr(id)) out[g] = id;
  return out;
}

// Each id once, where it first stands: a store holding copies would otherwise put a button on the
// bar for every one of them. Ids of no tool stay in the list; the bar skips them.
export const favTools = (list) => [...new Set(list)];

/** Fills the stored fields of S from the settings store (or another store of the same form). */
export function loadView(st = store) {
  S.fav = st.read('fav', listOf(isTF), [...DEFAULT_FAV]);
  S.bOpen = st.read('bOpen', isBool, true);
  S.secs = fields(st.get('secs'), { watch: true, tk: true }, { watch: isBool, tk: isBool });
  S.favT = favTools(st.read('favT', listOf(isStr), [...DEFAULT_FAV_TOOLS]));
  S.fbar = fields(st.get('fbar'), { on: true, x: null, y: null }, { on: isBool, x: isNumOrNull, y: isNumOrNull });
  S.wid = st.read('wid', orNull(isWid), 'watch');
  S.light = st.read('light', isBool, false);
  S.showTools = st.read('showTools', isBool, true);
  S.sw = st.read('sw', isSize, 320);
  S.bh = st.read('bh', isSize, 240);
  S.last = lastTools(st.get('lastTools'));
}
