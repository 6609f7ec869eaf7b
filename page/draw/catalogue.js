// The drawing tools: forty tools in eleven groups, their level tables and the look a new drawing
// starts with. Plain tables and functions over them; no page state is read here.
import { GOLD } from '../core/colors.js';

/** Tool groups in strip order: id → Uzbek name. */
export const TG = Object.freeze({
  lines: 'Chiziqlar',
  fib: 'Fibonachchi',
  pat: 'Naqshlar',
  gann: 'Gann',
  proj: 'Prognoz',
  shapes: "Shakllar va mo'yqalam",
  text: 'Matn',
  icons: 'Belgilar',
  measure: "O'lchagich",
  zoom: 'Kattalashtirish',
  alert: 'Signal',
});

/** Anchor counts with a meaning of their own: an open path ended by the trader, a freehand stroke. */
export const NP_PATH = 99;
export const NP_FREE = 0;

const FIBR_ROWS = [[0, '#97A6C0'], [0.236, '#E5484D'], [0.382, '#F2A541'], [0.5, '#2BD07B'], [0.618, '#2EC4C4'],
  [0.786, '#4E8BF5'], [1, '#97A6C0'], [1.618, '#4E8BF5'], [2.618, '#E5484D'], [3.618, '#B57CF2', false],
  [4.236, '#F25C9B', false]];
const FIBA_ROWS = [[0.236, '#E5484D'], [0.382, '#F2A541'], [0.5, '#2BD07B'], [0.618, '#2EC4C4'], [0.786, '#4E8BF5'],
  [1, '#97A6C0']];

const triples = (rows) => Object.freeze(rows.map(([v, c, on = true]) => Object.freeze([v, c, on])));

/** Level tables as (value, colour, on) triples. */
export const FIBR = triples(FIBR_ROWS);
export const FIBT = triples([[0, '#97A6C0'], [1, '#4E8BF5'], [2, '#4E8BF5'], [3, '#2EC4C4'], [5, '#2BD07B'],
  [8, '#F2A541'], [13, '#E5484D'], [21, '#B57CF2'], [34, '#F25C9B'], [55, '#4E8BF5'], [89, '#2EC4C4']]);
export const FIBF = triples([[0.25, '#E5484D'], [0.382, '#F2A541'], [0.5, '#2BD07B'], [0.618, '#2EC4C4'],
  [0.75, '#4E8BF5'], [1, '#97A6C0']]);
export const FIBA = triples(FIBA_ROWS);
export const FIBCI = triples([...FIBA_ROWS, [1.618, '#4E8BF5']]);
export const GBOX = triples([[0, '#97A6C0'], [0.25, '#F2A541'], [0.382, '#2BD07B'], [0.5, '#2EC4C4'],
  [0.618, '#4E8BF5'], [0.75, '#B57CF2'], [1, '#97A6C0']]);
export const GFAN = triples([[8, '#E5484D'], [4, '#F2A541'], [3, '#2BD07B'], [2, '#2EC4C4'], [1, '#D1B062'],
  [0.5, '#4E8BF5'], [1 / 3, '#B57CF2'], [0.25, '#F25C9B'], [0.125, '#97A6C0']]);

/** Fresh DrawingLevel records from a list of triples. */
export const LV = (rows) => rows.map(([v, c, on]) => ({ v, c, on: Boolean(on) }));

// [id, group, name, icon, anchors, levels], in catalogue order.
const ROWS = [
  ['trend', 'lines', "Trend chizig'i", 'c-trend', 2],
  ['ray', 'lines', 'Nur', 'c-ray', 2],
  ['ext', 'lines', 'Uzaytirilgan chiziq', 'c-ext', 2],
  ['arrow', 'lines', 'Strelka', 'c-arrowl', 2],
  ['path', 'lines', "Yo'l", 'c-path', NP_PATH],
  ['hline', 'lines', 'Gorizontal chiziq', 'c-hl', 1],
  ['hray', 'lines', 'Gorizontal nur', 'c-hray', 1],
  ['vline', 'lines', 'Vertikal chiziq', 'i-line-vertical', 1],
  ['chan', 'lines', 'Parallel kanal', 'c-chan', 3],
  ['pitch', 'lines', 'Endryus vilkasi', 'c-pitch', 3],
  ['xabcd', 'pat', 'XABCD naqshi', 'c-xabcd', 5],
  ['abcd', 'pat', 'ABCD naqshi', 'c-xabcd', 4],
  ['hs', 'pat', 'Bosh va yelkalar', 'c-xabcd', 7],
  ['ell5', 'pat', "Elliott impuls to'lqini", 'c-xabcd', 6],
  ['ell3', 'pat', "Elliott tuzatish to'lqini (ABC)", 'c-xabcd', 4],
  ['tri5', 'pat', 'Uchburchak naqshi', 'c-xabcd', 5],
  ['gbox', 'gann', 'Gann qutisi', 'c-gbox', 2, GBOX],
  ['gsq', 'gann', 'Gann kvadrati', 'c-gsq', 2],
  ['gfan', 'gann', 'Gann veeri', 'c-gfan', 2, GFAN],
  ['emoji', 'icons', 'Belgi', 'i-smiley', 1],
  ['zoom', 'zoom', 'Kattalashtirish', 'c-zoom', 2],
  ['fibr', 'fib', 'Fibonachchi tuzatish darajalari', 'c-fib', 2, FIBR],
  ['fibe', 'fib', "Trend bo'yicha Fibonachchi kengayishi", 'c-fibe', 3, FIBR],
  ['fibc', 'fib', 'Fibonachchi kanali', 'c-fibc', 3, FIBR.slice(0, 8)],
  ['fibt', 'fib', 'Fibonachchi vaqt zonalari', 'c-fibt', 2, FIBT],
  ['fibf', 'fib', 'Fibonachchi tezlik-qarshilik veeri', 'c-fibf', 2, FIBF],
  ['fiba', 'fib', 'Fibonachchi yoylari', 'c-fiba', 2, FIBA],
  ['fibci', 'fib', 'Fibonachchi aylanalari', 'c-fibci', 2, FIBCI],
  ['fibw', 'fib', 'Fibonachchi xanjari', 'c-fibw', 3, FIBA],
  ['fibsp', 'fib', 'Fibonachchi spirali', 'c-fibsp', 2],
  ['brush', 'shapes', "Mo'yqalam", 'c-brush', NP_FREE],
  ['rect', 'shapes', "To'rtburchak", 'i-rectangle', 2],
  ['ell', 'shapes', 'Ellips', 'c-ell', 2],
  ['tri', 'shapes', 'Uchburchak', 'i-triangle', 3],
  ['long', 'proj', 'Uzun pozitsiya', 'c-long', 1],
  ['short', 'proj', 'Qisqa pozitsiya', 'c-short', 1],
  ['range', 'proj', "Narx va sana oralig'i", 'c-range', 2],
  ['measure', 'measure', "O'lchagich", 'i-ruler', 2],
  ['text', 'text', 'Matn', 'i-text-t', 1],
  ['alert', 'alert', 'Narx signali', 'i-bell-simple', 1],
];

