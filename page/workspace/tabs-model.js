// Chart tab rules without the page: labels, the checks of stored tabs and the close rule. Pure.
import { clamp } from '../core/num.js';

export const MAX_TABS = 12;

const UNIT = { s: 'S', m: 'M', h: 'H', D: 'D', W: 'W', M: 'MN' };
const CODE = /^(\d+)([smhDWM])$/;

/** Short form of a timeframe code ("1h" → H1, "1M" → MN1); other shapes pass unchanged. */
export function mtTF(c) {
  const m = CODE.exec(String(c));
  return m ? UNIT[m[2]] + m[1] : c;
}

/** Tab caption, symbol and short timeframe with no space: EURUSD,H1; "—" for an unknown part. */
export function tabLabel(tab) {
  return `${tab.s ?? '—'},${tab.tf == null ? '—' : mtTF(tab.tf)}`;
}

const isLook = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

/**
 * Stored tabs as far as they can be trusted: at most MAX_TABS; null when no tab names a known
 * symbol and timeframe. A tab naming an unknown symbol or timeframe keeps its place with that part
 * null (it opens on the current symbol, and its timeframe is not applied), so the stored active
 * index still names the tab the trader left.
 */
export function readTabs(raw, isSym, isTf) {
  if (!Array.isArray(raw)) return null;
  const tabs = raw.slice(0, MAX_TABS).map((x) => {
    const rec = x && typeof x === 'object' ? x : {};
    const tab = { s: isSym(rec.s) ? rec.s : null, tf: isTf(rec.tf) ? rec.tf : null };
    if (isLook(rec.v)) tab.v = rec.v;
    return tab;
  });
  return tabs.some((tab) => tab.s !== null && tab.tf !== null) ? tabs : null;
}

/** Stored active index: anything but a finite number counts as 0. */
export function readTabi(raw) {
  return typeof raw === 'number' && Number.isFinite(raw) ? Math.trunc(raw) : 0;
}

/** Index kept inside a list of n tabs. */
export function clampTabi(i, n) {
  return clamp(i, 0, n - 1);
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
