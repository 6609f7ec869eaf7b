// The side widgets other than the watchlist: price alerts, the object tree, the depth of market,
// the most active instruments, the economic calendar, the notifications and the help card. One
// widget shows at a time in `#secWid`; the three whose content moves by itself are rebuilt every
// 1500 ms, the others when something they show changes. A rebuild of the same rows changes only
// their figures and keeps their nodes, so a press that a refresh falls into still ends in a click.
// The timer's rebuild leaves the rows of the depth of market and the most active list that are out
// of sight as they stand: they take the figures of the moment in the frame that brings them in.
import { $, $$ } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { setHtml } from '../core/markup.js';
import { provide } from '../core/hooks.js';
import { fm, t, tr } from '../core/i18n.js';
import { siteUrl } from '../core/site.js';
import { S } from '../core/state.js';
import { fT, fTs } from '../core/time.js';
import { GOLD } from '../core/colors.js';
import { KEYS, SY, fx, pipOf, tick } from '../market/instruments.js';
import { ask, bid } from '../market/price.js';
import { CLOCK } from '../trading/clock.js';
import { ALERTS, LOG, NEWS, OT } from '../trading/records.js';
import { entryText } from '../trading/messages.js';
import { indTitle } from '../chart/ind-instances.js';
import { TOOLS } from '../draw/catalogue.js';
import { LONG_TABLE, overDrawn, rowsInView, runsOut } from '../core/rows-window.js';
import { sightOf } from '../ui/sight.js';
import { LIVE_WIDS, WID, calendar, countdown, domBook, hotLists } from './wid-model.js';

const REFRESH_MS = 1500;
const NOTIF_MAX = 80;
const IMPORTANCE_MARKS = 3;

/** The economic calendar, fixed at load. */
export const CAL = calendar(CLOCK.now(), NEWS);

/** The countdown text to an event s seconds away. */
export function cdT(s) {
  const [tpl, ...args] = countdown(s);
  return args.length ? fm(tpl, ...args) : t(tpl);
}

const button = (attrs, title, icon) => `<button type="button" ${attrs} title="${esc(t(title))}">${ic(icon)}</button>`;
const note = (text, cls = 'wnote') => `<div class="${cls}">${esc(t(text))}</div>`;
const heading = (text) => `<div class="wg">${esc(text)}</div>`;

function alertRow(a) {
  const when = t(a.above ? 'Narx yuqoriga yetsa' : 'Narx pastga tushsa');
  const state = a.hit ? ['up', 'Ishladi'] : ['muted', 'Kutilmoqda'];
  return `<div class="wrow2"><span><b>${esc(a.sym)}</b><small>${esc(when)} ${esc(fx(a.sym, a.price))}</small></span>`
    + `<span class="${state[0]}">${esc(t(state[1]))}</span><span class="tri">${button(`data-delal="${esc(a.id)}"`, "O'chirish", 'i-trash')}</span></div>`;
}

// A long list of a widget (its alerts, a chart's drawings) draws only the rows in view, as the
// tables do: the rows left out stand in as two spacers of their height, so the scroll range stays.
// Its row height before one was measured:
const ROW_PX = 47;
const rowsShown = { wid: null, rows: [0, 0], count: 0, rowH: 0, top: 0, viewH: 0 };

const spacer = (h) => (h > 0 ? `<div class="pad" aria-hidden="true" style="height:${h}px"></div>` : '');
const isWindowed = () => rowsShown.wid === S.wid && rowsShown.rows[1] - rowsShown.rows[0] < rowsShown.count;

// Where the view stands in the drawn list: its scroll position below the list's top, and its height.
function viewOfList() {
  const body = $('#widBody');
  const list = body.querySelector('.wrows');
  const at = list ? list.getBoundingClientRect().top - body.getBoundingClientRect().top + body.scrollTop : 0;
  rowsShown.top = body.scrollTop - at;
  rowsShown.viewH = body.clientHeight;
}

function rowsInSight(records, row) {
  const n = records.length;
  if (rowsShown.wid !== S.wid) Object.assign(rowsShown, { wid: S.wid, rowH: 0 });
  rowsShown.count = n;
  if (n <= LONG_TABLE) {
    rowsShown.rows = [0, n];
    return records.map(row).join('');
  }
  viewOfList();
  const rowH = rowsShown.rowH || ROW_PX;
  const [first, end] = rowsInView(n, rowsShown.top, rowsShown.viewH, rowH);
  rowsShown.rows = [first, end];
  return `<div class="wrows">${spacer(first * rowH)}${records.slice(first, end).map(row).join('')}`
    + `${spacer((n - end) * rowH)}</div>`;
}

// The drawn rows follow the scrolling; the row height is measured once rows exist.
function followScroll() {
  if (!isWindowed()) return;
  viewOfList();
  const measured = rowsShown.rowH;
  if (!measured) rowsShown.rowH = $('#widBody .wrows .wrow2')?.getBoundingClientRect().height ?? 0;
  const view = [rowsShown.count, rowsShown.top, rowsShown.viewH, rowsShown.rowH];
  if (!measured || runsOut(rowsShown.rows, ...view) || overDrawn(rowsShown.rows, ...view)) renderWid();
}

