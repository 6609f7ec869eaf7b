// The settings menu of the top bar with its test-account entry and shortcut list, the product
// menu of the rail, and the trash menu of the tool strip with the deletions it offers.
import { $, focusSoon } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { LANG, LANGS, fm, t } from '../core/i18n.js';
import { siteUrl } from '../core/site.js';
import { S, bump } from '../core/state.js';
import { store } from '../core/store.js';
import { ACC, SINOV } from '../trading/records.js';
import { log } from '../trading/messages.js';
import { dropUnloadHook, saveState } from '../trading/persist.js';
import { isSinovCode } from '../trading/switch.js';
import { removeInd } from '../chart/ind-instances.js';
import { openGen } from '../ui/gen.js';
import { closeMenu, openMenu } from '../ui/menu.js';
import { cmRow, tgRow } from '../ui/menu-rows.js';
import { pushUndo } from '../draw/history.js';
import { dirty } from './layouts.js';
import { renderWid } from './widgets.js';

const SET_MENU_LEFT = 260;
const MENU_BELOW = 6;
const PROD_MENU_LEFT = 230;
const PROD_MENU_UP = 130;
const TRASH_RIGHT = 6;
const TRASH_UP = 60;
const SINOV_KEY = 'qzt_sinov';

const langRow = ({ code, label }) => `<button type="button" data-l="${esc(code)}" aria-current="${code === LANG}">`
  + `<span data-notr>${esc(label)}</span></button>`;

/** The settings menu's rows as markup of source texts, the switches showing their states now. */
export function setMenuHTML() {
  const account = SINOV
    ? cmRow('data-setx="reset"', 'i-arrow-counter-clockwise', 'Sinov hisobini tiklash')
      + cmRow('data-setx="sinovoff"', 'i-x', 'Sinov hisobidan chiqish')
    : cmRow('data-setx="reset"', 'i-arrow-counter-clockwise', 'Namuna hisobni tiklash')
      + cmRow('data-setx="sinov"', 'i-lock-simple-open', 'Sinov kodi');
  return tgRow('data-setx="theme"', "Qorong'i mavzu", !S.light, 'i-moon')
    + tgRow('data-setx="tools"', 'Asboblar paneli', S.showTools, 'i-pencil-simple')
    + tgRow('data-setx="fbar"', 'Sevimli asboblar paneli', S.fbar.on, 'i-star')
    + '<hr><div class="mh">Til</div>'
    + Object.values(LANGS).map(langRow).join('')
    + `<hr>${account}`
    + tgRow('data-setx="wkdemo"', "Namuna: dam olish kunlari ham savdo", ACC.weekendDemo, 'i-calendar-dots')
    + `<hr>${cmRow('data-setx="keys"', 'i-keyboard', 'Tez tugmalar', 'Ctrl + /')}`;
}

/** Opens the settings menu 260 px left of the button's right edge, 6 px below it. */
export function setMenu(btn) {
  const r = (btn ?? $('#setBtn')).getBoundingClientRect();
  openMenu(r.right - SET_MENU_LEFT, r.bottom + MENU_BELOW, setMenuHTML());
}

const outLink = (href, icon, label) => `<a href="${esc(href)}" target="_blank" rel="noopener noreferrer">${ic(icon)}`
  + `<span>${esc(label)}</span></a>`;

/** The product menu of the rail: the site, the account cabinet and the help widget. */
export function prodMenu(btn) {
  const r = btn.getBoundingClientRect();
  openMenu(r.left - PROD_MENU_LEFT, r.top - PROD_MENU_UP, '<div class="mh" data-notr>TELVAROK</div>'
    + outLink(siteUrl(), 'i-globe', 'Sayt')
    + outLink(siteUrl('kabinet/'), 'i-squares-four', 'Kabinet')
    + cmRow('data-wid="help"', 'i-info', 'Yordam'));
}

/** Leaves the page for a start in the other account; nothing of this page is written after. */
function restartIn(sinov) {
  saveState();
  dropUnloadHook();
  if (sinov) store.raw.set(SINOV_KEY, '1');
  else store.raw.remove(SINOV_KEY);
  // The address's own "sinov" parameter would switch the account again at the start.
  location.replace(location.pathname + location.hash);
}