/** The catalogue: tool id → {g, n, ic, np, lv?}, in catalogue order. */
export const TOOLS = Object.freeze(Object.fromEntries(ROWS.map(([id, g, n, icon, np, lv]) => [id,
  Object.freeze(lv ? { g, n, ic: icon, np, lv } : { g, n, ic: icon, np })])));

/** True for a text that names a catalogue tool. */
export const isTool = (id) => typeof id === 'string' && Object.hasOwn(TOOLS, id);

/** The group's tools in catalogue order. */
export const groupTools = (g) => Object.keys(TOOLS).filter((id) => TOOLS[id].g === g);

/** Emoji of the emoji grid, in grid order. */
export const EMO = Object.freeze(['🚀', '🔥', '⭐', '✅', '❌', '⚠️', '💰', '📈', '📉', '🎯', '🔔', '👀', '💎', '⚡',
  '🛑', '🟢', '🔴', '❓', '❗', '👍', '👎', '🏁', '🧱', '📌']);

/** Groups whose tools are never remembered as their group's last tool. */
const NOT_REMEMBERED = new Set(['alert', 'zoom', 'measure', 'text']);

/** True when choosing this tool makes it its group's tool on the strip. */
export const remembered = (id) => isTool(id) && !NOT_REMEMBERED.has(TOOLS[id].g);

/** Tools that leave no drawing behind. */
export const NO_DRAWING = Object.freeze(['zoom', 'measure', 'alert']);

const PATTERN_BLUE = '#4E8BF5';
const OWN_COLOUR = { fibsp: PATTERN_BLUE, gsq: '#2EC4C4' };
const THIN_GROUPS = new Set(['gann', 'fib']);

/**
 * The built-in style of a new drawing of that tool; `textColour` is the theme's text colour and
 * `emo` the emoji picked last.
 */
export function baseStyle(id, { textColour, emo }) {
  const tool = TOOLS[id];
  const g = tool?.g;
  let c = GOLD;
  if (id === 'text') c = textColour;
  else if (g === 'pat') c = PATTERN_BLUE;
  else if (Object.hasOwn(OWN_COLOUR, id)) c = OWN_COLOUR[id];
  const st = { c, w: THIN_GROUPS.has(g) ? 1 : 2, ls: 'solid', fill: true, op: 0.12, lx: id === 'ext', rx: id === 'ray'
    || id === 'ext', lbl: true, bg: true, rev: false, txt: '', fs: id === 'emoji' ? 28 : 14 };
  if (tool?.lv) st.lv = LV(tool.lv);
  if (id === 'emoji') st.emo = emo;
  return st;
}

/** The SVG attribute text of a line style. */
export function dash(ls) {
  if (ls === 'dash') return 'stroke-dasharray="7 5"';
  if (ls === 'dot') return 'stroke-dasharray="1.5 3.5" stroke-linecap="round"';
  return '';
}

/** Hint texts by anchor count. */
export const H_ = Object.freeze({
  0: 'Bosib turgan holda chizing',
  1: 'Nuqtani tanlash uchun grafikka bosing',
  2: 'Ikkita nuqtani bosing',
  3: 'Uchta nuqtani bosing',
  99: 'Nuqtalarni bosing. Tugatish uchun ikki marta bosing yoki Enter',
});

/** The hint of a tool: [source text or template, template argument or undefined]; null for the cursor. */
export function hintOf(tool) {
  if (tool === 'cursor') return null;
  if (tool === 'alert') return ['Signal narxini tanlash uchun grafikka bosing'];
  if (tool === 'rpick') return ['Simulyatsiya boshlanadigan shamni tanlang'];
  const np = TOOLS[tool]?.np;
  if (np === undefined) return null;
  return Object.hasOwn(H_, np) ? [H_[np]] : ['{0} ta nuqtani bosing', np];
}
