// The indicator panes' part of the overlay: their separators, the price-axis column of each pane
// (which hides the price chart's scale labels in the pane's band) and their last-value tags.
import { DN, MUT, TH, UP } from '../core/colors.js';
import { esc } from '../core/format.js';
import { S } from '../core/state.js';
import { axisW } from '../chart/chart.js';
import { fmtV, hasPaneScale, indDef, lineYOf, panePriceAt, paneYOf } from '../chart/ind-instances.js';
import { tag } from './prims.js';
import { n2 } from './geom.js';

const paneInsts = () => S.inds.filter((inst) => inst.pane && indDef(inst)?.pane);

/** A line across the plot at the top of every pane. */
export function paneSeparators(W, H) {
  return paneInsts().map((inst) => `<line x1="0" y1="${n2(H * inst.pane.top)}" x2="${n2(W)}" y2="${n2(H * inst.pane.top)}"`
    + ` stroke="${esc(TH.line2)}"/>`).join('');
}

function paneAxis(inst, W, H) {
  const y0 = H * inst.pane.top;
  const y1 = H * (inst.pane.top + inst.pane.h);
  let out = `<rect x="${n2(W + 1)}" y="${n2(y0 + 1)}" width="${n2(axisW())}" height="${n2(Math.max(0, y1 - y0 - 1))}"`
    + ` fill="${esc(TH.bg)}"/>`;
  if (!hasPaneScale(inst)) return out;
  const D = indDef(inst);
  const ticks = D.lv ?? [panePriceAt(inst, y0 + 14), panePriceAt(inst, y1 - 14)].filter((v) => v != null);
  for (const v of ticks) {
    const y = paneYOf(inst, v);
    if (y == null || y <= y0 + 6 || y >= y1 - 6) continue;
    out += `<text x="${n2(W + 6)}" y="${n2(y)}" class="m" fill="${MUT}" font-size="10.5">`
      + `${esc(fmtV(inst, v) ?? v)}</text>`;
  }
  return out;
}

function paneTags(inst, H) {
  if (!inst.vis || !inst.vals) return '';
  const lo = H * inst.pane.top + 9;
  const hi = H * (inst.pane.top + inst.pane.h) - 9;
  let out = '';
  indDef(inst).L.forEach(([key, , , style], j) => {
    const vals = inst.vals[key];
    const v = Array.isArray(vals) ? vals[vals.length - 1] : null;
    if (typeof v !== 'number' || !Number.isFinite(v)) return;
    const y = lineYOf(inst, j, v);
    if (y == null) return;
    const bg = style === 'hist' ? (v >= 0 ? UP : DN) : inst.c[j];
    out += tag(Math.max(lo, Math.min(hi, y)), fmtV(inst, v) ?? String(v), bg);
  });
  return out;
}

/**
 * The pane axes, then the pane value tags, as pieces of markup: one per pane's axis and one per
 * pane's tags, so that a tick that moves one pane's last values leaves the others' pieces as written.
 */
export function paneScales(W, H) {
  const insts = paneInsts();
  return [...insts.map((inst) => paneAxis(inst, W, H)), ...insts.map((inst) => paneTags(inst, H))];
}
