// The chart properties as data: defaults, colour keys with their theme defaults, the colour
// schemes, the show list, the check of a stored record, the period keys of the separators, the
// zoom step and the dialog's preview picture. Pure: the theme, bars and coordinates come in.
import { esc } from '../core/format.js';
import { UP, DN, GOLD, MUT } from '../core/colors.js';

/** Default chart properties, in field order. */
export const CPD = Object.freeze({
  shift: true, auto: true, fix: false, scale: 0, cmag: false, ohlc: true, name: true, qt: true, bid: true,
  ask: false, sep: false, grid: true, cd: true, lvl: true, wm: false, col: Object.freeze({}),
});

/** Colour keys in dialog order: [key, Uzbek label]. */
export const CPCOL = Object.freeze([
  ['bg', 'Fon'], ['txt', 'Matn va shkalalar'], ['grid', "To'r"], ['up', "O'suvchi sham"], ['dn', 'Tushuvchi sham'],
  ['wu', "O'suvchi sham soyasi"], ['wd', 'Tushuvchi sham soyasi'], ['line', 'Chiziqli grafik'],
  ['bidc', "Bid chizig'i"], ['askc', "Ask chizig'i"], ['sepc', 'Davr ajratgichlari'], ['cross', 'Kursor chiziqlari'],
].map(Object.freeze));

const COL_KEYS = CPCOL.map(([k]) => k);

const colours = (list) => Object.freeze(Object.fromEntries(COL_KEYS.map((k, i) => [k, list[i]])));

// Theme defaults of every colour key: dark, light.
const DARK = colours(['#09152D', MUT, '#16264A', UP, DN, UP, DN, GOLD, '#97A6C0', '#D9735A', '#2E4670', '#97A6C0']);
const LIGHT = colours(['#FFFFFF', '#5C6F91', '#E3E8EF', UP, DN, UP, DN, '#A8853F', '#97A6C0', '#D9735A', '#B8C2D1',
  '#5C6F91']);

/** The theme's default colours. */
export const cdef = (light) => (light ? LIGHT : DARK);

/** Colour schemes: [key, Uzbek name, colour map]; the theme scheme overrides nothing. */
export const CPSCH = Object.freeze([
  ['theme', "Mavzu bo'yicha (standart)", Object.freeze({})],
  ['black', 'Klassik qora', colours(['#000000', '#C9CDD2', '#1C2421', '#2BD07B', '#E5534B', '#2BD07B', '#E5534B',
    '#2BD07B', '#9AA0A6', '#E5534B', '#3A4148', '#9AA0A6'])],
  ['white', 'Oq fon', colours(['#FFFFFF', '#3B4A63', '#ECEFF4', '#1E9E5A', '#C9503A', '#1E9E5A', '#C9503A', '#09152D',
    '#7A879C', '#C9503A', '#C5CDD8', '#3B4A63'])],
  ['gold', 'Oltin', colours(['#09152D', '#97A6C0', '#16264A', '#D1B062', '#5C6F91', '#D1B062', '#5C6F91', '#D1B062',
    '#D1B062', '#97A6C0', '#2E4670', '#D1B062'])],
].map(Object.freeze));

/** The dialog's show list: [field, Uzbek label]. */
export const CPSHOW = Object.freeze([
  ['ohlc', 'OHLC qiymatlari'], ['name', 'Instrument nomi va tavsifi'], ['qt', 'Tezkor savdo tugmalari'],
  ['bid', "Bid narx chizig'i"], ['ask', "Ask narx chizig'i"], ['sep', 'Davr ajratgichlari'], ['grid', "To'r"],
  ['vol', 'Hajmlar'], ['hist', 'Savdo tarixi'], ['lvl', "Savdo darajalari (pozitsiya, order, SL/TP)"],
  ['cd', 'Sham yopilishigacha vaqt'], ['wm', 'Instrument nomi fonda (suv belgisi)'],
].map(Object.freeze));

/** A colour of the form the properties store: # and six hexadecimal digits. */
export const isHex6 = (v) => typeof v === 'string' && /^#[0-9a-fA-F]{6}$/.test(v);

const SCALES = [0, 1, 2];

/** The overrides of a stored colour map that name a known key with a valid colour, in stored order. */
export function readCol(raw) {
  const out = {};
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return out;
  for (const [k, v] of Object.entries(raw)) if (COL_KEYS.includes(k) && isHex6(v)) out[k] = v;
  return out;
}

/**
 * Chart properties from a stored record: every field of the defaults that has the right type and
 * value, the defaults elsewhere, a checked copy of the colours, and `mvol` when it is a switch.
 */
export function readCP(raw) {
  const ok = raw && typeof raw === 'object' && !Array.isArray(raw);
  const out = {};
  for (const [k, d] of Object.entries(CPD)) {
    if (k === 'col') continue;
    const v = ok ? raw[k] : undefined;
    const valid = k === 'scale' ? SCALES.includes(v) : typeof v === typeof d;
    out[k] = valid ? v : d;
  }
  out.col = readCol(ok ? raw.col : null);
  if (ok && typeof raw.mvol === 'boolean') out.mvol = raw.mvol;
  return out;
}

