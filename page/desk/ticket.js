// The order ticket of the right panel and the quick-trade strip: mode, pending type and default
// prices, the two synchronised lot fields, and every live figure and hint for the order being typed.
import { $$ } from '../core/dom.js';
import { esc, fixed, money } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { LANG, fm, keepTitle, t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { SY, fx, marginOf, pipOf, tick, valOf } from '../market/instruments.js';
import { ask, bid } from '../market/price.js';
import { ACC, OT, isOrderType } from '../trading/records.js';
import { dayLim, equity, openRisk, riskLim } from '../trading/figures.js';
import { num } from '../trading/numbers.js';
import { REPLAY_REFUSAL } from '../trading/ticket.js';
import { lotVal, marketFromTicket } from './ticket-fields.js';
import { say } from '../trading/messages.js';
import { setCell, setOwnText, setText, show } from '../ui/cells.js';
import { lotStep, pendDefaults, signed, stopHint, stopMove } from './ticket-calc.js';

const field = (id) => document.getElementById(id);
const numIn = (id) => num(field(id)?.value);
const pending = () => S.mode === 'pending';

/** Switches the ticket between market ("market") and pending ("pending") orders. */
export function setMode(m) {
  S.mode = m === 'pending' ? 'pending' : 'market';
  for (const b of $$('[data-mode]')) b.setAttribute('aria-pressed', String(b.dataset.mode === S.mode));
  show('pendBox', pending());
  show('placeBtn', pending());
  show('mktBox', !pending());
  if (pending()) defPend();
  say('');
  updTicket();
  bump();
}

// Options carry their text in the interface language; the document translation skips them.
function typeOption([key, ty]) {
  const english = LANG === 'en' ? '' : ` (${esc(ty.mt)})`;
  return `<option data-notr value="${esc(key)}"${key === S.ptype ? ' selected' : ''}>${esc(t(ty.n))}${english}</option>`;
}

/** Fills the pending order type list in the order of the type table. */
export function renderPType() {
  const sel = field('pType');
  if (sel) sel.innerHTML = Object.entries(OT).map(typeOption).join('');
}

/** Writes the default prices of the chosen pending type for the current instrument. */
export function defPend() {
  const k = S.sym;
  const ty = OT[S.ptype];
  const q = { p: SY[k].p, ask: ask(k), bid: bid(k), vol: SY[k].vol, tick: tick(k) };
  const { price, limit } = pendDefaults(ty.k, ty.d, q);
  field('pPrice').value = fx(k, price);
  field('pLimit').value = limit == null ? '' : fx(k, limit);
  updTicket();
}

/** A change of the pending type list. */
export function pickPType(type) {
  if (!isOrderType(type)) return;
  S.ptype = type;
  defPend();
  bump();
}

/** The entry price a pending order's stops are measured from; null in market mode. */
function pendingRef(ty) {
  if (!pending()) return null;
  return numIn(ty.k === 'sl' ? 'pLimit' : 'pPrice');
}

function stopHints(k, lots, ty) {
  const quotes = { dir: pending() ? ty.d : null, ref: pendingRef(ty), mid: SY[k].p, ask: ask(k), bid: bid(k) };
  for (const [which, hint] of [['sl', 'slHint'], ['tp', 'tpHint']]) {
    const move = stopMove(which, numIn(which), quotes);
    if (move === null) {
      setCell(hint, '', '');
      continue;
    }
    const h = stopHint(valOf(k, move, lots), ACC.start);
    setCell(hint, h.text, h.cls);
  }
}

function priceHint(k, ty) {
  const pp = numIn('pPrice');
  if (!pending() || !Number.isFinite(pp)) {
    setText('pPriceHint', '');
    return;
  }
  const x = (pp - (ty.d > 0 ? ask(k) : bid(k))) / pipOf(k);
  setText('pPriceHint', fm('{0} punkt', signed(x, 1)));
}

// The quick-trade strip on the chart shows the quotes whatever the ticket does.
function stripQuotes(k) {
  setText('qBid', fx(k, bid(k)));
  setText('qAsk', fx(k, ask(k)));
}

function quotes(k) {
  setText('bid', fx(k, bid(k)));
  setText('ask', fx(k, ask(k)));
  setText('spread', fixed(SY[k].sp / pipOf(k), 1));
}

function figures(k, lots) {
  setText('iMargin', money(marginOf(k, lots)));
  setText('iPip', money(valOf(k, pipOf(k), lots)));
  const r = openRisk();
  setCell('iRisk', `${money(r)} / ${money(riskLim())}`, r >= 0.9 * riskLim() ? 'down' : '');
  setText('iDay', money(Math.max(0, dayLim() - Math.max(0, ACC.dayStart - equity()))));
}

// Whether the trading buttons were last set disabled, and the strip; the tick sets them only when that changes.
let buttonsClosed = null;

function placeButton(ty, closed) {
  const place = field('placeBtn');
  if (!place) return;
  const cls = `place ${ty.d > 0 ? 'b' : 's'}`;
  if (place.className !== cls) place.className = cls;
  setOwnText(place, `${t('Joylashtirish')} · ${t(ty.n)}`);
  place.disabled = closed;
}

// While the account is closed the trading buttons stay disabled; the fields stay editable. The
// chart's strip stays off during a bar replay too: it trades at, and shows, the live price that the
// replay keeps hidden (the ticket's own buttons answer with the replay's refusal).
function tradeButtons(ty, form = true) {
  const closed = Boolean(ACC.breached);
  if (form) placeButton(ty, closed);
  const state = `${closed} ${Boolean(S.rp)}`;
  if (state === buttonsClosed) return;
  buttonsClosed = state;
  for (const b of $$('#mktBox button')) b.disabled = closed;
  for (const b of $$('#qt button')) {
    b.disabled = closed || Boolean(S.rp);
    // A button off for the replay says why; the same refusal the ticket's own buttons give.
    keepTitle(b, S.rp && !closed ? REPLAY_REFUSAL : null);
  }
}

/**
 * Refreshes every ticket figure, hint and button; `live` (the market tick) leaves `S.ver` alone. The
 * tick leaves a closed ticket's figures as they are (`applyLayout` refreshes them as it opens) and
 * writes only the quick-trade strip's.
 */
export function updTicket(live = false) {
  const k = S.sym;
  const ty = OT[S.ptype] ?? OT.buy_limit;
  stripQuotes(k);
  if (live === true && !S.secs.tk) {
    tradeButtons(ty);
    return;
  }
  const lots = lotVal();
  quotes(k);
  // The form's parts follow the mode, the type, the expiry, the language and the account's state,
  // never the prices: a tick that finds them as the last refresh left them leaves them alone.
  const form = formOf(ty);
  const formChanged = live !== true || form !== formShown;
  formShown = form;
  if (formChanged) {
    show('pSLBox', pending() && ty.k === 'sl');
    show('pAtBox', pending() && field('pExp')?.value === 'at');
    setOwnText(field('pPriceLab'), t(ty.k === 'sl' ? 'Stop narxi' : 'Narx'));
  }
  stopHints(k, lots, ty);
  priceHint(k, ty);
  figures(k, lots);
  tradeButtons(ty, formChanged);
  if (live !== true) bump();
}

// What the form's parts show, as the last full refresh wrote them.
let formShown = null;
const formOf = (ty) => `${S.mode}|${ty.k}|${ty.d}|${ty.n}|${field('pExp')?.value}|${LANG}|${Boolean(ACC.breached)}`;

/** Copies the lot field that changed ("q": the quick-trade strip's) into the other one. */
export function syncLot(from) {
  const [src, dst] = from === 'q' ? ['qLot', 'lots'] : ['lots', 'qLot'];
  const el = field(dst);
  if (el) el.value = field(src)?.value ?? '';
  updTicket();
}

/** One step of the lot buttons, up (1) or down (−1). */
export function stepLot(dir) {
  if (dir !== 1 && dir !== -1) return;
  field('lots').value = lotStep(lotVal(), dir).toFixed(2);
  syncLot('t');
}

/** The ticket's buy (dir 1) and sell (dir −1) buttons. */
export function market(dir) {
  if (marketFromTicket(dir)) updTicket();
}

/** A buy (1) or sell (−1) button of the ticket or, when quick, of the quick-trade strip. */
export function tradeSide(dir, quick) {
  if (dir !== 1 && dir !== -1) return;
  S.quick = quick;
  try {
    market(dir);
  } finally {
    // A failing order must not leave later ticket messages routed as quick-trade toasts.
    S.quick = false;
  }
}

provide({ updTicket });
