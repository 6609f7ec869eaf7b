// The bottom panel's record tables: open positions, pending orders, closed trades, price alerts
// and the journal, with the tab counters; the script tab hosts the editor. Prices and results of
// positions and orders are live cells, refreshed by id every second, each figure in a box of its
// own. Columns have fixed widths, so a changed figure lays out its box alone and repaints its row
// alone, and a long table draws only the rows in view. A table wider than its area takes tighter
// cell spacing; where even that is too wide, it scrolls sideways under its row buttons.
import { $, $$ } from '../core/dom.js';
import { FIG_BOX } from '../core/figure.js';
import { esc, fixed, ic, money } from '../core/format.js';
import { afterFirstPaint } from '../core/first-paint.js';
import { call, provide } from '../core/hooks.js';
import { t, tr } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { fT, fTs } from '../core/time.js';
import { SY, fx } from '../market/instruments.js';
import { ALERTS, HIST, LOG, ORD, OT, POS, accountChanged } from '../trading/records.js';
import { entryText } from '../trading/messages.js';
import { entryQuote, exitQuote, pnl } from '../trading/figures.js';
import { BREACH_CLOSE, BY_HAND, effectiveType } from '../trading/ops.js';
import { setText, writeCell } from '../ui/cells.js';
import { textWidth } from '../ui/measure.js';
import { CELL_FITS, fitIndex, fitWidths } from './col-widths.js';
import { LONG_TABLE, overDrawn, rowsInView, rowsLive, runsOut } from '../core/rows-window.js';

/** The bottom panel's tabs. */
export const TABS = Object.freeze(['pos', 'ord', 'hist', 'alerts', 'log', 'script']);

/** The direction tag: buy (1) or sell (−1), in source text for the table's translation pass. */
export function tagH(dir) {
  return dir > 0 ? '<span class="tag buy">SOTIB OLISH</span>' : '<span class="tag sell">SOTISH</span>';
}

/** An order's expiry: until cancelled, end of day, or the set moment. */
export function expTxt(o) {
  if (o.exp?.k === 'day') return 'Kun oxirigacha';
  if (o.exp?.k === 'at' && Number.isFinite(o.exp.t)) return fT(o.exp.t);
  return 'Bekor qilinguncha';
}

const lots2 = (v) => fixed(v, 2);
const cell = (html, cls = '') => `<td${cls ? ` class="${cls}"` : ''}>${html}</td>`;
const num = (html) => cell(html, 'n');
const sym = (k, bold = false) => cell(bold ? `<b data-notr>${esc(k)}</b>` : `<span data-notr>${esc(k)}</span>`);
const ticket = (id) => `<td class="n" data-notr>${esc(id)}</td>`;
const price = (k, v) => num(esc(fx(k, v)));
// A live cell's figure sits in a box of its own: a table cell cannot be the root of a layout, the box can.
const live = (id) => `<td id="${esc(id)}" class="n" data-notr>${FIG_BOX}</td>`;
// A row's buttons take the last column of their own, beside the values.
const acts = (html) => cell(html, 'n acts');
const rowBtn = (attrs, title, icon, cls = 'rb') => `<button type="button" class="${cls}" ${attrs} title="${esc(title)}">`
  + `${ic(icon)}</button>`;

// The faces of the cells, as the style sheet sets them.
const TEXT = '400 12.5px Figtree, sans-serif';
const BOLD = '700 12.5px Figtree, sans-serif';
const MONO = "400 12.5px 'JetBrains Mono', monospace";
const CHIP = '800 10px Figtree, sans-serif';
// A chip's padding and its tracking of .04em a character.
const chip = (text) => [text, CHIP, 12 + text.length * 0.4];
const plain = (s) => [t(s), TEXT];
// Row buttons: 26 px each, side by side.
const buttons = (n) => n * 26;

// A moment as the tables write it, in wide digits.
const DAY_TIME = '00.00 00:00';

