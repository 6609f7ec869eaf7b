// The script editor, the "script" tab of the bottom panel: a text area with line numbers, the
// sample and saved-script list, add to chart, save, new and delete, the one-line status of the
// last check and the reference card. Saved scripts live in the store under "scripts", a list that
// every window shares: a write merges this window's change into the list as stored.
import { $, toast, toastRefused, toastSaved } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { call, provide } from '../core/hooks.js';
import { fm, keepText, t, tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { nextFreeId } from '../core/ids.js';
import { SHARED_MAX, sharedFull, sharedList } from '../core/shared-list.js';
import { nowS } from '../core/time.js';
import { LONG_TABLE } from '../core/rows-window.js';
import { menuUnder } from '../ui/menu.js';
import { menuRows } from '../ui/menu-window.js';
import { genBars } from '../chart/bars.js';
import { addInd, scriptsFull } from '../chart/ind-instances.js';
import { isLimit, sizeFault } from './bounds.js';
import { DEFAULT_NAME } from './run.js';
import { qzDef as defOnBars } from './def.js';
import { NEW_SCRIPT, QZT } from './samples.js';
import { checkScripts, findSaved, freshScript } from './saved.js';

const TAB = '  ';

const LIST = sharedList('scripts', {
  read: (value, dropped, known) => checkScripts(value, { ids: true, dropped, known }),
  fresh: freshScript,
  // The journal belongs to the trading room, which the script room does not import.
  dropped: (i, field) => call('log', field === 'name' ? fm('Saqlangan skript nomi qisqartirildi: #{0}', i + 1)
    : fm("Saqlangan skript o'qilmadi va tashlab ketildi: #{0}", i + 1), true),
  unreadable: (where) => fm("Saqlangan skriptlar o'qilmadi; ularning matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi", where),
  partlyRead: (where) => fm("Saqlangan skriptlar to'liq o'qilmadi; ularning asl matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi", where),
  after: () => showPicker(),
});
/** The saved scripts, read at their first use and after every write. */
const scripts = () => LIST.list;
/** The saved script being edited, or null (a sample or a new text). */
let EDITED = null;

// The trial run uses the main chart's bars, or fresh bars of its instrument and timeframe.
const trialBars = () => (S.bars.length ? S.bars : genBars(S.sym, S.tf, nowS()));

/** The definition of a script text over the main chart; raises QZErr. */
export const qzDef = (src) => defOnBars(src, trialBars());

const area = () => $('#qzSrc');
const currentAt = () => findSaved(scripts(), EDITED, -1);
const current = () => scripts()[currentAt()] ?? null;

/** Writes the status line: the message as text, in the bad style when `bad`. */
export function qzOut(message, bad = false) {
  const el = $('#qzOut');
  if (!el) return;
  // Kept with its source, the line reads in the new language after a switch.
  keepText(el, message);
  el.className = bad ? 'out bad' : 'out';
}

// Source texts stand as they are: the editor is translated as a whole with `tr`.
const button = (id, cls, icon, label) => `<button type="button" id="${id}" class="${cls}">${ic(icon)}`
  + `<span>${label}</span></button>`;

// The picker's choice that opens the whole saved list in the shared menu, past a list the picker
// could hold: a list box of thousands of choices takes the page for a second to lay out.
const ALL_SAVED = 'all';

const savedOption = (s, i, cur) => `<option value="s${i}"${i === cur ? ' selected' : ''}>${esc(s.name)}</option>`;

// The saved scripts in the picker: every one of a short list; of a long one, the one being edited
// and the choice that lists them all.
function savedOptions(list, cur) {
  if (list.length <= LONG_TABLE) return list.map((s, i) => savedOption(s, i, cur)).join('');
  return (list[cur] ? savedOption(list[cur], cur, cur) : '')
    + `<option value="${ALL_SAVED}">${esc(fm('Barcha saqlangan skriptlar ({0})…', list.length))}</option>`;
}

function optionsHtml() {
  const samples = QZT.map(([name], i) => `<option value="t${i}">${esc(name)}</option>`).join('');
  const list = scripts();
  const saved = list.length
    ? `<optgroup label="${esc(t('Saqlangan skriptlar'))}" data-notr>${savedOptions(list, currentAt())}</optgroup>`
    : '';
  return `<option value="">Namunalar…</option>${samples}${saved}`;
}

const pickerHtml = () => `<select id="qzTpl" class="in" aria-label="Namunalar">${optionsHtml()}</select>`;

/**
 * Builds the picker's choices afresh in the language of the moment, after another window's write
 * or a language switch (a group label is no text that `tr` translates). The text stays, and so
 * does the sample shown; the current saved script is chosen by its record.
 */
export function showPicker() {
  const sel = $('#qzTpl');
  if (!sel) return;
  const shown = sel.value;
  sel.innerHTML = optionsHtml();
  tr(sel);
  if (!current() && shown.startsWith('t')) sel.value = shown;
  CHOSEN = sel.value;
}

const FUNCTIONS = 'sma ema rma wma vwma stdev highest lowest rsi atr tr change mom roc cum crossover crossunder iff nz '
  + 'abs max min avg sqrt log pow round';
const OPERATORS = '+ \u2212 * / % < > <= >= == != and or not';
const code = (text) => `<b data-notr>${esc(text)}</b>`;

function referenceHtml() {
  const examples = ['indicator("Nom", pane=true)', 'x = input(14, "Davr")',
    'plot(qiymat, "Nom", color=#2BD07B, width=2, style="line|hist|dots")', 'hline(70)'];
  return '<div class="ref"><h4>QZ Skript</h4><p>Oddiy til: har bir qatorda bitta ifoda.</p>'
    + `<h4>Asosiy</h4>${examples.map((e) => `<div>${code(e)}</div>`).join('')}`
    + `<h4>Ma'lumotlar</h4><div>${code('open high low close volume hl2 hlc3 ohlc4 bar_index')}</div>`
    + `<div>${code('close[1]')} — <span>oldingi sham</span></div>`
    + `<h4>Funksiyalar</h4><div>${code(FUNCTIONS)}</div>`
    + `<h4>Amallar</h4><div>${code(OPERATORS)}&nbsp;&nbsp;${code('a ? b : c')}</div></div>`;
}

function editorHtml() {
  const del = current() ? button('qzDel', 'bt', 'i-trash', "O'chirish") : '';
  return '<div class="sed"><div class="ed"><div class="tb2">'
    + `${pickerHtml()}${button('qzAdd', 'bt g', 'i-play-circle', "Grafikka qo'shish")}`
    + `${button('qzSave', 'bt', 'i-floppy-disk', 'Saqlash')}${button('qzNew', 'bt', 'i-plus', 'Yangi')}${del}</div>`
    + '<div class="code"><div id="qzLn" class="ln" data-notr></div><textarea id="qzSrc" spellcheck="false" '
    + 'autocomplete="off" autocorrect="off" autocapitalize="off" data-notr></textarea></div>'
    + `<div id="qzOut" class="out" data-notr></div></div>${referenceHtml()}</div>`;
}

// The line-number column is one text node "1\n2\n…\nn" that a change of the line count grows or
// cuts by the lines that changed, and the text area's height follows the count (its lines never
// wrap), so a key press that keeps the count costs no layout of the text.
const column = { shown: 0, lead: 0, pad: 0 };

function lineCount(text) {
  let n = 1;
  for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) n++;
  return n;
}

