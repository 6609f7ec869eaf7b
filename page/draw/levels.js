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
import { MF, dragged, hl, lbl, partWidths, plOf, rightPlacer, tag, tw } from './prims.js';

const SLTP_DASH = '3 4';
const lots2 = (lots) => lots.toFixed(2);
const sideColour = (dir) => (dir > 0 ? UP : DN);
const isStopLimit = (o) => OT[o.type].k === 'sl';

const within = (y, H) => y != null && y >= 0 && y <= H;
const inside = (y, H) => y != null && y > 0 && y < H;

// Levels are drawn only in the price chart's band, [0, H] px from the plot's top, never in the
// indicator panes below it.

// What the last frame built, by what it shows: at a tick most levels and labels show what they
// showed, and are taken as they were built. Each is found by its kind and record (its key) and
// taken when it shows what it showed (its pixel heights, its figures as they read, compared as
// values: a frame over a large book writes no text for them); what they all read is the store's
// frame key, and a frame with another forgets them all. Only what a frame asked for is kept for the
// next: each notes the last frame that asked for it, and the next frame lets go of the others, in
// place (a large book keeps thousands).
const store = () => ({ byKey: new Map(), frame: 0, key: '' });

function startFrame(kept, key) {
  if (key !== kept.key) kept.byKey.clear();
  for (const [k, v] of kept.byKey) if (v.frame !== kept.frame) kept.byKey.delete(k);
  kept.key = key;
  kept.frame++;
}

const sameShown = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

function keptOr(kept, key, shows, make) {
  let v = kept.byKey.get(key);
  if (v === undefined || !sameShown(v.shows, shows)) {
    v = { shows, made: make(), frame: 0 };
    kept.byKey.set(key, v);
  }
  v.frame = kept.frame;
  return v.made;
}

// The lines of each record, by the language (their titles) and the plot's width.
const lines = store();

/** The pixel height of a price in the band H px high, or null where it has none there. */
function yIn(H, price) {
  const y = price == null ? null : yOf(price);
  return within(y, H) ? y : null;
}

/** A level line at a height, or nothing without one. */
const lineAt = (y, ...look) => (y === null ? '' : hl(y, ...look));

const liveAlerts = (k) => ALERTS.filter((a) => a.sym === k && !a.hit);

/** The live price of a position's entry line being dragged, or null. */
function entryDrag(p) {
  const d = S.drag;
  return d && d.kind === 'pe' && d.id === p.id && d.price != null ? d.price : null;
}

function alertLines(k, H) {
  return liveAlerts(k).map((a) => {
    const y = yIn(H, dragged('al', a.id, a.price));
    return keptOr(lines, `al|${a.id}`, [y], () => lineAt(y, BLUE, '2 3', 0.9, 'al', a.id, t('Signal')));
  });
}

function orderLines(o, H) {
  const y = yIn(H, dragged('op', o.id, o.price));
  const ly = isStopLimit(o) && o.stage !== 'limit' ? yIn(H, dragged('ol', o.id, o.limit)) : null;
  const sy = o.sl != null ? yIn(H, dragged('os', o.id, o.sl)) : null;
  const ty = o.tp != null ? yIn(H, dragged('ot', o.id, o.tp)) : null;
  if (y === null && ly === null && sy === null && ty === null) return '';
  return keptOr(lines, `o|${o.id}`, [o.type, y, ly, sy, ty], () => {
    const col = sideColour(OT[o.type].d);
    return lineAt(y, col, '6 4', 0.95, 'op', o.id, t("Narxni o'zgartirish uchun sudrang"))
      + lineAt(ly, col, '2 4', 0.6, 'ol', o.id, t('Limit narxi'))
      + lineAt(sy, DN, SLTP_DASH, 0.5, 'os', o.id, t('Zararni cheklash'))
      + lineAt(ty, UP, SLTP_DASH, 0.5, 'ot', o.id, t('Foyda olish'));
  });
}

function positionLines(p, H) {
  const y = yIn(H, p.entry);
  const v = entryDrag(p);
  const vy = yIn(H, v);
  const gain = v != null && (v - p.entry) * p.dir > 0;
  const sy = p.sl != null ? yIn(H, dragged('ps', p.id, p.sl)) : null;
  const ty = p.tp != null ? yIn(H, dragged('pt', p.id, p.tp)) : null;
  if (y === null && vy === null && sy === null && ty === null) return '';
  return keptOr(lines, `p|${p.id}`, [p.dir, y, vy, gain, sy, ty], () => lineAt(y, sideColour(p.dir), '', 0.9,
    'pe', p.id, t("Sudrab zararni cheklash yoki foyda olish qo'ying"))
    + lineAt(vy, gain ? UP : DN, SLTP_DASH, 0.9)
    + lineAt(sy, DN, SLTP_DASH, 0.9, 'ps', p.id, t('Zararni cheklash'))
    + lineAt(ty, UP, SLTP_DASH, 0.9, 'pt', p.id, t('Foyda olish')));
}

function ticketPreview(H) {
  if (S.mode !== 'pending' || ACC.breached || !S.secs?.tk) return '';
  const price = num(fieldValue('pPrice'));
  if (!Number.isFinite(price)) return '';
  return lineAt(yIn(H, price), OT[S.ptype]?.d > 0 ? UP : DN, '1 4', 0.7);
}

/**
 * The level lines of k's alerts, orders and positions and the ticket's preview, in painting order,
 * inside the price chart's band H px high: a piece of markup for each record and the preview.
 */