/** Leaves the test account. */
export const leaveSinov = () => restartIn(false);

function trySinov() {
  const input = $('#sinovIn');
  if (!input) return;
  if (!isSinovCode(input.value)) {
    $('#sinovMsg').textContent = t("Kod noto'g'ri");
    return;
  }
  restartIn(true);
}

function sinovKey(e) {
  if (e.key !== 'Enter') return;
  e.preventDefault();
  trySinov();
}

/** The test account's code entry in the generic dialog. */
export function sinovDlg() {
  openGen({
    title: t('Sinov kodi'),
    body: '<p class="muted">Ichki sinov uchun $100 000 lik hisob. Kodni kiriting.</p>'
      + '<input id="sinovIn" class="in" type="text" autocomplete="off" autocapitalize="characters" spellcheck="false"'
      + ' aria-label="Sinov kodi"><div id="sinovMsg" class="down" aria-live="polite"></div>',
    foot: '<button type="button" id="sinovOk" class="place g">Kirish</button>',
  });
  const input = $('#sinovIn');
  input.addEventListener('keydown', sinovKey);
  $('#sinovOk').addEventListener('click', trySinov);
  focusSoon(input);
}

// The shortcut list: [action, key], in this order.
const KEYS_LIST = [
  ['Instrument qidirish', 'A–Z'], ['Indikatorlar', '/'], ['Bekor qilish', 'Ctrl+Z'], ['Qaytarish', 'Ctrl+Y'],
  ['Tartibni saqlash', 'Ctrl+S'], ["Trend chizig'i", 'Alt+T'], ['Gorizontal chiziq', 'Alt+H'],
  ['Vertikal chiziq', 'Alt+V'], ['Fibonachchi tuzatish darajalari', 'Alt+F'], ["To'rtburchak", 'Alt+R'],
  ['Kursor', 'Alt+C'], ["Tanlangan chizmani o'chirish", 'Delete'], ['Bekor qilish / kursor', 'Esc'],
  ["Yo'lni tugatish", 'Enter'], ['Simulyator: keyingi sham', 'Shift+→'], ['Simulyator: ijro / pauza', 'Shift+↓'],
  ['Tez tugmalar', 'Ctrl+/'],
];

/** The shortcut list in the generic dialog. */
export function keysDlg() {
  closeMenu();
  openGen({
    title: t('Tez tugmalar'),
    body: `<div class="kb">${KEYS_LIST.map(([action, key]) => `<span>${esc(action)}</span>`
      + `<kbd data-notr>${esc(key)}</kbd>`).join('')}</div>`,
    foot: '',
  });
}

/** The trash menu beside the tool strip's trash button. */
export function trashMenu(btn) {
  const r = btn.getBoundingClientRect();
  openMenu(r.right + TRASH_RIGHT, r.top - TRASH_UP,
    cmRow('data-trash="draw"', 'i-trash', "Chizmalarni o'chirish")
    + cmRow('data-trash="ind"', 'i-function', "Indikatorlarni o'chirish")
    + cmRow('data-trash="all"', 'i-trash', "Chizma va indikatorlarni o'chirish"));
}

function trashDrawings() {
  pushUndo();
  S.draw = S.draw.filter((d) => d.sym !== S.sym);
  S.sel = null;
  log(fm("Chizmalar o'chirildi: {0}", S.sym));
}

function trashIndicators() {
  for (const inst of [...S.inds]) removeInd(inst.id);
}

// What each trash choice deletes.
const TRASH = { draw: [trashDrawings], ind: [trashIndicators], all: [trashDrawings, trashIndicators] };

/** Deletes the current instrument's drawings ("draw", undoable), every indicator ("ind") or both ("all"). */
export function trash(what) {
  if (!Object.hasOwn(TRASH, what)) return;
  for (const fn of TRASH[what]) fn();
  dirty();
  bump();
  renderWid();
}