function alertsBody() {
  // The section's translation gives the button its title.
  $('#widAct').innerHTML = `<button type="button" id="widAdd" title="Signal yaratish">${ic('i-plus')}</button>`;
  if (!ALERTS.length) {
    return note("Signal yo'q. Chap paneldagi qo'ng'iroqcha bilan grafikka signal qo'ying.", 'wnote empty');
  }
  return rowsInSight(ALERTS, alertRow);
}

function indRow(inst) {
  const id = esc(inst.id);
  return `<div class="wrow2"><span><b>${esc(indTitle(inst))}</b></span><span class="tri">`
    + button(`data-ieye="${id}"`, "Ko'rsatish / yashirish", inst.vis ? 'i-eye' : 'i-eye-slash')
    + button(`data-iset="${id}"`, 'Sozlamalar', 'i-gear-six')
    + button(`data-idel="${id}"`, "O'chirish", 'i-trash')
    + '</span></div>';
}

function drawRow(d) {
  const id = esc(d.id);
  const name = TOOLS[d.type] ? t(TOOLS[d.type].n) : d.type;
  const colour = d.id === S.sel ? ` style="color:${GOLD}"` : '';
  const first = d.pts?.[0];
  const at = first && Number.isFinite(first.t) ? fT(first.t) : '';
  return `<div class="wrow2" data-tsel="${id}"><span><b${colour}>${esc(name)}</b><small>${esc(at)}</small></span>`
    + `<span class="tri">${button(`data-dhide="${id}"`, "Ko'rsatish / yashirish", d.hidden ? 'i-eye-slash' : 'i-eye')}`
    + `${button(`data-dremove="${id}"`, "O'chirish", 'i-trash')}</span></div>`;
}

function treeBody() {
  const draws = S.draw.filter((d) => d.sym === S.sym);
  // A stored script not built yet shows once it is.
  const inds = S.inds.filter((inst) => !inst.held);
  return heading(t('Indikatorlar'))
    + (inds.length ? inds.map(indRow).join('') : '<div class="wnote">—</div>')
    + heading(`${t('Chizmalar')} · ${S.sym}`)
    + (draws.length ? rowsInSight(draws, drawRow) : note("Chizma yo'q"));
}

const domBar = (level, mx, side) => `<span class="${side}"><i style="width:${((level.size / mx) * 100).toFixed(1)}%"></i>`
  + `<span>${level.size}</span></span>`;

function domRow(k, level, mx, d) {
  const type = d > 0 ? 'buy_limit' : 'sell_limit';
  const price = `<span>${esc(fx(k, level.p))}</span>`;
  const cells = d > 0 ? `${domBar(level, mx, 'bv')}${price}<span></span>` : `<span></span>${price}${domBar(level, mx, 'av')}`;
  return `<div class="dr" data-domp="${esc(level.p)}" data-doms="${d}" title="${esc(t(OT[type].n))}">${cells}</div>`;
}

/** The instrument's figures the book is built from. */
const domQuote = (k) => ({ k, g: SY[k].g, seed: SY[k].seed, tk: tick(k), dg: SY[k].dg, bid: bid(k), ask: ask(k) });

function domBody(rows) {
  const k = S.sym;
  const book = domBook(domQuote(k), CLOCK.now());
  const spread = ((ask(k) - bid(k)) / pipOf(k)).toFixed(1);
  const [asks, bids] = [book.asks.map((l) => domRow(k, l, book.mx, -1)), book.bids.map((l) => domRow(k, l, book.mx, 1))];
  const shown = rows([...asks, ...bids]);
  return `<div class="dom">${shown.slice(0, asks.length).join('')}`
    + `<div class="mid">${esc(t('Spred'))} ${esc(spread)}</div>`
    + `${shown.slice(asks.length).join('')}</div>`
    + note('Simulyatsiya. Narx darajasini bossangiz, shu narxda limitli order joylashadi.');
}

function hotRow({ k, ch }) {
  const up = ch >= 0;
  return `<button type="button" class="wrow" data-sym="${esc(k)}" aria-current="${k === S.sym}">`
    + `<span><b>${esc(k)}</b><small>${esc(t(SY[k].d))}</small></span>`
    + `<span class="px">${esc(fx(k, bid(k)))}</span>`
    + `<span class="ch ${up ? 'up' : 'down'}">${up ? '+' : '\u2212'}${Math.abs(ch).toFixed(2)}%</span></button>`;
}

function hotBody(rows) {
  const { up, down } = hotLists(KEYS.map((k) => [k, SY[k].p, SY[k].open]));
  const shown = rows([...up, ...down].map(hotRow));
  return heading(t("Eng ko'p o'sganlar")) + shown.slice(0, up.length).join('')
    + heading(t("Eng ko'p tushganlar")) + shown.slice(up.length).join('');
}

