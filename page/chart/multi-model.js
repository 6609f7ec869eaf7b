// The rules of the chart grid without the page: layouts, the check of stored cells, what a close
// does to the cells and the layout, which windows show and how the grid is cut, the kinds a small
// chart may carry and the bar at a time. Pure: symbols, timeframes and kinds come in as checks.

/** Layouts: [id, Uzbek name, miniature rectangles (x, y, w, h)], with their number of small charts. */
export const LAYS = Object.freeze([
  ['l1', 'Bitta grafik', [[1, 1, 28, 20]]],
  ['l2h', 'Ikki grafik yonma-yon', [[1, 1, 13, 20], [16, 1, 13, 20]]],
  ['l2v', 'Ikki grafik ustma-ust', [[1, 1, 28, 9], [1, 12, 28, 9]]],
  ['l3', 'Uchta grafik', [[1, 1, 16, 20], [19, 1, 10, 9], [19, 12, 10, 9]]],
  ['l4', "To'rtta grafik", [[1, 1, 13, 9], [16, 1, 13, 9], [1, 12, 13, 9], [16, 12, 13, 9]]],
].map(Object.freeze));

export const isLay = (id) => LAYS.some(([k]) => k === id);

/** Number of small charts of a layout. */
export const nMiniOf = (mode) => (LAYS.find(([k]) => k === mode)?.[2].length ?? 1) - 1;

export const MAX_MINI_INDS = 4;
export const DEFAULT_CELLS = Object.freeze([['EURUSD', '1h'], ['US30', '1h'], ['NAS100', '1h']]
  .map(([sym, tf]) => Object.freeze({ sym, tf })));

/** The kinds a small chart may carry: overlays on the price with plain lines only, no shift. */
export function miniKinds(ind) {
  return Object.keys(ind).filter((k) => {
    const d = ind[k];
    return !d.pane && !d.volPane && !d.shift && d.L.every((line) => !line[3]);
  });
}

function readCell(raw, i, checks) {
  const d = DEFAULT_CELLS[i];
  const ok = raw && typeof raw === 'object' && !Array.isArray(raw);
  const cell = { sym: ok && checks.isSym(raw.sym) ? raw.sym : d.sym, tf: ok && checks.isTF(raw.tf) ? raw.tf : d.tf };
  if (ok && Array.isArray(raw.inds)) {
    const kinds = [];
    for (const x of raw.inds) {
      const k = x?.k;
      if (checks.kinds.includes(k) && !kinds.includes(k) && kinds.length < MAX_MINI_INDS) kinds.push(k);
    }
    cell.inds = kinds.map((k) => ({ k }));
  }
  return cell;
}

/**
 * Three cells from a stored list: each entry checked on its own (a symbol, a timeframe, kinds the
 * small charts allow, at most four and no repeat), a bad or missing one taking its place's default.
 */
export function readCells(raw, checks) {
  const list = Array.isArray(raw) ? raw.slice(0, 3) : [];
  return DEFAULT_CELLS.map((_, i) => readCell(list[i], i, checks));
}

/** The layout after closing one small chart of `mode`. */
export function shrinkMode(mode) {
  const left = nMiniOf(mode) - 1;
  if (left <= 0) return 'l1';
  if (left === 1) return mode === 'l2v' ? 'l2v' : 'l2h';
  return 'l3';
}

/** Cells after closing cell i: it moves to the end, the others close up. */
export function closeCell(cells, i) {
  const out = [...cells];
  const [gone] = out.splice(i, 1);
  out.push(gone);
  return out;
}

/**
 * Which of n windows show: minimised ones and a maximised one beyond n or a maximised one that is
 * minimised are forgotten (both with fewer than 2 windows); a maximised window shows alone; when
 * nothing would show, window 0 comes back. Answers the cleaned state and the visible windows.
 */
export function winState(n, wmin, wmax) {
  let min = n < 2 ? [] : [...new Set(wmin)].filter((w) => w < n).sort((a, b) => a - b);
  let max = n < 2 || wmax === null || wmax >= n || min.includes(wmax) ? null : wmax;
  let shown = max !== null ? [max] : [...Array(n).keys()].filter((w) => !min.includes(w));
  if (!shown.length) {
    min = min.filter((w) => w !== 0);
    max = null;
    shown = [0];
  }
  return { min, max, shown };
}

/** The grid template for the visible windows, or null where the layout's own stays. */
export function gridFor(mode, k, changed) {
  if (!changed) return null;
  if (k === 1) return '1fr/1fr';
  if (k === 2) return mode === 'l2v' ? '1fr 1fr/1fr' : '1fr/1fr 1fr';
  if (k === 3) return '1fr 1fr/1.4fr 1fr';
  return '1fr 1fr/1fr 1fr';
}

/** The last bar of the list starting at or before t, or null (an empty list, a time before the first bar). */
export function barAt(bars, t) {
  const n = bars.length;
  if (!n || t < bars[0].time) return null;
  let lo = 0;
  let hi = n - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (bars[mid].time <= t) lo = mid;
    else hi = mid - 1;
  }
  return bars[lo];
}

/** A small chart's kinds after choosing one: removed when chosen, added below the limit; null when refused. */
export function toggleKind(inds, k) {
  const list = inds ?? [];
  if (list.some((x) => x.k === k)) return list.filter((x) => x.k !== k);
  if (list.length >= MAX_MINI_INDS) return null;
  return [...list, { k }];
}
