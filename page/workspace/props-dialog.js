// The chart properties dialog (F8, the "Xususiyatlar" rows): a working copy `PD` of the properties
// edited on three tabs with a live preview; nothing reaches the chart before OK.
import { $, toastRefused } from '../core/dom.js';
import { esc } from '../core/format.js';
import { t, tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { TYPES, applyType, legend } from '../chart/chart.js';
import { CP, applyCP, cpc, hasVol, saveCP, setCP, toggleVol } from '../chart/props.js';
import { CPCOL, CPD, CPSCH, CPSHOW, isHex6, previewSVG, schemeOf } from '../chart/props-model.js';
import { closeMenu } from '../ui/menu.js';
import { renderTop } from './top.js';
import { mtTF } from './tabs-model.js';
import { openGen } from '../ui/gen.js';
import { renderTools } from '../draw/strip.js';

/** The working copy while the dialog is open, else null. */
let PD = null;
/** The tab shown: "gen" at load, then the last one used. */
let PTAB = 'gen';

const TABS = [['gen', 'Umumiy'], ['col', 'Ranglar'], ['show', "Ko'rsatish"]];
const SCALES = [['0', 'Oddiy'], ['1', 'Logarifmik'], ['2', 'Foizda']];
const GEN_CHECKS = [['shift', "Grafikni o'ng chetdan surish"], ['auto', 'Yangi shamda avtomatik aylantirish'],
  ['fix', 'Narx shkalasini qotirish'], ['cmag', 'Kursor shamlarga yopishsin'],
  ['magnet', 'Chizmalarni narxga yopishtirish (magnit)']];
// Fields of the working copy that are not chart properties.
const EXTRA = ['type', 'magnet', 'hist', 'vol'];

const option = (v, label, on) => `<option value="${esc(v)}"${on ? ' selected' : ''}>${esc(label)}</option>`;
const select = (key, opts) => `<select class="in" data-cpk="${key}">${opts}</select>`;
const row = (label, field) => `<label class="cprow"><span>${esc(label)}</span>${field}</label>`;
const check = ([key, label]) => `<label class="cpchk"><input type="checkbox" data-cpk="${esc(key)}"`
  + `${PD[key] ? ' checked' : ''}><span>${esc(label)}</span></label>`;

function genTab() {
  return row('Grafik turi', select('type', TYPES.map(([id, , name]) => option(id, name, id === PD.type)).join('')))
    + row('Narx shkalasi', select('scale', SCALES.map(([v, name]) => option(v, name, v === String(PD.scale))).join('')))
    + `<div class="cpchks">${GEN_CHECKS.map(check).join('')}</div>`;
}

function colTab() {
  const current = schemeOf(PD.col);
  const user = current ? '' : option('', 'Foydalanuvchi sxemasi', true);
  const schemes = user + CPSCH.map(([k, name]) => option(k, name, k === current)).join('');
  const inputs = CPCOL.map(([k, label]) => `<label class="cpcol"><span>${esc(label)}</span>`
    + `<input type="color" data-cpc="${esc(k)}" value="${esc(cpc(k, PD).toLowerCase())}"></label>`).join('');
  return row('Rang sxemasi', `<select class="in" data-cpk="scheme">${schemes}</select>`)
    + `<div class="cpcols">${inputs}</div>`;
}

const showTab = () => `<div class="cpchks two">${CPSHOW.map(check).join('')}</div>`;

const TAB_BODY = { gen: genTab, col: colTab, show: showTab };

const preview = () => previewSVG(PD, (k) => cpc(k, PD), S.sym, mtTF(S.tf));

function bodyHtml() {
  const tabs = TABS.map(([id, label]) => `<button type="button" data-cptab="${id}"`
    + ` aria-pressed="${id === PTAB}">${esc(label)}</button>`).join('');
  return `<div class="cpgrid"><div class="cptabs">${tabs}</div>${TAB_BODY[PTAB]()}`
    + `<div class="cpprev" id="cpPrev">${preview()}</div></div>`;
}

function renderBody() {
  const body = $('#gBody');
  if (!PD || !body) return;
  body.innerHTML = bodyHtml();
  tr(body);
}

const FOOT = '<button type="button" id="pdReset" class="cpsec">Asl holiga</button><span class="sp"></span>'
  + '<button type="button" class="cpsec" data-act="closeG">Bekor qilish</button>'
  + '<button type="button" id="gOk" class="place g">OK</button>';

/** Applies the working copy: properties stored and applied, chart type, magnet, history and volume set. */
export function okPD() {
  if (!PD) return;
  const next = { ...CP };
  for (const k of Object.keys(CPD)) if (k !== 'col') next[k] = PD[k];
  next.col = { ...PD.col };
  next.scale = Number(PD.scale);
  setCP(next);
  // The chart shows them either way; a refusing store loses them at the next start, which the trader hears of.
  if (!saveCP()) toastRefused();
  if (PD.type !== S.type) {
    S.type = PD.type;
    applyType();
    legend();
  }
  S.magnet = Boolean(PD.magnet);
  S.hist = Boolean(PD.hist);
  toggleVol(Boolean(PD.vol));
  renderTools();
  renderTop();
  applyCP();
}

/** Opens the properties dialog on a copy of the properties and the chart's type, magnet, history and volume. */
export function propsDlg() {
  closeMenu();
  PD = { ...structuredClone(CP), type: S.type, magnet: S.magnet, hist: S.hist, vol: hasVol() };
  openGen({
    title: `${t('Xususiyatlar')} — ${S.sym},${mtTF(S.tf)}`,
    body: bodyHtml(),
    foot: FOOT,
    ok: okPD,
    width: 'min(600px,100%)',
    hide: () => { PD = null; },
  });
}

function resetPD() {
  const defaults = structuredClone({ ...CPD, col: {} });
  PD = { ...defaults, type: 'candle', magnet: false, hist: true, vol: PD.vol };
}

// A control of the dialog changed: the working copy takes the value.
function setField(el) {
  const key = el.dataset.cpk;
  if (key === 'scheme') {
    const scheme = CPSCH.find(([k]) => k === el.value);
    if (scheme) PD.col = { ...scheme[2] };
  } else if (el.type === 'checkbox') {
    if (Object.hasOwn(CPD, key) || EXTRA.includes(key)) PD[key] = el.checked;
  } else if (key === 'type') {
    if (TYPES.some(([id]) => id === el.value)) PD.type = el.value;
  } else if (key === 'scale') {
    PD.scale = el.value;
  }
}

function setColour(el) {
  if (!CPCOL.some(([k]) => k === el.dataset.cpc) || !isHex6(el.value)) return;
  PD.col = { ...PD.col, [el.dataset.cpc]: el.value.toUpperCase() };
}

const inDialog = (e) => PD && e.target instanceof Element && e.target.closest('#genM');

function onChange(e) {
  if (!inDialog(e)) return;
  const el = e.target;
  if (el.matches('[data-cpk]')) setField(el);
  else if (el.matches('[data-cpc]')) setColour(el);
  else return;
  renderBody();
}

// While a colour is being picked only the preview follows, so the picker stays open.
function onInput(e) {
  if (!inDialog(e) || !e.target.matches('[data-cpc]')) return;
  setColour(e.target);
  const prev = $('#cpPrev');
  if (prev) prev.innerHTML = preview();
}

function onClick(e) {
  if (!inDialog(e)) return;
  const tab = e.target.closest('[data-cptab]');
  if (tab && Object.hasOwn(TAB_BODY, tab.dataset.cptab)) {
    PTAB = tab.dataset.cptab;
    renderBody();
  } else if (e.target.closest('#pdReset')) {
    resetPD();
    renderBody();
  }
}

document.addEventListener('click', onClick);
document.addEventListener('change', onChange);
document.addEventListener('input', onInput);
