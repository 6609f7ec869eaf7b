// Keeping the account across reloads: written at the first 2000 ms interval after a record, the
// balance or the day start changed, and when the page unloads (never from a window opened on one
// instrument, which follows what the main window writes instead), read back once at start-up. An
// interval with nothing changed writes nothing; a refused write is told to the trader once, and
// tried again at every interval.
import { toast } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { bump } from '../core/state.js';
import { PREFIX, isNum, store } from '../core/store.js';
import { importedSinceStart } from '../core/import-stamp.js';
import { CLOCK } from './clock.js';
import { ACC, CNT, POS, ORD, HIST, ALERTS, LOG, REV, SINOV, accountChanged } from './records.js';
import { readSaved, toSaved } from './saved.js';
import { alertsFull } from './checks.js';
import { log } from './messages.js';
import { showFrozen } from './view.js';
import { fm, t } from '../core/i18n.js';

export const SAVE_MS = 2000;

/** The store key of an account's saved state: the test account keeps its own. */
export const accountKey = (sinov) => (sinov ? 'st1s' : 'st1');

/** The store key this window writes the account under; null in a window opened on one instrument. */
export let ST_KEY = null;

// Nothing is written before the saved state was read: an early save would replace it.
let loaded = false;
let timer = null;
// The change count of the account as last written.
let savedRev = -1;
// A refused write has been told to the trader; a taken one lets the next refusal be told again.
let refusalShown = false;

export const REFUSED_MESSAGE = "Hisob saqlanmadi: xotira to'lgan";

function refused() {
  if (refusalShown) return;
  refusalShown = true;
  toast(t(REFUSED_MESSAGE), true);
  log(t(REFUSED_MESSAGE), true);
}

const onUnload = () => saveState();

/**
 * Writes the account state under `ST_KEY`; a refusing storage keeps the previous state (the
 * records stay in memory), the trader is told, and the next interval tries again.
 */
export function saveState() {
  // A balance that is no number would be stored as null and read back as a fresh account.
  if (!ST_KEY || !loaded || !isNum(ACC.balance) || !isNum(ACC.dayStart)) return;
  // The account in memory is older than an imported one: the window reloads on that instead.
  if (importedSinceStart()) return;
  const rev = REV.n;
  if (store.set(ST_KEY, toSaved(CLOCK.now()))) {
    savedRev = rev;
    refusalShown = false;
  } else {
    refused();
  }
}

/** The interval's save: only when the account changed since it was last written. */
export function saveChanged() {
  if (REV.n !== savedRev) saveState();
}

/**
 * Starts saving for this window: every 2000 ms and at unload, unless the window was opened on
 * one instrument, which reads the account but never writes it.
 */
export function startSaving(instrumentWindow) {
  ST_KEY = instrumentWindow ? null : accountKey(SINOV);
  if (instrumentWindow) globalThis.addEventListener?.('storage', onStorage);
  if (!ST_KEY || timer) return;
  timer = setInterval(saveChanged, SAVE_MS);
  globalThis.addEventListener?.('pagehide', onUnload);
}

/** Stops every further write before a reload that must not be followed by one (reset, switches). */
export function dropUnloadHook() {
  globalThis.removeEventListener?.('pagehide', onUnload);
  clearInterval(timer);
  timer = null;
}

// The account fields, the records and the ticket counter of a read state, in place of the live ones.
function applySaved(s) {
  if (s.bal != null) ACC.balance = s.bal;
  ACC.dayStart = s.ds ?? ACC.balance;
  ACC.dayKey = s.dk;
  ACC.breached = s.br;
  for (const [list, saved] of [[POS, s.pos], [ORD, s.ord], [HIST, s.hist], [ALERTS, s.al]]) {
    list.splice(0, list.length, ...saved);
  }
  // Ticket numbers never go back, not even below a record that a hand-edited state carries.
  let next = Math.max(CNT.NID, s.nid);
  for (const r of [...s.pos, ...s.ord, ...s.hist, ...s.al]) next = Math.max(next, r.id + 1);
  CNT.NID = next;
}

/** Restores the saved account state into the (empty) records; answers whether one was restored. */
export function loadState() {
  loaded = true;
  savedRev = REV.n;
  const s = readSaved(store.get(accountKey(SINOV), null));
  // A first start writes its fresh account at the first interval, so a reload finds it again.
  if (!s) {
    accountChanged();
    return false;
  }
  applySaved(s);
  LOG.push({ t: CLOCK.now(), m: 'Hisob holati tiklandi (oxirgi saqlangan holat).', raw: 1 });
  if (s.dropped) {
    // The store still holds the records that were dropped: the next interval writes the account.
    accountChanged();
    log(fm("Saqlangan holatdan {0} ta yaroqsiz qiymat tashlab yuborildi.", s.dropped), true);
  }
  if (s.alertsCut) {
    accountChanged();
    log(fm('Saqlangan {0} ta signal tashlab ketildi: {1}', s.alertsCut, alertsFull(ALERTS.length)), true);
  }
  if (ACC.breached) setTimeout(() => showFrozen(ACC.breached), 0);
  return true;
}

/**
 * A window opened on one instrument follows the account that the main window writes, so both
 * show the same records. Answers whether a written state was taken.
 */
export function followSaved(text) {
  let s = null;
  try {
    s = readSaved(JSON.parse(text));
  } catch {
    // A text that is no JSON is no state: the records stay as they are.
  }
  if (!s) return false;
  applySaved(s);
  bump();
  call('renderTable');
  call('updAcct');
  if (ACC.breached) showFrozen(ACC.breached);
  return true;
}

function onStorage(e) {
  if (e.key === PREFIX + accountKey(SINOV) && e.newValue != null) followSaved(e.newValue);
}
