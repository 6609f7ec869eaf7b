// The trading layer of the overlay: price alerts, pending orders and positions as level lines the
// pointer drags, the ticket's price preview, and their right-aligned labels with inline buttons and
// price-axis tags.
import { BLUE, DN, MUT, TH, TXT, UP } from '../core/colors.js';
import { money } from '../core/format.js';
import { LANG, t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { fx } from '../market/instruments.js';
import { ACC, ALERTS, ORD, OT, POS } from '../trading/records.js';
import { pnl } from '../trading/figures.js';
import { num } from '../trading/numbers.js';
import { slLeft } from '../trading/tick.js';
import { fieldValue } from '../desk/ticket-fields.js';
import { axisW, paneW, yOf } from '../chart/chart.js';
import { MF, dragged, hl, lbl, partWidths, plOf, rightPlace, tag, tw } from './prims.js';

const SLTP_DASH = '3 4';
const lots2 = (lots) => lots.toFixed(2);
const sideColour = (dir) => (dir > 0 ? UP : DN);
const isStopLimit = (o) => OT[o.type].k === 'sl';

const within = (y, H) => y != null && y >= 0 && y <= H;
const inside = (y, H) => y != null && y > 0 && y < H;

// Levels are drawn only in the price chart's band, [0, H] px from the plot's top, never in the
// indicator panes below it.

/** A level line at a price, or nothing where the price has no pixel in the band H px high. */
function lineAt(H, price, colour, dash, opacity, kind, id, title) {
  const y = price == null ? null : yOf(price);
  return within(y, H) ? hl(y, colour, dash, opacity, kind, id, title) : '';
}

const liveAlerts = (k) => ALERTS.filter((a) => a.sym === k && !a.hit);

/** The live price of a position's entry line being dragged, or null. */
function entryDrag(p) {
  const d = S.drag;
  return d && d.kind === 'pe' && d.id === p.id && d.price != null ? d.price : null;
}

function alertLines(k, H) {
  return liveAlerts(k).map((a) => lineAt(H, dragged('al', a.id, a.price), BLUE, '2 3', 0.9, 'al', a.id,
    t('Signal')));
}

function orderLines(o, H) {
  const col = sideColour(OT[o.type].d);
  let out = lineAt(H, dragged('op', o.id, o.price), col, '6 4', 0.95, 'op', o.id,
    t("Narxni o'zgartirish uchun sudrang"));
  if (isStopLimit(o) && o.stage !== 'limit') {
    out += lineAt(H, dragged('ol', o.id, o.limit), col, '2 4', 0.6, 'ol', o.id, t('Limit narxi'));
  }
  if (o.sl != null) {
    out += lineAt(H, dragged('os', o.id, o.sl), DN, SLTP_DASH, 0.5, 'os', o.id, t('Zararni cheklash'));
  }
  if (o.tp != null) out += lineAt(H, dragged('ot', o.id, o.tp), UP, SLTP_DASH, 0.5, 'ot', o.id, t('Foyda olish'));
  return out;
}

function positionLines(p, H) {
  let out = lineAt(H, p.entry, sideColour(p.dir), '', 0.9, 'pe', p.id,
    t("Sudrab zararni cheklash yoki foyda olish qo'ying"));
  const v = entryDrag(p);
  if (v != null) out += lineAt(H, v, (v - p.entry) * p.dir > 0 ? UP : DN, SLTP_DASH, 0.9);
  if (p.sl != null) {
    out += lineAt(H, dragged('ps', p.id, p.sl), DN, SLTP_DASH, 0.9, 'ps', p.id, t('Zararni cheklash'));
  }
  if (p.tp != null) out += lineAt(H, dragged('pt', p.id, p.tp), UP, SLTP_DASH, 0.9, 'pt', p.id, t('Foyda olish'));
  return out;
}

function ticketPreview(H) {
  if (S.mode !== 'pending' || ACC.breached || !S.secs?.tk) return '';
  const price = num(fieldValue('pPrice'));
  if (!Number.isFinite(price)) return '';
  return lineAt(H, price, OT[S.ptype]?.d > 0 ? UP : DN, '1 4', 0.7);
}

/**
 * The level lines of k's alerts, orders and positions and the ticket's preview, in painting order,
 * inside the price chart's band H px high: a piece of markup for each record and the preview.
 */
export function levelLines(k, showLevels, H) {
  const out = alertLines(k, H);
  if (showLevels) {
    for (const o of ORD) if (o.sym === k) out.push(orderLines(o, H));
    for (const p of POS) if (p.sym === k) out.push(positionLines(p, H));
  }
  out.push(ticketPreview(H));
  return out;
}

// ---- labels ----

// The labels of the last frame, by what they show but their place: at a tick most labels show what
// they showed, and one found again is only placed again, and written again only where its place
// moved. A key holds the label's kind, record, height and figures as they read; what every label
// reads (the language, the plot's and the axis's widths, the theme, the fonts' widths) is the
// frame's key, and a new frame's key forgets them all.
let lastPills = new Map();
let pills = new Map();
let frameKey = '';

function startPills() {
  const key = [LANG, paneW(), axisW(), TH.lbg, TH.txt, tw('0', MF), tw('0')].join('|');
  lastPills = key === frameKey ? pills : new Map();
  pills = new Map();
  frameKey = key;
}

/**
 * A right-aligned pill at height y with its price-axis tag, kept under `key`; `make` gives what a
 * new one is built from: [its price, its parts, its colour, the tag's colour (the pill's), the tag's
 * text colour].
 */
function pill(k, y, key, make) {
  let m = lastPills.get(key) ?? pills.get(key);
  if (!m) {
    const [price, parts, colour, tagBg = colour, tagText] = make();
    const widths = partWidths(parts);
    m = { parts, widths, colour, w: widths.reduce((a, b) => a + b, 0), tag: tag(y, fx(k, price), tagBg, tagText),
      x: undefined, text: '' };
  }
  pills.set(key, m);
  const x = rightPlace(y, m.w);
  if (x === null) return m.tag;
  if (x !== m.x) {
    m.x = x;
    m.text = lbl(x, y, m.parts, m.widths, m.colour) + m.tag;
  }
  return m.text;
}

const moneyPart = (text, c) => ({ t: text, c, mono: true });

function alertLabels(k, H, out) {
  for (const a of liveAlerts(k)) {
    const v = dragged('al', a.id, a.price);
    const y = yOf(v);
    if (!within(y, H)) continue;
    out.push(pill(k, y, `al|${a.id}|${y}|${v}`, () => [v, [{ t: t('Signal'), icon: 'i-bell-simple', c: BLUE },
      { t: '✕', c: MUT, b: 'delAl', id: a.id, title: t("O'chirish") }], BLUE]));
  }
}

function stopLabels(k, id, entry, dir, lots, legs, H, button, out) {
  for (const [kind, name, c, price, act] of legs) {
    if (price == null) continue;
    const v = dragged(kind, id, price);
    const y = yOf(v);
    if (!within(y, H)) continue;
    const figure = money(plOf(k, dir, lots, entry, v), true);
    out.push(pill(k, y, `${kind}|${id}|${y}|${v}|${figure}|${button ? 1 : 0}`, () => {
      const parts = [{ t: t(name), c }, moneyPart(figure, c)];
      if (button) parts.push({ t: '✕', c: MUT, b: act, id, title: t('Olib tashlash') });
      return [v, parts, c];
    }));
  }
}

function orderName(o) {
  if (isStopLimit(o) && o.stage === 'limit') return t(OT[OT[o.type].d > 0 ? 'buy_limit' : 'sell_limit'].n);
  return t(OT[o.type].n);
}

function orderLabels(o, H, out) {
  const k = o.sym;
  const v = dragged('op', o.id, o.price);
  const y = yOf(v);
  if (!within(y, H)) return;
  const dir = OT[o.type].d;
  const col = sideColour(dir);
  out.push(pill(k, y, `op|${o.id}|${y}|${v}|${o.type}|${o.stage}|${o.lots}`, () => [v, [{ t: orderName(o), c: col },
    { t: lots2(o.lots), mono: true },
    { t: '✎', c: MUT, b: 'modOrd', id: o.id, title: t("O'zgartirish") },
    { t: '✕', c: MUT, b: 'delOrd', id: o.id, title: t('Bekor qilish') }], col]));
  const waiting = isStopLimit(o) && o.stage !== 'limit';
  if (waiting) {
    const lv = dragged('ol', o.id, o.limit);
    const ly = lv == null ? null : yOf(lv);
    if (inside(ly, H)) {
      out.push(pill(k, ly, `ol|${o.id}|${ly}|${lv}|${o.type}`, () => [lv, [{ t: t('Limit narxi'), c: col }], col,
        '#24395E', TXT]));
    }
  }
  const entry = waiting ? dragged('ol', o.id, o.limit) : dragged('op', o.id, o.price);
  stopLabels(k, o.id, entry, dir, o.lots, [
    ['os', 'Zararni cheklash', DN, o.sl], ['ot', 'Foyda olish', UP, o.tp]], H, false, out);
}

function positionPill(p, y, out) {
  const col = sideColour(p.dir);
  const left = p.sl == null ? slLeft(p) : null;
  const f = pnl(p);
  const figure = money(f, true);
  const fc = f >= 0 ? UP : DN;
  out.push(pill(p.sym, y, `pe|${p.id}|${y}|${p.entry}|${p.dir}|${p.lots}|${left}|${figure}|${fc}`, () => {
    const parts = [{ t: t(p.dir > 0 ? 'SOTIB OLISH' : 'SOTISH'), c: col }, { t: lots2(p.lots), mono: true }];
    if (left !== null) {
      parts.push({ t: `SL ${left}`, c: DN, mono: true, title: t("2 daqiqada SL qo'yilmasa, avtomatik 3% SL qo'yiladi") });
    }
    parts.push(moneyPart(figure, fc),
      { t: '✎', c: MUT, b: 'modPos', id: p.id, title: t("O'zgartirish") },
      { t: '✕', c: MUT, b: 'closePos', id: p.id, title: t('Yopish') });
    return [p.entry, parts, col];
  }));
}

function positionLabels(p, H, out) {
  const k = p.sym;
  const y = yOf(p.entry);
  if (y == null) return;
  if (inside(y, H)) positionPill(p, y, out);
  stopLabels(k, p.id, p.entry, p.dir, p.lots, [
    ['ps', 'Zararni cheklash', DN, p.sl, 'rmSL'], ['pt', 'Foyda olish', UP, p.tp, 'rmTP']], H, true, out);
  const v = entryDrag(p);
  const vy = v == null ? null : yOf(v);
  if (within(vy, H)) {
    const gain = (v - p.entry) * p.dir > 0;
    const c = gain ? UP : DN;
    const figure = money(plOf(k, p.dir, p.lots, p.entry, v), true);
    out.push(pill(k, vy, `pv|${p.id}|${vy}|${v}|${gain}|${figure}`, () => [v,
      [{ t: t(gain ? 'Foyda olish' : 'Zararni cheklash'), c }, moneyPart(figure, c)], c]));
  }
}

/**
 * The labels of k's alerts, orders and positions, in that order, inside the price chart's band H px
 * high: a piece of markup for each label with its tag.
 */
export function levelLabels(k, H, showLevels) {
  startPills();
  const out = [];
  alertLabels(k, H, out);
  if (!showLevels) return out;
  for (const o of ORD) if (o.sym === k) orderLabels(o, H, out);
  for (const p of POS) if (p.sym === k) positionLabels(p, H, out);
  return out;
}
