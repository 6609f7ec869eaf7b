// Chart tab rules without the page: labels, the checks of stored tabs and the close rule. Pure.

export const MAX_TABS = 12;

const UNIT = { s: 'S', m: 'M', h: 'H', D: 'D', W: 'W', M: 'MN' };
const CODE = /^(\d+)([smhDWM])$/;

/** Short form of a timeframe code ("1h" → H1, "1M" → MN1); other shapes pass unchanged. */
export function mtTF(c) {
  const m = CODE.exec(String(c));
  return m ? UNIT[m[2]] + m[1] : c;
}

/** Tab caption, symbol and short timeframe with no space: EURUSD,H1. */
export function tabLabel(tab) {
  return `${tab.s},${mtTF(tab.tf)}`;
}

const isLook = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

/**
 * Stored tabs as far as they can be trusted: tabs naming an unknown symbol or timeframe are
 * dropped, at most MAX_TABS are kept; null when nothing usable remains.
 */
export function readTabs(raw, isSym, isTf) {
  if (!Array.isArray(raw)) return null;
  const tabs = [];
  for (const x of raw) {
    if (!x || typeof x !== 'object' || !isSym(x.s) || !isTf(x.tf)) continue;
    tabs.push(isLook(x.v) ? { s: x.s, tf: x.tf, v: x.v } : { s: x.s, tf: x.tf });
    if (tabs.length === MAX_TABS) break;
  }
  return tabs.length ? tabs : null;
}

/** Stored active index: anything but a finite number counts as 0. */
export function readTabi(raw) {
  return typeof raw === 'number' && Number.isFinite(raw) ? Math.trunc(raw) : 0;
}

/** Index kept inside a list of n tabs. */
export function clampTabi(i, n) {
  return Math.max(0, Math.min(n - 1, i));
}

/**
 * Closes tab i. Returns the remaining tabs, the new active index and whether the active tab was
 * the one closed (its neighbour must then be opened); null when the close is refused.
 */
export function closeTab(tabs, cti, i) {
  if (tabs.length < 2 || !(i >= 0 && i < tabs.length)) return null;
  const rest = tabs.filter((_, j) => j !== i);
  let next = cti;
  if (i < cti || (i === cti && cti >= rest.length)) next = Math.max(0, cti - 1);
  return { tabs: rest, cti: next, reopen: i === cti };
}