// The values a column of each kind can hold, in the current language: the widest sets its width.
// Figures take their widest forms; reasons longer than these wrap.
const VALUES = {
  sym: () => Object.keys(SY).map((k) => [k, BOLD]),
  id: () => [['888888', MONO]],
  time: () => [[DAY_TIME, TEXT]],
  ltime: () => [[`${DAY_TIME}:00`, TEXT]],
  tag: () => ['SOTIB OLISH', 'SOTISH'].map((s) => chip(t(s))),
  type: () => Object.values(OT).map((o) => chip(t(o.n))),
  lots: () => [['888.88', MONO]],
  px: () => [['88888.88', MONO]],
  res: () => [['−$88 888.88', MONO]],
  exp: () => [plain('Bekor qilinguncha'), plain('Kun oxirigacha'), [DAY_TIME, TEXT]],
  why: () => [BY_HAND, 'Zararni cheklash', 'Foyda olish', 'Avtomatik SL (3%)', BREACH_CLOSE].map(plain),
  cond: () => [plain('Narx yuqoriga yetsa'), plain('Narx pastga tushsa')],
  state: () => [plain('Ishladi'), plain('Kutilmoqda')],
  acts2: () => [buttons(2)],
  acts1: () => [buttons(1)],
};

// The row buttons' column, which stays in view while a wide table scrolls sideways under it.
const isActs = (kind) => kind === 'acts1' || kind === 'acts2';

/**
 * The widths of the columns that have one (the journal's message takes the rest) at each cell
 * spacing, in the current language; a numeric column's heading is set in the figures' face.
 */
function columnWidths(heads) {
  const sized = heads.filter(([, , kind]) => kind);
  return fitWidths(sized.map(([h, n, kind]) => [t(h), VALUES[kind](), Boolean(n)]), textWidth);
}

// The widths of the columns in the area as last measured, at the loosest spacing they fit there.
// The sums at every spacing are kept, so that a resize draws the table again only when its area
// calls for another.
function fitColumns(heads) {
  const { widths, sums } = columnWidths(heads);
  shown.sums = sums;
  shown.step = fitIndex(sums, shown.viewW);
  return widths[Math.min(shown.step, CELL_FITS.length - 1)];
}

// The table's own tag at spacing `step` of CELL_FITS (the tightest, marked wide, past the last).
function tableTag(step) {
  if (step === 0) return '<table>';
  const { pad, head } = CELL_FITS[Math.min(step, CELL_FITS.length - 1)];
  return `<table${step >= CELL_FITS.length ? ' class="wide"' : ''} style="--cell-pad:${pad}px;--head-px:${head}px">`;
}

// The rows left out above and below the drawn ones keep their height, so the scroll range stays.
const spacer = (cols, rows, rowH) => (rows > 0
  ? `<tr class="pad" aria-hidden="true"><td colspan="${cols}" style="height:${rows * rowH}px"></td></tr>` : '');

function table(heads, rows, [before, after] = [0, 0], rowH = 0) {
  const cls = (n, kind) => (n ? ' class="n"' : isActs(kind) ? ' class="acts"' : '');
  const th = heads.map(([h, n, kind]) => `<th${cls(n, kind)}>${esc(h)}</th>`).join('');
  const px = [...fitColumns(heads)];
  const cols = heads.map(([, , kind]) => (kind ? `<col style="width:${px.shift()}px">` : '')).join('');
  return `${tableTag(shown.step)}<colgroup>${cols}</colgroup><thead><tr>${th}</tr></thead><tbody>`
    + `${spacer(heads.length, before, rowH)}${rows.join('')}${spacer(heads.length, after, rowH)}</tbody></table>`;
}

const empty = (note) => `<div class="empty">${esc(note)}</div>`;

// Headings: [text, numeric column, what the column holds (its width)].
const POS_HEADS = [['Instrument', 0, 'sym'], ['Tiket', 1, 'id'], ['Vaqt', 0, 'time'], ["Yo'nalish", 0, 'tag'],
  ['Hajm', 1, 'lots'], ['Ochilish', 1, 'px'], ['Zararni cheklash', 1, 'px'], ['Foyda olish', 1, 'px'],
  ['Joriy narx', 1, 'px'], ['Natija', 1, 'res'], ['', 0, 'acts2']];

