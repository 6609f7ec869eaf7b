// Everything the pointer does on the chart overlay: making drawings with the active tool, selecting
// drawings, dragging their anchors or moving them whole, dragging the level lines of alerts, orders
// and positions and applying the dropped price, and the buttons inside the labels.
import { $, toast } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { SY, TFM, rnd } from '../market/instruments.js';
import { ACC, ALERTS, ORD, POS, accountChanged } from '../trading/records.js';
import { BY_HAND, CANCELLED, addAlert, cancelOrd, closePos, modifyOrd, modifyPos } from '../trading/ops.js';
import { lgOf, onChartClick, pOf, showRange, tOf, tOfLg } from '../chart/chart.js';
import { NP_PATH, TOOLS } from './catalogue.js';
import { snapTo } from './geom.js';
import { defStyle } from './style.js';
import { endStroke, endTool, finishPath, logAdded, newDraw, setTool } from './make.js';
import { replayStart } from '../chart/replay.js';
import { pushUndo } from './history.js';
import { renderTable, delAlert } from '../desk/tables.js';
import { openMod } from '../desk/modify.js';

const DOUBLE_MS = 350;
const BRUSH_STEP = 3;
const ZOOM_MIN_BARS = 2;
const MOVE_EPS_BARS = 0.05;
const REPLAY_FIRST = 10;
const BREACHED = "Hisob yopilgan — savdo to'xtatilgan.";

const copies = (pts) => pts.map((p) => ({ t: p.t, p: p.p }));
const byId = (id) => S.draw.find((d) => d.id === id);

function local(e) {
  const r = $('#cw').getBoundingClientRect();
  return { x: e.clientX - r.left, y: e.clientY - r.top };
}

/** The point moved by the magnet onto the nearest price of the nearest bar, at that bar's middle. */
export function snap(pt) {
  if (!S.magnet || !pt || !S.bars.length) return pt;
  const i = Math.max(0, Math.min(S.bars.length - 1, Math.round(lgOf(pt.t))));
  return snapTo(S.bars, i, pt.p, TFM[S.tf].s);
}

/** The chart point under the pointer (price at the instrument's digits, magnet applied), or null. */
export function ptAt(e) {
  const { x, y } = local(e);
  const tm = tOf(x);
  const p = pOf(y);
  if (tm == null || p == null) return null;
  return snap({ t: tm, p: rnd(S.sym, p) });
}

const startTmp = (type, pts, more = {}) => ({ id: 0, sym: S.sym, type, pts, st: defStyle(type), ...more });

// ---- the active tool's presses on the capture rectangle ----

function zoomPress(pt) {
  if (!S.tmp) {
    S.tmp = startTmp('zoom', [pt, { ...pt }]);
    return;
  }
  const a = lgOf(S.tmp.pts[0].t);
  const b = lgOf(pt.t);
  S.tmp = null;
  if (Math.abs(b - a) > ZOOM_MIN_BARS) showRange(Math.min(a, b), Math.max(a, b));
  endTool();
}

function measurePress(pt) {
  if (!S.tmp) {
    // The ruler under construction carries no style: it is drawn by the ruler alone.
    S.tmp = { type: 'measure', sym: S.sym, pts: [pt, { ...pt }] };
    S.measure = { sym: S.sym, p1: pt, p2: pt };
    return;
  }
  const ruler = { sym: S.sym, p1: S.tmp.pts[0], p2: pt };
  S.tmp = null;
  setTool('cursor');
  S.measure = ruler;
  bump();
}

function pathPress(pt) {
  const now = Date.now();
  if (!S.tmp) {
    S.tmp = startTmp('path', [pt, { ...pt }], { lc: now });
    return;
  }
  if (now - S.tmp.lc < DOUBLE_MS) {
    finishPath();
    return;
  }
  S.tmp.lc = now;
  S.tmp.pts[S.tmp.pts.length - 1] = pt;
  S.tmp.pts.push({ ...pt });
  bump();
}

function anchorsPress(type, pt) {
  const np = TOOLS[type].np;
  if (np === 1) {
    if (newDraw(type, [pt])) logAdded(type);
    endTool();
    return;
  }
  if (!S.tmp) {
    S.tmp = startTmp(type, [pt, { ...pt }]);
    return;
  }
  const pts = S.tmp.pts;
  pts[pts.length - 1] = pt;
  if (pts.length < np) {
    pts.push({ ...pt });
    bump();
    return;
  }
  S.tmp = null;
  if (newDraw(type, copies(pts))) logAdded(type);
  endTool();
}

