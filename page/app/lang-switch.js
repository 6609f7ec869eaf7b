// The language switch: the whole page changes language at once, from the top-bar buttons, the
// language menu and the outside hook.
import { $$ } from '../core/dom.js';
import { LANGS, t, trAll, useLang } from '../core/i18n.js';
import { bump } from '../core/state.js';
import { store } from '../core/store.js';
import { feedLabelRefresh } from '../market/feed.js';
import { showDayAgain } from '../trading/view.js';
import { legend, relabelTimes } from '../chart/chart.js';
import { renderILegend } from '../chart/ind-legend.js';
import { renderPType, updTicket } from '../desk/ticket.js';
import { updAcct } from '../desk/acct.js';
import { renderWatch } from '../desk/watch.js';
import { renderTable } from '../desk/tables.js';
import { showHint } from '../draw/make.js';
import { renderFbar, renderTools } from '../draw/strip.js';
import { renderTop } from '../workspace/top.js';
import { renderCT } from '../workspace/tabs.js';
import { renderWid } from '../workspace/widgets.js';
import { renderLayName } from '../workspace/layouts.js';
import { showPicker } from '../script/editor.js';
import { staleDbar } from './tool-acts.js';

// Regions that show language, redrawn in this order once the language has changed.
const REDRAW = [
  ['renderTop', renderTop], ['renderTools', renderTools], ['renderCT', renderCT], ['renderFbar', () => renderFbar()],
  ['renderHint', () => showHint()], ['renderPType', renderPType], ['renderWatch', renderWatch],
  ['renderTable', renderTable], ['renderILegend', renderILegend], ['updTicket', () => updTicket()],
  ['updAcct', updAcct], ['showDayAgain', showDayAgain], ['legend', legend],
  ['staleDbar', staleDbar], ['renderWid', renderWid], ['renderLayName', renderLayName],
  ['renderScriptPicker', showPicker],
];

function redraw(name, fn) {
  try {
    fn();
  } catch (err) {
    console.error(`language switch: ${name} failed`, err);
  }
}

/** Switches the whole page to the language `code`; an unknown code changes nothing. */
function switchLang(code) {
  if (!useLang(code)) return;
  document.documentElement.lang = LANGS[code].html;
  for (const b of $$('[data-l]')) b.setAttribute('aria-pressed', String(b.dataset.l === code));
  store.raw.set('qzlang', code);
  document.title = `${t('Savdo terminali')} — TELVAROK`;
  relabelTimes();
  for (const [name, fn] of REDRAW) redraw(name, fn);
  trAll();
  bump();
}

/** Switches the language as `switchLang` does; the feed label follows in every case. */
export function setLang(code) {
  switchLang(code);
  feedLabelRefresh();
}