// Length of "1\n2\n…\nn".
function numbersLength(n) {
  let total = Math.max(0, n - 1);
  for (let digits = 1, lo = 1; lo <= n; digits++, lo *= 10) total += (Math.min(n, lo * 10 - 1) - lo + 1) * digits;
  return total;
}

function numbers(from, to) {
  let out = '';
  for (let i = from; i <= to; i++) out += i === 1 ? '1' : `\n${i}`;
  return out;
}

function updLines() {
  const ta = area();
  const ln = $('#qzLn');
  if (!ta || !ln) return;
  const n = lineCount(ta.value);
  let node = ln.firstChild;
  if (!node || node.nodeType !== Node.TEXT_NODE || node.nextSibling) {
    ln.replaceChildren(document.createTextNode(''));
    node = ln.firstChild;
    column.shown = 0;
  }
  if (n === column.shown) return;
  if (n > column.shown) node.appendData(numbers(column.shown + 1, n));
  else node.deleteData(numbersLength(n), node.length - numbersLength(n));
  column.shown = n;
  ta.style.height = `${n * column.lead + column.pad}px`;
}

function measureLines(ta) {
  const cs = getComputedStyle(ta);
  column.lead = parseFloat(cs.lineHeight) || 0;
  column.pad = (parseFloat(cs.paddingTop) || 0) + (parseFloat(cs.paddingBottom) || 0);
  column.shown = 0;
}

