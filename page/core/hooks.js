// Calls from a lower room into a higher one: the market tick into the tables, the feed into the
// chart, a drawing's undo into the layout's unsaved mark. Every other call is a plain import. The
// names each room calls upward are listed here, room by room; the higher room registers the
// function of each such name when it loads, and the start-up checks that every listed name has
// exactly one (`hookFaults`).
export const UPWARD = Object.freeze({
  core: ['instrumentKeys', 'log', 'wake'],
  ui: ['clearPal'],
  market: ['log', 'loadChart', 'loadMinis'],
  trading: ['renderTable', 'tickTable', 'renderWid', 'updTicket', 'updAcct', 'tickWatch', 'liveBar', 'scrollToLive',
    'legend', 'tickInds', 'cpAuto'],
  chart: ['afterKit', 'chartHit', 'ctKeepLook', 'dirty', 'qzDef', 'updTicket'],
  desk: ['setSym', 'applyLayout', 'renderWid', 'renderScript'],
  draw: ['dirty', 'renderWid', 'rzActive', 'startRZ'],
  script: ['log'],
});

const LISTED = new Set(Object.values(UPWARD).flat());
const hooks = Object.create(null);
const twice = new Set();

/** Registers the functions of a higher room that lower rooms call: `provide({ renderTable, tickTable })`. */
export function provide(fns) {
  for (const [name, fn] of Object.entries(fns)) {
    if (!LISTED.has(name)) throw new Error(`${name} is not a call any room makes upward`);
    if (name in hooks) twice.add(name);
    hooks[name] = fn;
  }
}

/** Calls a registered function by its listed name; answers undefined while none is registered. */
export function call(name, ...args) {
  if (!LISTED.has(name)) throw new Error(`${name} is not a call any room makes upward`);
  const fn = hooks[name];
  return typeof fn === 'function' ? fn(...args) : undefined;
}

/** The listed names that no room registers, and those registered twice; both empty once the page is up. */
export function hookFaults() {
  return { missing: [...LISTED].filter((name) => typeof hooks[name] !== 'function'), twice: [...twice] };
}