function calRow(e, now) {
  let marks = '';
  for (let i = 0; i < IMPORTANCE_MARKS; i++) marks += `<span class="lvl${i < e.imp ? ' on' : ''}"></span>`;
  return `<div class="wrow2"><span><b>${esc(t(e.t))}</b><small>${esc(fT(e.at))} · ${esc(e.c)}</small></span>`
    + `<span title="${esc(t('Ahamiyati'))}">${marks}</span><span class="mono">${esc(cdT(e.at - now))}</span></div>`;
}

function calBody() {
  const now = CLOCK.now();
  return `<div class="cal">${CAL.map((e) => calRow(e, now)).join('')}</div>`
    + note('Namuna jadval. Haqiqiy versiyada iqtisodiy taqvim manbadan olinadi. Mukofot hisobida muhim yangilikdan'
      + ' ±2 daqiqa savdo ochilmaydi.');
}

function notifRow(e) {
  const text = entryText(e);
  return `<div class="wrow2"><span${e.bad ? ' class="down"' : ''}>${esc(text)}</span><small>${esc(fTs(e.t))}</small></div>`;
}

function notifBody() {
  if (!LOG.length) return '<div class="wnote empty">—</div>';
  return LOG.slice(0, NOTIF_MAX).map(notifRow).join('');
}

function helpBody() {
  return note("Savollar bo'yicha qo'llab-quvvatlash xizmatiga yozing. O'zbek, rus va ingliz tillarida, 2 soatgacha"
    + ' javob beriladi.')
    + `<div class="wnote"><a class="bt g" href="${esc(siteUrl('kabinet/#support'))}" target="_blank"`
    + ` rel="noopener noreferrer">${esc(t('Kabinetda murojaat yuborish'))}</a></div>`
    + note("Biz hech qachon karta ma'lumoti, parol yoki SMS-kod so'ramaymiz.");
}

const BODIES = {
  alerts: alertsBody, tree: treeBody, dom: domBody, hot: hotBody, cal: calBody, notif: notifBody, help: helpBody,
};

// The rows of the widgets whose rows the refresh writes only in sight, by the selector that finds them.
const ROWS = { dom: '#widBody .dr', hot: '#widBody .wrow' };

// Which rows can be seen, and the rows as last written: their widget, markups and elements.
let sight = null;
let written = { id: '', rows: [], els: [] };
let followed = [];

/**
 * The rows to write: in sight only, each row out of sight as it was last written (so it is left as
 * it stands), or all of them.
 */
function rowsFor(id, inSightOnly) {
  return (rows) => {
    const last = written;
    const keep = inSightOnly && last.id === id && last.rows.length === rows.length && last.els.length === rows.length;
    const out = keep ? rows.map((row, i) => (sight.seen(last.els[i]) ? row : last.rows[i])) : rows;
    written = { id, rows: out, els: last.els };
    return out;
  };
}

// After a write, the rows followed are those now in the body (none for a widget without such rows).
function followRows(id) {
  const els = Object.hasOwn(ROWS, id) ? $$(ROWS[id]) : [];
  if (written.id !== id) written = { id, rows: [], els: [] };
  written.els = els;
  if (els.length === followed.length && els.every((el, i) => el === followed[i])) return;
  followed = els;
  sight ??= sightOf($('#widBody'), () => {
    if (Object.hasOwn(ROWS, S.wid)) renderWid();
  });
  sight.follow(els);
}

/**
 * Renders the open widget; nothing while none or the watchlist is open. With `inSightOnly` (the
 * refresh timer), the rows out of sight of the widgets that follow them are left as they stand.
 */
export function renderWid(inSightOnly = false) {
  const id = S.wid;
  if (!Object.hasOwn(BODIES, id)) return;
  // The title and the action area hold source texts that the section's translation turns; the
  // body's texts are translated as it is built, so it is marked to be left as it is.
  $('#widTitle').textContent = WID[id];
  $('#widAct').innerHTML = '';
  rowsShown.count = 0;
  setHtml($('#widBody'), `<div data-notr>${BODIES[id](rowsFor(id, inSightOnly === true))}</div>`);
  followRows(id);
  tr($('#secWid'));
  refreshWhileLive();
  if (isWindowed() && !rowsShown.rowH) requestAnimationFrame(followScroll);
}

// The refresh timer runs only while a live widget is shown: rendering one starts it, and its first
// run with no live widget shown stops it.
let refreshing = null;

function refresh() {
  if (LIVE_WIDS.includes(S.wid)) {
    renderWid(true);
    return;
  }
  clearInterval(refreshing);
  refreshing = null;
}

function refreshWhileLive() {
  if (refreshing === null && LIVE_WIDS.includes(S.wid)) refreshing = setInterval(refresh, REFRESH_MS);
}

provide({ renderWid });

$('#widBody')?.addEventListener('scroll', followScroll, { passive: true });
