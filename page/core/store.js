// The settings store over the shared local storage, the checks its readers use, and the one
// complete table of local-storage keys (settings file export, import and tests read it).

/** The store's prefix: store key "fav" lives in local-storage key "qzt_fav". */
export const PREFIX = 'qzt_';

/**
 * Every local-storage key the page and its desktop layer use, with the room that owns it. `raw` keys are plain strings
 * written without the store; a `prefix` row stands for every key that begins with it. A `def` of
 * null where the owner builds the default itself (a tool's style, the first layout, the accounts).
 */
export const STORAGE_KEYS = Object.freeze([
  { key: 'qzt_fav', def: ['1m', '5m', '15m', '1h', '4h', '1D', '1W'], room: 'workspace' },
  { key: 'qzt_bOpen', def: true, room: 'workspace' },
  { key: 'qzt_secs', def: { watch: true, tk: true }, room: 'workspace' },
  { key: 'qzt_sw', def: 320, room: 'workspace' },
  { key: 'qzt_bh', def: 240, room: 'workspace' },
  { key: 'qzt_wid', def: 'watch', room: 'workspace' },
  { key: 'qzt_light', def: false, room: 'workspace' },
  { key: 'qzt_showTools', def: true, room: 'workspace' },
  { key: 'qzt_favT', def: ['arrow', 'trend', 'hray', 'path', 'long', 'hline', 'rect', 'brush', 'fibr',
    'measure', 'fibc', 'short', 'vline', 'text'], room: 'draw' },
  { key: 'qzt_fbar', def: { on: true, x: null, y: null }, room: 'draw' },
  { key: 'qzt_lastTools', def: { lines: 'trend', fib: 'fibr', shapes: 'rect', proj: 'long' }, room: 'draw' },
  { key: 'qzt_st_', prefix: true, def: null, room: 'draw' },
  { key: 'qzt_inds', def: null, room: 'chart' },
  { key: 'qzt_clean1', def: false, room: 'chart' },
  { key: 'qzt_cprops', def: {}, room: 'chart' },
  { key: 'qzt_mlMode', def: 'l1', room: 'chart' },
  { key: 'qzt_mlSyncX', def: true, room: 'chart' },
  { key: 'qzt_mlSyncTF', def: false, room: 'chart' },
  { key: 'qzt_mlSyncT', def: false, room: 'chart' },
  { key: 'qzt_mlCells', def: [{ sym: 'EURUSD', tf: '1h' }, { sym: 'US30', tf: '1h' }, { sym: 'NAS100', tf: '1h' }],
    room: 'chart' },
  { key: 'qzt_ctabs', def: null, room: 'workspace' },
  { key: 'qzt_ctabi', def: 0, room: 'workspace' },
  { key: 'qzt_layouts', def: null, room: 'workspace' },
  { key: 'qzt_curLay', def: 1, room: 'workspace' },
  { key: 'qzt_tpls', def: [], room: 'workspace' },
  { key: 'qzt_tplDef', def: null, room: 'workspace' },
  { key: 'qzt_scripts', def: [], room: 'script' },
  // A stored list whose text could not be read at all, kept whole before the list was written again.
  { key: 'qzt_unread_', prefix: true, def: null, room: 'core' },
  { key: 'qzt_t0', def: null, room: 'market' },
  { key: 'qzt_st1', def: null, room: 'trading' },
  { key: 'qzt_st1s', def: null, room: 'trading' },
  { key: 'qzt_sinov', raw: true, def: null, room: 'trading' },
  { key: 'qzt_wkDemo', raw: true, def: null, room: 'trading' },
  { key: 'qzlang', raw: true, def: 'uz', room: 'core' },
  { key: 'qzlv', raw: true, def: null, room: 'core' },
  { key: 'qzfeed', raw: true, def: null, room: 'market' },
  { key: 'qzfeedurl', raw: true, def: null, room: 'market' },
  { key: 'qzd_notif', raw: true, def: null, room: 'desktop' },
  { key: 'qzd_upd', raw: true, def: '0', room: 'desktop' },
  { key: 'qzd_imported', raw: true, def: null, room: 'desktop' },
].map(Object.freeze));

// Small named checks for `read`: each answers whether a stored value has the expected shape.
export const isBool = (v) => typeof v === 'boolean';
export const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
export const isInt = (v) => Number.isInteger(v);
export const isStr = (v) => typeof v === 'string';
export const isArr = (v) => Array.isArray(v);
export const isObj = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
export const isColor = (v) => typeof v === 'string'
  && (/^#[0-9a-fA-F]{6}$/.test(v) || /^rgba?\(\s*[\d.\s,%]+\)$/.test(v));
export const oneOf = (list) => (v) => list.includes(v);
export const orNull = (check) => (v) => v === null || check(v);
export const listOf = (check) => (v) => Array.isArray(v) && v.every(check);

// The JSON text stored for a value ("null" for one with none), or null when it cannot be written.
function jsonOf(value) {
  try {
    return JSON.stringify(value) ?? 'null';
  } catch {
    return null;
  }
}

/** A store over the storage that `storage()` gives; every failure of it is contained. */
export function makeStore(storage) {
  const raw = {
    /** The raw text under `key`, or null when absent or unreadable. */
    get(key) {
      try {
        return storage().getItem(key);
      } catch {
        return null;
      }
    },
    /** Writes a raw text; answers false when the storage refused it. */
    set(key, text) {
      try {
        storage().setItem(key, String(text));
        return true;
      } catch {
        return false;
      }
    },
    remove(key) {
      try {
        storage().removeItem(key);
      } catch {
        // A storage that cannot remove leaves the key as it was.
      }
    },
  };

  /** The stored JSON value of "qzt_" + key (null included), or `fallback` when absent or not JSON. */
  function get(key, fallback) {
    const text = raw.get(PREFIX + key);
    if (text === null) return fallback;
    try {
      return JSON.parse(text);
    } catch {
      return fallback;
    }
  }

  /**
   * Stores the JSON text of the value; answers whether the storage took it. A refusing storage
   * leaves the value in memory only.
   */
  function set(key, value) {
    const text = jsonOf(value);
    return text !== null && raw.set(PREFIX + key, text);
  }

  /** As `set`, leaving storage alone where it holds that very text already (a save of what did not change). */
  function keep(key, value) {
    const text = jsonOf(value);
    return text !== null && (raw.get(PREFIX + key) === text || raw.set(PREFIX + key, text));
  }

  /** The stored value when `check` accepts it, otherwise `fallback`. */
  function read(key, check, fallback) {
    const value = get(key, undefined);
    return value !== undefined && check(value) ? value : fallback;
  }

  /**
   * Applies `apply` to the value stored under `key` as it stands now (another window may have
   * written it since this one read it; `mine` where the store holds none that `check` accepts),
   * stores the result and answers `{ value, taken }`: the result, and whether the storage took it.
   */
  function change(key, check, mine, apply) {
    const value = apply(read(key, check, mine));
    return { value, taken: set(key, value) };
  }

  return { get, set, keep, read, change, raw };
}

export const store = makeStore(() => globalThis.localStorage);
