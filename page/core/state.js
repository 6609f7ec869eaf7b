// The central view state of the page. Every interface room reads and changes it; the start-up
// fills the stored fields from the settings store with their checks.
import { call } from './hooks.js';

export const DEFAULT_FAV = ['1m', '5m', '15m', '1h', '4h', '1D', '1W'];
export const DEFAULT_FAV_TOOLS = ['arrow', 'trend', 'hray', 'path', 'long', 'hline', 'rect', 'brush',
  'fibr', 'measure', 'fibc', 'short', 'vline', 'text'];
export const DEFAULT_LAST_TOOLS = { lines: 'trend', fib: 'fibr', shapes: 'rect', proj: 'long' };

export const S = {
  sym: 'XAUUSD',
  tf: '1h',
  type: 'candle',
  hist: false,
  tool: 'cursor',
  bars: [],
  draw: [],
  sel: null,
  tmp: null,
  measure: null,
  drag: null,
  ver: 0,
  tab: 'pos',
  mode: 'market',
  ptype: 'buy_limit',
  inds: [],
  magnet: false,
  hideDraw: false,
  fav: [...DEFAULT_FAV],
  bOpen: true,
  secs: { watch: true, tk: true },
  favT: [...DEFAULT_FAV_TOOLS],
  fbar: { on: true, x: null, y: null },
  wid: 'watch',
  stay: false,
  lockDraw: false,
  emo: '🚀',
  light: false,
  showTools: true,
  undo: [],
  redo: [],
  sw: 320,
  bh: 240,
  last: { ...DEFAULT_LAST_TOOLS },
  rp: null,
  quick: false,
  brushing: false,
};

// The fields the chart overlay is drawn from. The version counter is set by every change the
// overlay must show (`bump`); the others by the selection, the drawing in progress, the ruler
// and a drag.
export const OVERLAY_FIELDS = Object.freeze(['ver', 'sel', 'tmp', 'measure', 'drag']);

/**
 * The one place where writing the state does more than store: each of `fields` becomes an
 * accessor whose setter also wakes the overlay's frame loop, so that no writer of these fields
 * has to know the loop, and a write that the overlay must show is never missed.
 */
function wakeOverlayOnWrite(fields) {
  for (const key of fields) {
    let value = S[key];
    Object.defineProperty(S, key, {
      enumerable: true,
      get: () => value,
      set: (next) => {
        value = next;
        call('wake');
      },
    });
  }
}

wakeOverlayOnWrite(OVERLAY_FIELDS);

/** Marks a change that the chart overlay must show. */
export function bump() {
  S.ver++;
}

/** Whether an address fragment opens an instrument window: "s=" right after a "#" or a "&". */
export const isInstWindow = (hash) => /[#&]s=/.test(String(hash));

/**
 * True in a window opened on one instrument: it reads the saved account but never writes it, and
 * keeps no chart tabs. Fixed once when the page script starts.
 */
export const INST_WIN = isInstWindow(globalThis.location?.hash ?? '');