function posRow(p) {
  const btns = rowBtn(`data-mod="pos" data-id="${esc(p.id)}"`, "O'zgartirish", 'i-pencil-simple')
    + rowBtn(`data-closep="${esc(p.id)}"`, 'Yopish', 'i-x', 'rb del');
  return `<tr class="go" data-goto="${esc(p.sym)}">${sym(p.sym, true)}${ticket(p.id)}${cell(esc(fT(p.t)))}`
    + `${cell(tagH(p.dir))}${num(lots2(p.lots))}${price(p.sym, p.entry)}${price(p.sym, p.sl)}${price(p.sym, p.tp)}`
    + `${live(`pc_${p.id}`)}${live(`pp_${p.id}`)}${acts(btns)}</tr>`;
}

const ORD_HEADS = [['Instrument', 0, 'sym'], ['Tiket', 1, 'id'], ['Vaqt', 0, 'time'], ['Turi', 0, 'type'],
  ['Hajm', 1, 'lots'], ['Narx', 1, 'px'], ['Limit narxi', 1, 'px'], ['Zararni cheklash', 1, 'px'],
  ['Foyda olish', 1, 'px'], ['Joriy narx', 1, 'px'], ['Muddat', 0, 'exp'], ['', 0, 'acts2']];

function ordRow(o) {
  // A stop-limit whose stop was reached is listed as the plain limit order it has become.
  const ty = OT[effectiveType(o)];
  const tag = `<span class="tag ${ty.d > 0 ? 'buy' : 'sell'}">${esc(ty.n)}</span>`;
  const btns = rowBtn(`data-mod="ord" data-id="${esc(o.id)}"`, "O'zgartirish", 'i-pencil-simple')
    + rowBtn(`data-cancel="${esc(o.id)}"`, 'Bekor qilish', 'i-x', 'rb del');
  return `<tr class="go" data-goto="${esc(o.sym)}">${sym(o.sym)}${ticket(o.id)}${cell(esc(fT(o.t)))}${cell(tag)}`
    + `${num(lots2(o.lots))}${price(o.sym, o.price)}${price(o.sym, o.limit)}${price(o.sym, o.sl)}${price(o.sym, o.tp)}`
    + `${live(`oc_${o.id}`)}${cell(esc(expTxt(o)))}${acts(btns)}</tr>`;
}

const HIST_HEADS = [['Instrument', 0, 'sym'], ['Tiket', 1, 'id'], ['Ochilgan', 0, 'time'], ['Yopilgan', 0, 'time'],
  ["Yo'nalish", 0, 'tag'], ['Hajm', 1, 'lots'], ['Ochilish', 1, 'px'], ['Yopilish', 1, 'px'], ['Sabab', 0, 'why'],
  ['Natija', 1, 'res'], ['', 0, 'acts1']];

function histRow(h) {
  const result = cell(esc(money(h.pnl, true)), `n ${h.pnl >= 0 ? 'up' : 'down'}`);
  const showBtn = rowBtn(`data-show="${esc(h.id)}"`, "Grafikda ko'rsatish", 'i-crosshair');
  return `<tr class="go" data-show="${esc(h.id)}">${sym(h.sym)}${ticket(h.id)}${cell(esc(fT(h.t)))}`
    + `${cell(esc(fT(h.tx)))}${cell(tagH(h.dir))}${num(lots2(h.lots))}${price(h.sym, h.entry)}${price(h.sym, h.exit)}`
    + `${cell(esc(h.reason), 'why')}${result}${acts(showBtn)}</tr>`;
}

const ALERT_HEADS = [['Instrument', 0, 'sym'], ['Narx', 1, 'px'], ['Shart', 0, 'cond'], ['Holat', 0, 'state'],
  ['', 0, 'acts1']];

function alertRow(a) {
  const state = a.hit ? '<span class="up">Ishladi</span>' : '<span class="muted">Kutilmoqda</span>';
  const del = rowBtn(`data-delal="${esc(a.id)}"`, "O'chirish", 'i-trash', 'rb del');
  return `<tr>${sym(a.sym)}${price(a.sym, a.price)}${cell(a.above ? 'Narx yuqoriga yetsa' : 'Narx pastga tushsa')}`
    + `${cell(state)}${acts(del)}</tr>`;
}

// The message takes the rest of the width and may run past it, as the table scrolls sideways.
const LOG_HEADS = [['Vaqt', 0, 'ltime'], ['Xabar']];