export function levelLines(k, showLevels, H) {
  startFrame(lines, `${LANG}|${paneW()}`);
  const out = alertLines(k, H);
  if (showLevels) {
    for (const o of ORD) if (o.sym === k) out.push(orderLines(o, H));
    for (const p of POS) if (p.sym === k) out.push(positionLines(p, H));
  }
  out.push(ticketPreview(H));
  return out;
}

// ---- labels ----

// The labels of each record, by what they show but their place: one found again is only placed
// again, and written again only where its place moved. Their frame key: the language, the plot's
// and the axis's widths, the theme and the fonts' widths. `place` places the frame's labels.
const pills = { ...store(), place: null };

// A new pill from what `make` gives.
function newPill(k, y, make) {
  const [price, parts, colour, tagBg = colour, tagText] = make();
  const widths = partWidths(parts);
  return { parts, widths, colour, w: widths.reduce((a, b) => a + b, 0), tag: tag(y, fx(k, price), tagBg, tagText),
    x: undefined, text: '' };
}

// The pill's money part (the one `make` marks `money`) made to read `figure`, its widths with it.
function showFigure(m, figure) {
  const i = m.parts.findIndex((part) => part.money);
  if (i < 0 || (m.parts[i].t === figure.t && m.parts[i].c === figure.c)) return;
  m.parts[i] = figure;
  [m.widths[i]] = partWidths([figure]);
  m.w = m.widths.reduce((a, b) => a + b, 0);
  m.x = undefined;
}

/**
 * A right-aligned pill at height y with its price-axis tag, kept under `key` while it `shows` the
 * same; `make` gives what a new one is built from: [its price, its parts, its colour, the tag's
 * colour (the pill's), the tag's text colour]. A pill whose money figure moves at every tick keeps
 * it out of what it shows and is given it as `figure`, its money part.
 */
function pill(k, y, key, shows, make, figure = null) {
  const m = keptOr(pills, key, shows, () => newPill(k, y, make));
  if (figure) showFigure(m, figure);
  const x = pills.place(y, m.w);
  if (x === null) return m.tag;
  if (x !== m.x) {
    m.x = x;
    m.text = lbl(x, y, m.parts, m.widths, m.colour) + m.tag;
  }
  return m.text;
}

const moneyPart = (text, c) => ({ t: text, c, mono: true, money: true });

function alertLabels(k, H, out) {
  for (const a of liveAlerts(k)) {
    const v = dragged('al', a.id, a.price);
    const y = yOf(v);
    if (!within(y, H)) continue;
    out.push(pill(k, y, `al|${a.id}`, [y, v], () => [v, [{ t: t('Signal'), icon: 'i-bell-simple', c: BLUE },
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
    out.push(pill(k, y, `${kind}|${id}`, [y, v, figure, button], () => {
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
  out.push(pill(k, y, `op|${o.id}`, [y, v, o.type, o.stage, o.lots], () => [v, [{ t: orderName(o), c: col },
    { t: lots2(o.lots), mono: true },
    { t: '✎', c: MUT, b: 'modOrd', id: o.id, title: t("O'zgartirish") },
    { t: '✕', c: MUT, b: 'delOrd', id: o.id, title: t('Bekor qilish') }], col]));
  const waiting = isStopLimit(o) && o.stage !== 'limit';
  if (waiting) {
    const lv = dragged('ol', o.id, o.limit);
    const ly = lv == null ? null : yOf(lv);
    if (inside(ly, H)) {
      out.push(pill(k, ly, `ol|${o.id}`, [ly, lv, o.type], () => [lv, [{ t: t('Limit narxi'), c: col }], col,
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
  const figure = moneyPart(money(f, true), f >= 0 ? UP : DN);
  out.push(pill(p.sym, y, `pe|${p.id}`, [y, p.entry, p.dir, p.lots, left], () => {
    const parts = [{ t: t(p.dir > 0 ? 'SOTIB OLISH' : 'SOTISH'), c: col }, { t: lots2(p.lots), mono: true }];
    if (left !== null) {
      parts.push({ t: `SL ${left}`, c: DN, mono: true, title: t("2 daqiqada SL qo'yilmasa, avtomatik 3% SL qo'yiladi") });
    }
    parts.push(figure,
      { t: '✎', c: MUT, b: 'modPos', id: p.id, title: t("O'zgartirish") },
      { t: '✕', c: MUT, b: 'closePos', id: p.id, title: t('Yopish') });
    return [p.entry, parts, col];
  }, figure));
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
    out.push(pill(k, vy, `pv|${p.id}`, [vy, v, gain, figure], () => [v,
      [{ t: t(gain ? 'Foyda olish' : 'Zararni cheklash'), c }, moneyPart(figure, c)], c]));
  }
}

/**
 * The labels of k's alerts, orders and positions, in that order, inside the price chart's band H px
 * high: a piece of markup for each label with its tag.
 */
export function levelLabels(k, H, showLevels) {
  startFrame(pills, [LANG, paneW(), axisW(), TH.lbg, TH.txt, tw('0', MF), tw('0')].join('|'));
  pills.place = rightPlacer();
  const out = [];
  alertLabels(k, H, out);
  if (!showLevels) return out;
  for (const o of ORD) if (o.sym === k) orderLabels(o, H, out);
  for (const p of POS) if (p.sym === k) positionLabels(p, H, out);
  return out;
}