/** The effective colour of a key: the record's override, else the theme default. */
export const colourOf = (props, key, light) => props?.col?.[key] ?? cdef(light)[key];

/** The key of the scheme whose colour map equals `col` exactly (keys, order, values), or "". */
export function schemeOf(col) {
  const text = JSON.stringify(col ?? {});
  return CPSCH.find(([, , c]) => JSON.stringify(c) === text)?.[0] ?? '';
}

const DAY = 86400;
const WEEK = 604800;
const TZ_SHIFT = 5 * 3600;

/** Period key of a bar start: days below 4 h bars, weeks (from Monday UTC+5) below days, months below weeks, else years. */
export function sepKey(t, tfSec) {
  const d = new Date((t + TZ_SHIFT) * 1000);
  const y = d.getUTCFullYear();
  if (tfSec < 14400) return y * 1000 + Math.floor((Date.UTC(y, d.getUTCMonth(), d.getUTCDate()) - Date.UTC(y, 0, 1)) / 864e5);
  if (tfSec < DAY) return Math.floor((t + TZ_SHIFT + 3 * DAY) / WEEK);
  if (tfSec < WEEK) return y * 12 + d.getUTCMonth();
  return y;
}

/** Start times of the bars that open a new period (the first bar never does). */
export function sepTimes(bars, tfSec) {
  const out = [];
  let prev = null;
  for (const b of bars) {
    const k = sepKey(b.time, tfSec);
    if (prev !== null && k !== prev) out.push(b.time);
    prev = k;
  }
  return out;
}

const ZOOM = 1.3;
const MIN_SPACING = 1;
const MAX_SPACING = 60;

/** Bar spacing after one zoom step in (dir 1) or out (dir −1), kept within 1 … 60 px. */
export function zoomSpacing(bs, dir) {
  const v = dir > 0 ? bs * ZOOM : bs / ZOOM;
  return Math.min(MAX_SPACING, Math.max(MIN_SPACING, v));
}

/** Quick order types at price p: a buy limit below the ask, else a buy stop; a sell limit above the bid, else a sell stop. */
export function quickTypes(p, askPx, bidPx) {
  return [p < askPx ? 'buy_limit' : 'buy_stop', p > bidPx ? 'sell_limit' : 'sell_stop'];
}

// Sample candles of the preview: open, close, wick top, wick bottom (screen y).
const SAMPLE = [[50, 40, 30, 64], [46, 58, 40, 70], [58, 36, 28, 52], [40, 30, 24, 56], [30, 50, 26, 60],
  [50, 34, 30, 46], [38, 28, 22, 58], [30, 26, 20, 44]];
const BODY_W = 18;

function sampleCandle([o, cl, top, bot], i, c, hollow) {
  const x = 40 + 56 * i;
  const rise = cl < o;
  const y = Math.min(o, cl);
  const h = Math.max(2, Math.abs(o - cl));
  const col = rise ? c('up') : c('dn');
  const wick = rise ? c('wu') : c('wd');
  const fill = rise && hollow ? 'none' : esc(col);
  return `<line x1="${x}" y1="${top}" x2="${x}" y2="${bot}" stroke="${esc(wick)}" stroke-width="1.5"/>`
    + `<rect x="${x - BODY_W / 2}" y="${y}" width="${BODY_W}" height="${h}" fill="${fill}" stroke="${esc(col)}"/>`;
}

const hline = (y, col, dash) => `<line x1="0" y1="${y}" x2="520" y2="${y}" stroke="${esc(col)}" stroke-dasharray="${dash}"/>`;

/** The preview picture of the properties dialog for a working copy, its colour function and its label. */
export function previewSVG(pd, c, sym, tfShort) {
  const out = [`<svg viewBox="0 0 520 96" width="100%" height="96" preserveAspectRatio="none" data-notr>`,
    `<rect width="520" height="96" rx="8" fill="${esc(c('bg'))}"/>`];
  if (pd.grid) {
    for (let x = 40; x <= 460; x += 60) out.push(`<line x1="${x}" y1="0" x2="${x}" y2="96" stroke="${esc(c('grid'))}"/>`);
    for (const y of [24, 48, 72]) out.push(`<line x1="0" y1="${y}" x2="520" y2="${y}" stroke="${esc(c('grid'))}"/>`);
  }
  if (pd.sep) out.push(`<line x1="236" y1="0" x2="236" y2="96" stroke="${esc(c('sepc'))}" stroke-dasharray="3 4"/>`);
  if (pd.wm) {
    out.push(`<text x="260" y="60" text-anchor="middle" font-family="Figtree, sans-serif" font-weight="800"`
      + ` font-size="34" fill="${esc(c('txt'))}" fill-opacity=".14">${esc(sym)}</text>`);
  }
  SAMPLE.forEach((s, i) => out.push(sampleCandle(s, i, c, pd.type === 'hollow')));
  if (pd.bid) out.push(hline(44, c('bidc'), '1 3'));
  if (pd.ask) out.push(hline(40, c('askc'), '4 3'));
  out.push(`<text x="10" y="88" font-family="'JetBrains Mono', monospace" font-size="10" fill="${esc(c('txt'))}">`
    + `${esc(sym)} · ${esc(tfShort)}</text></svg>`);
  return out.join('');
}
