// The account figures: the summary in the top bar, the floating result beside the bottom tabs,
// and the account bar under the tables with the distance to each limit.
import { $ } from '../core/dom.js';
import { figHtml, holdHeight } from '../core/figure.js';
import { esc, money, percent } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { t } from '../core/i18n.js';
import { setHtml } from '../core/markup.js';
import { ACC } from '../trading/records.js';
import { dayLim, equity, floating, floor_, openRisk, riskLim, usedMargin } from '../trading/figures.js';
import { setRise, setText } from '../ui/cells.js';
import { plain } from './ticket-calc.js';

/** Writes the top-bar summary and the floating result, then the account bar. */
export function updAcct() {
  const f = floating();
  const eq = equity();
  setText('aBal', money(ACC.balance));
  setText('aEq', money(eq));
  setRise(setText('aPl', money(f, true)), f >= 0);
  setText('aFree', money(eq - usedMargin()));
  setRise(setText('flt', money(f, true)), f >= 0);
  updAcBar(f, eq);
}

// Items carry their text in the interface language already; the document translation skips them.
// `own` marks an item the bar may drop when short of room, because the screen shows it elsewhere.
// Each figure sits in a box of its own and every value has its attribute, so the bar's form stays
// the same and a tick writes only the figures and classes that moved.
const item = (label, value, cls = '', own = '') => `<span data-notr${own ? ` class="${own}"` : ''}>`
  + `${esc(t(label))}: <b class="${cls}">${figHtml(esc(value))}</b></span>`;

const fallIf = (low) => (low ? 'down' : '');

/** The account bar's markup for floating result f and equity eq. */
function acBarHtml(f, eq) {
  const um = usedMargin();
  const dUsed = Math.max(0, ACC.dayStart - eq);
  const dLeft = Math.max(0, dayLim() - dUsed);
  const tLeft = Math.max(0, eq - floor_());
  const rk = openRisk();
  const level = um > 0 ? percent((eq / um) * 100) : '—';
  return [
    item('Balans', `${plain(ACC.balance)} USD`),
    item('Joriy qiymat', plain(eq)),
    item('Marja', plain(um)),
    item("Bo'sh marja", plain(eq - um)),
    item('Marja darajasi', level),
    // The floating result also stands beside the bottom tabs, right above the bar.
    item('Ochiq natija', money(f, true), f >= 0 ? 'up' : 'down', 'also'),
    '<span class="sep"></span>',
    item("Kunlik limit qoldig'i", `${plain(dLeft)} / ${plain(dayLim())}`, fallIf(dLeft < 0.25 * dayLim())),
    item('Umumiy limitgacha', plain(tLeft), fallIf(tLeft < (0.25 * ACC.start * ACC.max) / 100)),
    item('Ochiq risk', `${plain(rk)} / ${plain(riskLim())}`, fallIf(rk > 0.9 * riskLim())),
  ].join('');
}

/** Writes what changed in the account bar; f and eq default to the live figures. */
export function updAcBar(f = floating(), eq = equity()) {
  const bar = $('#acBar');
  if (bar) setHtml(bar, acBarHtml(f, eq));
}

provide({ updAcct });

holdHeight($('#acBar')?.parentElement);