// A failure of the language in the status line: with its line, when it has one.
function showFailure(err) {
  const message = String(err?.message ?? err);
  qzOut(Number.isFinite(err?.line) ? fm('{0}-qator: {1}', err.line, message) : message, true);
}

// A text past the size bound never reaches the text area: laying it out alone would stall the
// page. Answers whether the text area took the text.
function setText(text) {
  const ta = area();
  if (!ta) return false;
  const tooLong = sizeFault(text);
  if (tooLong) {
    showFailure(tooLong);
    return false;
  }
  ta.value = text;
  updLines();
  qzCheck();
  return true;
}

// A paste of this many characters or more goes in as one change of the value: the browser's own
// insertion lays a long text out line by line, ten times slower (200 ms for 64 KB here), and such
// a paste is then no step of the text area's own undo.
const BULK_PASTE = 4096;

// A paste that would take the text past the size bound is refused before the text area takes it.
function paste(e) {
  const ta = e.currentTarget;
  const pasted = e.clipboardData?.getData('text/plain') ?? '';
  const tooLong = sizeFault(ta.value.slice(0, ta.selectionStart) + pasted + ta.value.slice(ta.selectionEnd));
  if (tooLong) {
    e.preventDefault();
    showFailure(tooLong);
  } else if (pasted.length >= BULK_PASTE) {
    e.preventDefault();
    ta.setRangeText(pasted, ta.selectionStart, ta.selectionEnd, 'end');
    updLines();
  }
}

/** Checks the editor's text: the definition on success, else null; the status line says which. */
export function qzCheck() {
  try {
    const def = qzDef(area()?.value ?? '');
    qzOut(fm("Xato yo'q · {0} · {1} ta chiziq", def.n, def.L.length));
    return def;
  } catch (err) {
    showFailure(err);
    return null;
  }
}

/** Checks the text and adds it to the main chart with the definition's defaults. */
export function qzAdd() {
  const full = scriptsFull();
  if (full) {
    qzOut(full, true);
    return;
  }
  const def = qzCheck();
  if (!def) return;
  addInd('script', undefined, undefined, def.w, def);
  toast(fm("Indikator qo'shildi: {0}", def.n));
}

function rerender() {
  const tbl = $('#tbl');
  if (!tbl) return;
  tbl.innerHTML = '';
  renderScript(tbl);
}

// Every write is merged into the list as stored now, so another window's scripts are kept. Answers
// whether the store took it.
function writeScripts(change) {
  const { taken, moved } = LIST.write((list) => { EDITED = change(list, findSaved(list, EDITED, -1)); });
  if (EDITED && moved.has(EDITED.id)) EDITED = { ...EDITED, id: moved.get(EDITED.id) };
  return taken;
}

