// Keeping the account across reloads: written every 2000 ms and when the page unloads (never
// from a window opened on one instrument), read back once at start-up.
import { isNum, store } from '../core/store.js';
import { CLOCK } from './clock.js';
import { ACC, CNT, POS, ORD, HIST, ALERTS, LOG, SINOV } from './records.js';
import { readSaved, toSaved } from './saved.js';
import { log } from './messages.js';
import { showFrozen } from './view.js';
import { t, fm } from '../core/i18n.js';

export const SAVE_MS = 2000;

/** The store key of an account's saved state: the test account keeps its own. */
export const accountKey = (sinov) => (sinov ? 'st1s' : 'st1');

/** The store key this window writes the account under; null in a window opened on one instrument. */
export let ST_KEY = null;

// Nothing is written before the saved state was read: an early save would replace it.
let loaded = false;
let timer = null;

const onUnload = () => saveState();

/** Writes the account state under `ST_KEY`; a refusing storage keeps the previous state. */
export function saveState() {
  // A balance that is no number would be stored as null and read back as a fresh account.
  if (!ST_KEY || !loaded || !isNum(ACC.balance) || !isNum(ACC.dayStart)) return;
  store.set(ST_KEY, toSaved(CLOCK.now()));
}

/**
 * Starts saving for this window: every 2000 ms and at unload, unless the window was opened on
 * one instrument, which reads the account but never writes it.
 */
export function startSaving(instrumentWindow) {
  ST_KEY = instrumentWindow ? null : accountKey(SINOV);
  if (!ST_KEY || timer) return;
  timer = setInterval(saveState, SAVE_MS);
  globalThis.addEventListener?.('pagehide', onUnload);
}

/** Stops every further write before a reload that must not be followed by one (reset, switches). */
export function dropUnloadHook() {
  globalThis.removeEventListener?.('pagehide', onUnload);
  clearInterval(timer);
  timer = null;
}

/** Restores the saved account state into the (empty) records; answers whether one was restored. */
export function loadState() {
  loaded = true;
  const s = readSaved(store.get(accountKey(SINOV), null));
  if (!s) return false;
  if (s.bal != null) ACC.balance = s.bal;
  ACC.dayStart = s.ds ?? ACC.balance;
  ACC.dayKey = s.dk;
  ACC.breached = s.br;
  POS.push(...s.pos);
  ORD.push(...s.ord);
  HIST.push(...s.hist);
  ALERTS.push(...s.al);
  // Ticket numbers never go back, not even below a record that a hand-edited state carries.
  const ids = [...s.pos, ...s.ord, ...s.hist, ...s.al].map((r) => r.id + 1);
  CNT.NID = Math.max(CNT.NID, s.nid, ...ids);
  LOG.push({ t: CLOCK.now(), m: t('Hisob holati tiklandi (oxirgi saqlangan holat).'), raw: 1 });
  if (s.dropped) log(fm("Saqlangan holatdan {0} ta yaroqsiz qiymat tashlab yuborildi.", s.dropped), true);
  if (ACC.breached) setTimeout(() => showFrozen(ACC.breached), 0);
  return true;
}