function logRow(e) {
  const text = esc(entryText(e));
  return `<tr>${cell(esc(fTs(e.t)))}<td data-notr${e.bad ? ' class="down"' : ''}>${text}</td></tr>`;
}

// Each tab's markup: [records, headings, row, note when there are none]; the journal always has its table.
const VIEWS = {
  pos: [() => POS, POS_HEADS, posRow,
    "Ochiq pozitsiya yo'q. Order panelidan savdo oching yoki grafikda o'ng tugmani bosing."],
  ord: [() => ORD, ORD_HEADS, ordRow, "Kechiktirilgan order yo'q. Order panelida «Kechiktirilgan» bo'limini tanlang."],
  hist: [() => [...HIST].reverse(), HIST_HEADS, histRow, 'Yopilgan savdolar shu yerda chiqadi.'],
  alerts: [() => ALERTS, ALERT_HEADS, alertRow, "Signal yo'q. Chap paneldagi qo'ng'iroqcha bilan grafikka signal qo'ying."],
  log: [() => LOG, LOG_HEADS, logRow, null],
};

// Row heights of the tables before one was measured: rows with buttons, and journal rows.
const ROW_PX = { btn: 37, log: 28 };

// What the table shows: its tab, the records in their order, the rows drawn [first, end), the row
// height, the scroll position and view height and width of #tbl, as the last scroll or resize told
// them, and the sums of the column widths at each cell spacing with the spacing taken (null
// without a table).
const shown = { tab: null, list: [], rows: [0, 0], rowH: 0, top: 0, viewH: 600, viewW: Infinity, sums: null, step: 0 };

function tabHtml(tab) {
  const [records, heads, row, note] = VIEWS[tab] ?? VIEWS.log;
  const list = records();
  shown.tab = tab;
  shown.list = list;
  shown.sums = null;
  if (!list.length && note) {
    shown.rows = [0, 0];
    return empty(note);
  }
  if (list.length <= LONG_TABLE) {
    shown.rows = [0, list.length];
    return table(heads, list.map(row));
  }
  const rowH = shown.rowH || (tab === 'log' ? ROW_PX.log : ROW_PX.btn);
  const [first, end] = rowsInView(list.length, shown.top, shown.viewH, rowH);
  shown.rows = [first, end];
  return table(heads, list.slice(first, end).map(row), [first, list.length - end], rowH);
}

function counters() {
  const counts = { cPos: POS.length, cOrd: ORD.length, cHist: HIST.length, cAl: ALERTS.filter((a) => !a.hit).length };
  for (const [id, n] of Object.entries(counts)) setText(id, String(n));
}

// The editor keeps its text across every later call until another tab replaces it.
function showScript(tbl) {
  if (tbl.querySelector('#qzSrc')) return;
  tbl.innerHTML = '';
  call('renderScript', tbl);
}

/** Updates the counters and rebuilds the table of the current tab. */
export function renderTable() {
  counters();
  const tbl = $('#tbl');
  if (!tbl) return;
  $('#app')?.classList.toggle('scripting', S.tab === 'script');
  if (S.tab === 'script') {
    shown.tab = 'script';
    shown.list = [];
    shown.sums = null;
    showScript(tbl);
    return;
  }
  if (shown.tab !== S.tab) shown.rowH = 0;
  tbl.innerHTML = tabHtml(S.tab);
  liveCells = new WeakMap();
  tr(tbl);
  writeLive(shown.rows);
  // The row height is measured on the next frame, never in the tick.
  if (!shown.rowH && shown.rows[1] > shown.rows[0]) queueFollow();
}

const isWindowed = () => shown.rows[1] - shown.rows[0] < shown.list.length;

// The drawn rows of a long table follow the scrolling; the row height is measured once rows exist.
function followScroll(tbl) {
  shown.top = tbl.scrollTop;
  shown.viewH = tbl.clientHeight;
  if (!shown.rowH) shown.rowH = tbl.querySelector('tbody tr:not(.pad)')?.getBoundingClientRect().height ?? 0;
  const view = [shown.list.length, shown.top, shown.viewH, shown.rowH];
  // A table whose area's width now calls for other cell spacing is drawn again too.
  const refit = shown.sums && fitIndex(shown.sums, shown.viewW) !== shown.step;
  if (refit || (isWindowed() && (runsOut(shown.rows, ...view) || overDrawn(shown.rows, ...view)))) renderTable();
  // Rows the scroll or the resize brought into view take the figures of the last tick before they show.
  else tickTable();
}