// Tools with a press of their own; every other tool places its anchors.
const PRESS = {
  alert: (pt) => {
    addAlert(S.sym, pt.p);
    setTool('cursor');
  },
  zoom: zoomPress,
  rpick: (pt) => {
    const i = Math.max(REPLAY_FIRST, Math.min(S.bars.length - 2, Math.round(lgOf(pt.t))));
    replayStart(i);
    setTool('cursor');
  },
  measure: measurePress,
  brush: (pt, e) => {
    S.tmp = startTmp('brush', [pt], { px: { x: e.clientX, y: e.clientY } });
    S.brushing = true;
  },
  path: pathPress,
};

function capturePress(e) {
  e.preventDefault();
  const pt = ptAt(e);
  if (!pt) return;
  const press = PRESS[S.tool];
  if (press) press(pt, e);
  else if (TOOLS[S.tool] && TOOLS[S.tool].np !== NP_PATH) anchorsPress(S.tool, pt);
}

// ---- presses on drawings, label buttons and level lines ----

// A press on a drawing only selects it: the undo step, kept as the drawings' text from the press,
// is recorded at the first move that changes the drawing, and the release of a drag that moved
// marks the layout changed, so a save during the drag never leaves the end of it unsaved.
const dragFrom = () => ({ before: JSON.stringify(S.draw), moved: false });

function changedByDrag(dr) {
  if (dr.moved) return;
  dr.moved = true;
  pushUndo(dr.before);
}

function handlePress(e, el) {
  e.preventDefault();
  const id = Number(el.dataset.hid);
  S.sel = id;
  S.drag = { kind: 'dpt', id, idx: Number(el.dataset.h), ...dragFrom() };
  bump();
}

function bodyPress(e, el) {
  e.preventDefault();
  const d = byId(Number(el.dataset.sel));
  if (!d) return;
  S.sel = d.id;
  S.drag = { kind: 'dmv', id: d.id, start: ptAt(e), orig: copies(d.pts), ...dragFrom() };
  bump();
}

// A trading record's line cannot move on a closed account; an alert's can.
function refusedOnBreach(kind) {
  if (!ACC.breached || kind === 'al') return false;
  toast(t(BREACHED), true);
  bump();
  return true;
}

function linePress(e, el) {
  e.preventDefault();
  const kind = el.dataset.drag;
  if (refusedOnBreach(kind)) return;
  S.drag = { kind, id: Number(el.dataset.id), price: null };
}

function buttonPress(e, el) {
  e.preventDefault();
  e.stopPropagation();
  ovAct(el.dataset.act, Number(el.dataset.id));
}

// What a press on the overlay reaches: [attribute, action], first match.
const PRESSES = [
  ['data-cap', (e) => capturePress(e)],
  ['data-h', handlePress],
  ['data-sel', bodyPress],
  ['data-act', buttonPress],
  ['data-drag', linePress],
];

function overlayDown(e) {
  if (e.button !== 0 || !(e.target instanceof Element)) return;
  for (const [attr, act] of PRESSES) {
    const el = e.target.closest(`[${attr}]`);
    if (el) {
      act(e, el);
      return;
    }
  }
}

// ---- moves ----

function movePoint(e) {
  const pt = ptAt(e);
  const d = byId(S.drag.id);
  if (!d || !pt) return;
  const i = S.drag.idx;
  if (d.pts[i]?.t === pt.t && d.pts[i]?.p === pt.p) return;
  changedByDrag(S.drag);
  d.pts[i] = pt;
  // The target and stop of a risk box share the box's right edge.
  if ((d.type === 'long' || d.type === 'short') && i > 0) d.pts[3 - i] = { ...d.pts[3 - i], t: pt.t };
  bump();
}

function moveWhole(e) {
  const dr = S.drag;
  const pt = ptAt(e);
  const d = byId(dr.id);
  if (!d || !pt || !dr.start) return;
  const dl = lgOf(pt.t) - lgOf(dr.start.t);
  const dp = pt.p - dr.start.p;
  if (!dr.moved && Math.abs(dl) <= MOVE_EPS_BARS && dp === 0) return;
  changedByDrag(dr);
  // Always from the copies taken at the press, so rounding never accumulates.
  d.pts = dr.orig.map((o) => ({ t: tOfLg(lgOf(o.t) + dl), p: rnd(d.sym, o.p + dp) }));
  bump();
}

function moveLine(e) {
  const p = pOf(local(e).y);
  if (p != null) S.drag.price = rnd(S.sym, p);
}

