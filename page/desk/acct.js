// The account figures: the summary in the top bar, the floating result beside the bottom tabs,
// and the account bar under the tables with the distance to each limit.
import { $, writeText } from '../core/dom.js';
import { FIG, FIG_BOX, figsAdded, holdHeight } from '../core/figure.js';
import { esc, money, percent } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { LANG, t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { ACC } from '../trading/records.js';
import { dayLim, equity, floating, floor_, openRisk, riskLim, usedMargin } from '../trading/figures.js';
import { setRise, setText } from '../ui/cells.js';
import { sightOf } from '../ui/sight.js';
import { plain } from './ticket-calc.js';

// The top-bar summary's figures: balance, equity, floating result and free margin.
const TOP_IDS = ['aBal', 'aEq', 'aPl', 'aFree'];

// Each figure of the summary for floating result f and equity eq, in the order of TOP_IDS:
// [figure, rising or not], made only for a figure in sight.
const TOP_FIGURES = [() => [money(ACC.balance)], (f, eq) => [money(eq)], (f) => [money(f, true), f >= 0],
  (f, eq) => [money(eq - usedMargin())]];

// The summary's figures that a narrower window or the top bar's fit hides are written as they show.
const topSight = sightOf($('.top'), () => writeTop(true));
topSight.follow(TOP_IDS.map((id) => document.getElementById(id)).filter(Boolean));

// Writes the summary's figures in sight, or all of them.
function writeTop(all, f = floating(), eq = equity()) {
  TOP_IDS.forEach((id, i) => {
    const el = document.getElementById(id);
    if (!el || !(all || topSight.seen(el))) return;
    const [text, up] = TOP_FIGURES[i](f, eq);
    writeText(el, text);
    if (up !== undefined) setRise(el, up);
  });
}

/** Writes the top-bar summary and the floating result, then the account bar. */
export function updAcct() {
  const f = floating();
  const eq = equity();
  writeTop(false, f, eq);
  setRise(setText('flt', money(f, true)), f >= 0);
  writeBar(false, f, eq);
}

const fallIf = (low) => (low ? 'down' : '');

// Between the account's own figures and the distances to its limits.
const SEP = null;

/**
 * The account bar's items for floating result f and equity eq, each [label, figure, class, own]:
 * `own` marks an item the bar may drop when short of room, because the screen shows it elsewhere.
 */
function acBarItems(f, eq) {
  const um = usedMargin();
  const dUsed = Math.max(0, ACC.dayStart - eq);
  const dLeft = Math.max(0, dayLim() - dUsed);
  const tLeft = Math.max(0, eq - floor_());
  const rk = openRisk();
  return [
    ['Balans', `${plain(ACC.balance)} USD`],
    ['Joriy qiymat', plain(eq)],
    ['Marja', plain(um)],
    ["Bo'sh marja", plain(eq - um)],
    ['Marja darajasi', um > 0 ? percent((eq / um) * 100) : '—'],
    // The floating result also stands beside the bottom tabs, right above the bar.
    ['Ochiq natija', money(f, true), f >= 0 ? 'up' : 'down', 'also'],
    SEP,
    ["Kunlik limit qoldig'i", `${plain(dLeft)} / ${plain(dayLim())}`, fallIf(dLeft < 0.25 * dayLim())],
    ['Umumiy limitgacha', plain(tLeft), fallIf(tLeft < (0.25 * ACC.start * ACC.max) / 100)],
    ['Ochiq risk', `${plain(rk)} / ${plain(riskLim())}`, fallIf(rk > 0.9 * riskLim())],
  ];
}

// Items carry their labels in the interface language already; the document translation skips them.
const itemHtml = (item) => (item === SEP ? '<span class="sep"></span>'
  : `<span data-notr${item[3] ? ` class="${item[3]}"` : ''}>${esc(t(item[0]))}: <b>${FIG_BOX}</b></span>`);

// The bar as built last: its language, its first item, and each figure's element with the text and
// class written into it. The labels stay; a tick writes only the figures and classes that moved.
let built = null;

// Built anew in another language, or when other code has rewritten the bar since.
const stale = (bar, items) => !built || built.lang !== LANG || built.first !== bar.firstElementChild
  || !built.first?.isConnected || built.figures.length !== items.filter((i) => i !== SEP).length;

// The bar's figures that its fit drops or that lie beyond its width (it scrolls sideways) are
// written as they come into sight.
const barSight = sightOf($('#acBar'), () => updAcBar());

function build(bar, items) {
  bar.innerHTML = items.map(itemHtml).join('');
  figsAdded(bar.querySelectorAll(FIG));
  const figures = [...bar.querySelectorAll('b')].map((el) => ({ el, text: null, cls: null }));
  built = { lang: LANG, first: bar.firstElementChild, figures };
  barSight.follow(figures.map(({ el }) => el));
}

// Writes what changed in the account bar's figures in sight, or in all of them. The bar of a
// collapsed panel is not shown, and takes the figures of the moment as the panel opens.
function writeBar(all, f, eq) {
  const bar = document.getElementById('acBar');
  if (!bar || !S.bOpen) return;
  const items = acBarItems(f, eq);
  if (stale(bar, items)) build(bar, items);
  let i = 0;
  for (const item of items) {
    if (item === SEP) continue;
    const fig = built.figures[i++];
    if (!all && !barSight.seen(fig.el)) continue;
    const [, text, cls = ''] = item;
    if (fig.text !== text) writeText(fig.el, text);
    if (fig.cls !== cls) fig.el.className = cls;
    fig.text = text;
    fig.cls = cls;
  }
}

/** Writes every figure of the account bar that changed, in sight or not (as the panel opens). */
export function updAcBar() {
  writeBar(true, floating(), equity());
}

provide({ updAcct });

holdHeight($('#acBar')?.parentElement);