let followQueued = false;

// Follows the view on the next frame, once the rows just drawn can be measured.
function queueFollow() {
  const tbl = $('#tbl');
  if (followQueued || !tbl) return;
  followQueued = true;
  requestAnimationFrame(() => {
    followQueued = false;
    followScroll(tbl);
  });
}

function watchScroll() {
  const tbl = $('#tbl');
  if (!tbl) return;
  // The browser sends the scroll event in the frame that shows the new view, before its paint.
  tbl.addEventListener('scroll', () => followScroll(tbl), { passive: true });
  // The view's size comes from the observer, never from reading it in the tick; the observer tells
  // after the layout of the frame that resized it, so the rows it brings into view are written
  // before that frame is painted.
  if (typeof ResizeObserver !== 'function') return;
  new ResizeObserver(() => {
    shown.viewW = tbl.clientWidth;
    followScroll(tbl);
  }).observe(tbl);
}

// The rows a refresh writes: those in view once the row height and the view's height are known, all
// the drawn ones before.
const liveRows = () => rowsLive(shown.rows, shown.top, shown.viewH, shown.rowH);

// The live cells of the drawn rows by record, found once per drawing of the table: [price, result].
let liveCells = new WeakMap();

function cellsOf(r, price, result) {
  let cells = liveCells.get(r);
  if (!cells?.[0]?.isConnected) {
    cells = [document.getElementById(`${price}_${r.id}`), result && document.getElementById(`${result}_${r.id}`)];
    liveCells.set(r, cells);
  }
  return cells;
}

// Writes the live cells of the drawn rows [first, end) of the positions or orders table when it is
// shown: only drawn rows have cells.
function writeLive([first, end]) {
  const list = shown.list;
  if (list === POS) {
    for (let i = first; i < end && i < list.length; i++) {
      const p = list[i];
      const [pc, pp] = cellsOf(p, 'pc', 'pp');
      if (!pc) continue;
      writeCell(pc, fx(p.sym, exitQuote(p.sym, p.dir)), 'n');
      const v = pnl(p);
      if (pp) writeCell(pp, money(v, true), v >= 0 ? 'n up' : 'n down');
    }
  } else if (list === ORD) {
    for (let i = first; i < end && i < list.length; i++) {
      const o = list[i];
      const [oc] = cellsOf(o, 'oc');
      if (oc) writeCell(oc, fx(o.sym, entryQuote(o.sym, OT[o.type].d)), 'n');
    }
  }
}

/**
 * Refreshes the live price and result cells of the positions and orders in the table's view; a
 * collapsed panel shows none, and its cells take the figures of the moment as it opens (`showTable`).
 */
export function tickTable() {
  if (S.bOpen) writeLive(liveRows());
}

/** Refreshes the live cells of every drawn row, as the panel opens: its view is measured after. */
export function showTable() {
  writeLive(shown.rows);
}

/** A bottom tab button: opens a collapsed panel and shows that tab. */
export function pickTab(tab) {
  if (!TABS.includes(tab)) return;
  if (!S.bOpen) {
    S.bOpen = true;
    call('applyLayout');
  }
  S.tab = tab;
  for (const b of $$('[data-tab]')) b.setAttribute('aria-selected', String(b.dataset.tab === tab));
  renderTable();
}

/** A position or order row: switches the chart to its instrument unless it is shown already. */
export function gotoSym(k) {
  if (k !== S.sym) call('setSym', k);
}

/** An alert's delete button. */
export function delAlert(id) {
  const i = ALERTS.findIndex((a) => a.id === id);
  if (i < 0) return;
  ALERTS.splice(i, 1);
  accountChanged();
  bump();
  renderTable();
  call('renderWid');
}

provide({ renderTable, tickTable });

watchScroll();
// The column widths are measured texts: once a face has loaded, they are measured again; a face
// that loads before the regions are drawn is already there when they first are.
afterFirstPaint(() => document.fonts?.addEventListener?.('loadingdone', () => renderTable()));
