// The rows of the style dialog as markup, and the reading of what was typed into them. Pure:
// the markup is built from the working copy with every variable text escaped; the dialog module
// writes it, translates it and reads the fields back through the checks here.
import { esc } from '../core/format.js';
import { TOOLS } from './catalogue.js';
import { TEXT_MAX, cutText } from './records.js';

const WIDTHS = [1, 2, 3, 4];
const LINE_STYLES = [['solid', 'Yaxlit'], ['dash', 'Shtrix'], ['dot', 'Nuqtali']];
export const FS_MIN = 8;
export const FS_MAX = 64;
const FS_EMPTY = 14;

const EXTENDS = new Set(['trend', 'ray', 'ext', 'arrow', 'chan', 'fibr', 'fibe', 'fibc']);
const FILLS = new Set(['rect', 'ell', 'tri', 'chan']);
const NO_LINE = new Set(['long', 'short', 'range']);
const BANDED = new Set(['fibr', 'fibe']);

/** Tools whose style holds levels: the Fibonacci group but the spiral, and Gann's box and fan. */
export const isLevelTool = (type) => (TOOLS[type]?.g === 'fib' && type !== 'fibsp') || type === 'gbox' || type === 'gfan';

/** A colour button of the working copy's key. */
export const swBtn = (key, colour) => `<button type="button" class="swb" data-swk="${esc(key)}"`
  + ` style="background:${esc(colour)}" aria-label="Rang"></button>`;

/** A width list of key; the entry equal to the value is selected (none when it matches none). */
export const wSel = (key, value) => `<select class="in" data-wk="${esc(key)}" style="width:76px">${WIDTHS
  .map((w) => `<option value="${w}"${w === value ? ' selected' : ''}>${w}px</option>`).join('')}</select>`;

/** The line-style list with the current style selected. */
export const lsSel = (value) => `<select class="in" id="sLs" style="width:120px">${LINE_STYLES
  .map(([v, name]) => `<option value="${v}"${v === value ? ' selected' : ''}>${name}</option>`).join('')}</select>`;

const row = (name, field) => `<div class="srow"><span>${name}</span>${field}</div>`;
const line = (name, ...cells) => `<div class="sline"><span>${name}</span>${cells.join('')}</div>`;
const check = (id, name, on) => `<label class="chk"><input type="checkbox" id="${id}"${on ? ' checked' : ''}>`
  + `<span>${name}</span></label>`;

function levelGrid(lv) {
  const cells = lv.map((l, i) => `<div class="chk"><input type="checkbox" data-lon="${i}"${l.on ? ' checked' : ''}`
    + ` aria-label="${esc(String(l.v))}"><input class="in" type="number" data-lv="${i}" step="0.001"`
    + ` value="${esc(String(l.v))}">${swBtn(`lv${i}`, l.c)}</div>`).join('');
  return `<div class="srow"><span>Darajalar</span></div><div class="lvls">${cells}</div>`;
}

/** The body of a drawing's dialog for its type and working style, rows in their fixed order. */
export function drawRows(type, st) {
  const levels = isLevelTool(type);
  let out = '';
  if (type === 'text') {
    out += `<div class="srow"><span>Matn</span></div><textarea id="sTxt" class="in" rows="3" maxlength="${TEXT_MAX}"`
      + ` data-notr>${esc(cutText(st.txt ?? ''))}`
      + '</textarea>';
    out += row("Shrift o'lchami", `<input class="in" type="number" id="sFs" min="${FS_MIN}" max="${FS_MAX}"`
      + ` value="${esc(String(st.fs ?? FS_EMPTY))}">`);
  }
  if (!levels && !NO_LINE.has(type)) {
    out += line('Rang va qalinlik', swBtn('c', st.c), wSel('w', st.w));
    if (type !== 'text') out += row('Chiziq uslubi', lsSel(st.ls));
  }
  if (levels) out += line('Chiziq qalinligi', '<span></span>', wSel('w', st.w)) + row('Chiziq uslubi', lsSel(st.ls));
  if (EXTENDS.has(type)) out += check('sLx', 'Chapga uzaytirish', st.lx) + check('sRx', "O'ngga uzaytirish", st.rx);
  if (FILLS.has(type)) out += check('sFill', "Fon bilan to'ldirish", st.fill);
  if (levels) {
    out += check('sLbl', 'Daraja yozuvlari', st.lbl);
    if (BANDED.has(type)) out += check('sBg', 'Fon', st.bg) + check('sRev', 'Teskari', st.rev);
    out += levelGrid(Array.isArray(st.lv) ? st.lv : []);
  }
  return out;
}

/** The body of an indicator's dialog from its definition D and the working copy. */
export function indRows(D, set) {
  let out = '';
  for (const [key, name, def, min, max] of D.p) {
    out += row(esc(name), `<input class="in" type="number" id="ip_${esc(key)}" step="${def < 1 ? 0.001 : 1}"`
      + ` min="${min}" max="${max}" value="${esc(String(set.p[key]))}">`);
  }
  D.L.forEach(([, name, , style], j) => {
    if (style === 'vol') return;
    out += line(esc(name), swBtn(`ic${j}`, set.c[j]), style === 'hist' ? '<span></span>' : wSel(`iw${j}`, set.w[j]));
  });
  return out;
}

/** A typed decimal: the number, or null when the text holds none (empty, or not finite). */
export function decimal(text) {
  const s = String(text ?? '').trim().replace(',', '.');
  if (s === '') return null;
  const v = Number(s);
  return Number.isFinite(v) ? v : null;
}

/** A typed text size: clamped into 8 … 64; empty or zero is 14. */
export function fontSize(text) {
  const v = decimal(text);
  return Math.max(FS_MIN, Math.min(FS_MAX, v || FS_EMPTY));
}

/** A typed parameter of row [key, name, default, min, max]: whole when the default is 1 or more, clamped; else old. */
export function paramOf(text, [, , def, min, max], old) {
  const v = decimal(text);
  if (v === null) return old;
  return Math.max(min, Math.min(max, def >= 1 ? Math.round(v) : v));
}

/** A typed level value, or the old one when the field holds no finite number. */
export const levelOf = (text, old) => decimal(text) ?? old;
