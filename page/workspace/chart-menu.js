// The right-click menu of the main chart, the menu actions every chart menu shares (`cmAct`), and
// the top-bar margin and auto-scroll buttons.
import { $, toast } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { fx } from '../market/instruments.js';
import { ask, bid } from '../market/price.js';
import { OT } from '../trading/records.js';
import { lotVal } from '../desk/ticket-fields.js';
import { paneW, scrollToLive } from '../chart/chart.js';
import { CP, flipCP, hasVol, toggleVol, zoomStep } from '../chart/props.js';
import { CPD, quickTypes } from '../chart/props-model.js';
import { closeMenu, openMenu } from '../ui/menu.js';
import { renderTop, tfMenu, typeMenu } from './top.js';
import { mtTF } from './tabs-model.js';
import { miniAct } from './multi.js';
import { propsDlg } from './props-dialog.js';
import { indAct } from './ind-dialog.js';
import { cmRow, cmTg, rightText, subRow } from '../ui/menu-rows.js';
import { tplMenu, tplAct } from './templates.js';
import { snapshot } from './picture.js';
import { ptAt } from '../draw/pointer.js';

function orderRow(type, p, lots, k, arrow, cls) {
  return `<button type="button" data-q="${esc(type)}" data-p="${esc(p)}">${ic(arrow)}`
    + `<span class="${cls}">${esc(OT[type].n)}</span>${rightText(`${lots.toFixed(2)} @ ${fx(k, p)}`)}</button>`;
}

/** The main chart's menu rows for price p. */
export function chartMenuHtml(p) {
  const k = S.sym;
  const lots = lotVal();
  const [buy, sell] = quickTypes(p, ask(k), bid(k));
  return `<div class="mh" data-notr>${esc(k)} · ${esc(fx(k, p))}</div>`
    + orderRow(buy, p, lots, k, 'i-arrow-up', 'up') + orderRow(sell, p, lots, k, 'i-arrow-down', 'down') + '<hr>'
    + cmRow(`data-qa="${esc(p)}"`, 'i-bell-simple', "Signal qo'yish")
    + cmRow(`data-qh="${esc(p)}"`, 'i-minus', 'Gorizontal chiziq')
    + cmRow('data-qi', 'i-function', "Indikator qo'shish") + '<hr>'
    + subRow('type', 'c-candle', 'Grafik turi')
    + cmRow('data-cm="tf"', 'i-alarm', "Vaqt oralig'i", `${mtTF(S.tf)} ›`)
    + subRow('tpl', 'i-layout', 'Shablonlar') + '<hr>'
    + cmTg('grid', "To'r", CP.grid, 'i-squares-four')
    + cmTg('vol', 'Hajmlar', hasVol(), 'c-bar')
    + cmTg('hist', 'Savdo tarixi', S.hist, 'i-eye')
    + cmTg('sep', 'Davr ajratgichlari', CP.sep, 'i-line-vertical')
    + cmTg('ask', "Ask narx chizig'i", CP.ask, 'i-minus')
    + cmTg('auto', 'Avtomatik aylantirish', CP.auto, 'i-play')
    + cmTg('shift', "Grafikni o'ngdan surish", CP.shift, 'i-arrows-horizontal') + '<hr>'
    + cmRow('data-cm="zin"', 'i-magnifying-glass-plus', 'Kattalashtirish', '+')
    + cmRow('data-cm="zout"', 'i-magnifying-glass', 'Kichraytirish', '\u2212')
    + cmRow('data-wid="tree"', 'i-stack', "Obyektlar ro'yxati")
    + cmRow('data-cm="shot"', 'i-camera', 'Rasm sifatida saqlash') + '<hr>'
    + cmRow('data-cm="props"', 'i-gear-six', 'Xususiyatlar', 'F8');
}

function onContextMenu(e) {
  e.preventDefault();
  const r = $('#cw').getBoundingClientRect();
  if (e.clientX - r.left > paneW()) return;
  const pt = ptAt(e);
  if (!pt || !Number.isFinite(pt.p)) return;
  openMenu(e.clientX, e.clientY, chartMenuHtml(pt.p), 'cm');
}

const closeThen = (fn) => (b) => {
  closeMenu();
  fn(b);
};

// Actions by id; the first matching rule of `cmAct` below uses them.
const ACTS = {
  type: (b) => typeMenu(b),
  tf: (b) => tfMenu(b),
  tpl: (b) => tplMenu(b),
  props: () => propsDlg(),
  shot: closeThen(() => snapshot()),
  vol: closeThen(() => toggleVol()),
  hist: closeThen(() => {
    S.hist = !S.hist;
    renderTop();
    bump();
  }),
  zin: closeThen(() => zoomStep(1)),
  zout: closeThen(() => zoomStep(-1)),
  iset: (b) => indAct('iset', Number(b.dataset.iid)),
  ieye: (b) => indAct('ieye', Number(b.dataset.iid)),
  idel: (b) => indAct('idel', Number(b.dataset.iid)),
};

const MINI_ACTS = ['mmain', 'mtf', 'mtfp', 'mmax', 'mmin', 'mcls', 'mind', 'mindt', 'mindc', 'mvol'];

/** Performs a popup row's action `a` for its button b. */
export function cmAct(a, b) {
  if (Object.hasOwn(ACTS, a)) return ACTS[a](b);
  if (MINI_ACTS.includes(a)) return miniAct(a, b);
  if (a.startsWith('tpl')) return tplAct(a, b);
  closeMenu();
  if (Object.hasOwn(CPD, a)) flipCP(a);
}

// The top-bar margin and auto-scroll buttons: flip, store, apply and say so; the click goes no further.
const TOP_SWITCHES = {
  shiftBtn: () => {
    flipCP('shift');
    toast(t(CP.shift ? "Grafik o'ng chetdan surildi" : "Grafik o'ng chetgacha"));
  },
  autoBtn: () => {
    flipCP('auto');
    if (CP.auto) scrollToLive();
    toast(t(CP.auto ? 'Avtomatik aylantirish yoqildi' : "Avtomatik aylantirish o'chirildi"));
  },
};

function topSwitch(e) {
  const btn = e.target instanceof Element ? e.target.closest('#shiftBtn, #autoBtn') : null;
  if (!btn) return;
  e.stopPropagation();
  closeMenu();
  TOP_SWITCHES[btn.id]();
}

// Ahead of the click dispatcher: these two buttons are handled here alone.
document.addEventListener('click', topSwitch, true);
$('#cw')?.addEventListener('contextmenu', onContextMenu);