function brushMove(e) {
  const tmp = S.tmp;
  if (!tmp || Math.hypot(e.clientX - tmp.px.x, e.clientY - tmp.px.y) < BRUSH_STEP) return;
  const pt = ptAt(e);
  const raw = pOf(local(e).y);
  if (!pt || raw == null) return;
  // The sample keeps the raw price under the pointer; only its time follows the magnet.
  tmp.pts.push({ t: pt.t, p: raw });
  tmp.px = { x: e.clientX, y: e.clientY };
  bump();
}

function buildMove(e) {
  const pt = ptAt(e);
  if (!pt) return;
  if (S.tmp.type === 'measure') {
    S.measure = { sym: S.tmp.sym, p1: S.tmp.pts[0], p2: pt };
    S.tmp.pts[1] = pt;
  } else {
    S.tmp.pts[S.tmp.pts.length - 1] = pt;
  }
}

const DRAGS = { dpt: movePoint, dmv: moveWhole };

function windowMove(e) {
  if (call('rzActive')) return;
  if (S.drag) (DRAGS[S.drag.kind] ?? moveLine)(e);
  else if (S.brushing) brushMove(e);
  else if (S.tmp) buildMove(e);
}

/** A drag of a drawing follows it to the id `follow` gives it now; it ends where the drawing is gone. */
export function followDrag(follow) {
  if (!S.drag || !DRAGS[S.drag.kind]) return;
  const id = follow(S.drag.id);
  if (id === null) S.drag = null;
  else S.drag.id = id;
}

// ---- releases ----

function windowUp() {
  if (S.brushing) {
    endStroke();
    endTool();
    return;
  }
  const dr = S.drag;
  if (!dr) return;
  S.drag = null;
  if (dr.moved) call('dirty');
  if (!DRAGS[dr.kind] && dr.price != null) dropDrag(dr);
  bump();
}

/** Applies a dropped level line: the alert moves, an order or position changes through its check. */
export function dropDrag(dr) {
  const v = dr.price;
  if (dr.kind === 'al') {
    const a = ALERTS.find((x) => x.id === dr.id);
    if (!a) return;
    a.price = v;
    a.above = v > SY[a.sym].p;
    // The saved account is written only when it changed.
    accountChanged();
    renderTable();
    return;
  }
  if (refusedOnBreach(dr.kind)) return;
  if (['pe', 'ps', 'pt'].includes(dr.kind)) {
    const p = POS.find((x) => x.id === dr.id);
    if (!p) return;
    let { sl, tp } = p;
    if (dr.kind === 'pe') {
      if ((v - p.entry) * p.dir > 0) tp = v;
      else sl = v;
    }
    if (dr.kind === 'ps') sl = v;
    if (dr.kind === 'pt') tp = v;
    modifyPos(p.id, sl, tp);
    return;
  }
  const o = ORD.find((x) => x.id === dr.id);
  if (!o) return;
  const field = { op: 'price', ol: 'limit', os: 'sl', ot: 'tp' }[dr.kind];
  if (!field) return;
  modifyOrd(o.id, { price: o.price, limit: o.limit, sl: o.sl, tp: o.tp, [field]: v });
}

// ---- label buttons ----

const ACTS = {
  closePos: (id) => closePos(id, BY_HAND),
  delOrd: (id) => cancelOrd(id, CANCELLED),
  modOrd: (id) => openMod('ord', id),
  modPos: (id) => openMod('pos', id),
  rmSL: () => toast(t("Zararni cheklash (SL) majburiy — uni olib tashlab bo'lmaydi, faqat ko'chirish mumkin."), true),
  rmTP: (id) => {
    const p = POS.find((x) => x.id === id);
    if (p) modifyPos(id, p.sl, null);
  },
  delAl: (id) => delAlert(id),
};

/** Runs a label button's action on its ticket or alert. */
export function ovAct(act, id) {
  if (Object.hasOwn(ACTS, act)) ACTS[act](id);
}

// A click that passed through the overlay to the chart: with the cursor it clears the selection
// and a ruler left on the chart.
function chartClick() {
  if (S.tool !== 'cursor') return;
  let changed = false;
  if (S.sel != null) {
    S.sel = null;
    changed = true;
  }
  if (S.measure && !S.tmp) {
    S.measure = null;
    changed = true;
  }
  if (changed) bump();
}

/** Registers the overlay's pointer listeners and the chart's click. */
export function wirePointer() {
  $('#ov')?.addEventListener('pointerdown', overlayDown);
  window.addEventListener('pointermove', windowMove);
  window.addEventListener('pointerup', windowUp);
  onChartClick(chartClick);
}
