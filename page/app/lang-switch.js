// The language switch: the whole page changes language at once, from the top-bar buttons, the
// language menu and the outside hook. The start-up wraps it to refresh the feed label as well.
import { $$ } from '../core/dom.js';
import { call, provide } from '../core/hooks.js';
import { LANGS, t, trAll, useLang } from '../core/i18n.js';
import { bump } from '../core/state.js';
import { store } from '../core/store.js';
import { chart, tickFmt, timeFmt } from '../chart/chart.js';
import { staleDbar } from './tool-acts.js';

// Regions that show language, redrawn in this order once the language has changed.
const REDRAW = ['renderTop', 'renderTools', 'renderCT', 'renderFbar', 'renderHint', 'renderPType', 'renderWatch',
  'renderTable', 'renderILegend', 'updTicket', 'legend', 'staleDbar', 'renderWid', 'renderLayName'];
const OWN = { staleDbar };

function redraw(name) {
  try {
    (OWN[name] ?? (() => call(name)))();
  } catch (err) {
    console.error(`language switch: ${name} failed`, err);
  }
}

// New function objects make the chart kit draw its time labels again, now in the new language.
function relabelChart() {
  chart.applyOptions({
    timeScale: { tickMarkFormatter: (time, type) => tickFmt(time, type) },
    localization: { locale: 'en-US', timeFormatter: (time) => timeFmt(time) },
  });
}

/** Switches the whole page to the language `code`; an unknown code changes nothing. */
export function setLang(code) {
  if (!useLang(code)) return;
  document.documentElement.lang = LANGS[code].html;
  for (const b of $$('[data-l]')) b.setAttribute('aria-pressed', String(b.dataset.l === code));
  store.raw.set('qzlang', code);
  document.title = `${t('Savdo terminali')} — TELVAROK`;
  relabelChart();
  for (const name of REDRAW) redraw(name);
  trAll();
  bump();
}

provide({ setLang });