/** Saves the text: over the current saved script, else as a new one that becomes current. */
export function qzSave() {
  // A save over the script being edited adds none.
  if (!current() && sharedFull(scripts().length)) {
    const full = fm("Ko'pi bilan {0} ta skript: yangisini saqlashdan oldin birini o'chiring", SHARED_MAX);
    qzOut(full, true);
    toast(full, true);
    return;
  }
  const src = area()?.value ?? '';
  let name = DEFAULT_NAME;
  try {
    name = qzDef(src).n;
  } catch (err) {
    // A script with errors is saved too, under the default name; one past a bound is not.
    if (isLimit(err)) {
      showFailure(err);
      return;
    }
  }
  const taken = writeScripts((list, at) => {
    if (at >= 0) {
      list[at] = { ...list[at], name, src };
      return list[at];
    }
    const rec = { id: nextFreeId(list.map((r) => r.id)), name, src };
    list.push(rec);
    return rec;
  });
  toastSaved(taken, fm('Skript saqlandi: {0}', name));
  rerender();
}

/** Puts the new-script text into the editor; no saved script is current. */
export function qzNew() {
  EDITED = null;
  setText(NEW_SCRIPT);
}

/** Removes the current saved script, without confirmation; nothing when none is current. */
export function qzDel() {
  if (!current()) return;
  const taken = writeScripts((list, at) => {
    if (at >= 0) list.splice(at, 1);
    return null;
  });
  if (!taken) toastRefused();
  rerender();
}

// The picker's choice shown last, and the saved list as the open menu showed it (another window's
// write may change the list meanwhile).
let CHOSEN = '';
let LISTED = [];
// A saved script's row height in the menu until one is measured.
const SAVED_ROW_PX = 34;

const savedRow = (s, i, cur) => `<button type="button" data-qzpick="${i}"${i === cur ? ' aria-current="true"' : ''}>`
  + `<span data-notr>${esc(s.name)}</span></button>`;

// The whole saved list in the shared menu under the picker, which goes back to what it showed.
function listSaved(sel) {
  sel.value = CHOSEN;
  LISTED = scripts();
  const cur = currentAt();
  menuUnder(sel, '<div class="mh">Saqlangan skriptlar</div>'
    + menuRows(LISTED.length, (i) => savedRow(LISTED[i], i, cur), SAVED_ROW_PX));
}

/** Opens the saved script of the menu row with that index, as listed when the menu opened. */
export function qzPick(i) {
  const at = findSaved(scripts(), LISTED[i], i);
  if (at < 0) return;
  pick(`s${at}`);
  showPicker();
}

function pick(value) {
  const m = /^([ts])(\d+)$/.exec(value);
  if (!m) return;
  const i = Number(m[2]);
  if (m[1] === 't' && QZT[i]) {
    EDITED = null;
    setText(QZT[i][1]);
  } else if (m[1] === 's' && scripts()[i] && setText(scripts()[i].src)) {
    EDITED = scripts()[i];
  }
}

function keydown(e) {
  if (e.key === 'Tab') {
    e.preventDefault();
    const ta = e.currentTarget;
    ta.setRangeText(TAB, ta.selectionStart, ta.selectionEnd, 'end');
    updLines();
  } else if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
    e.preventDefault();
    qzAdd();
  }
}

/**
 * Renders the editor into `el`, unless it is there already: the editor and its unsaved text
 * survive the bottom panel's re-renders.
 */
export function renderScript(el) {
  if (!el || el.querySelector('#qzSrc')) return;
  el.innerHTML = editorHtml();
  tr(el);
  const ta = el.querySelector('#qzSrc');
  ta.value = current()?.src ?? QZT[0][1];
  measureLines(ta);
  // The listeners belong to the editor's own elements and go with them.
  ta.addEventListener('input', updLines);
  ta.addEventListener('keydown', keydown);
  ta.addEventListener('paste', paste);
  const sel = el.querySelector('#qzTpl');
  CHOSEN = sel.value;
  sel.addEventListener('change', () => {
    if (sel.value === ALL_SAVED) listSaved(sel);
    else pick(sel.value);
    CHOSEN = sel.value;
  });
  updLines();
  qzCheck();
}

provide({ renderScript, qzDef });
