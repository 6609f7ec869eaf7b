// Export and import of the settings file through the native save and open dialogs.
import { IMPORTED_KEY, importedSinceStart } from '../core/import-stamp.js';
import { inv, tt, VERSION } from './bridge.js';
import { say } from './toast.js';
import { OK_KEY, settingsText, proposedName, readSettings } from './settings-file.js';

export const RELOAD_MS = 700;

/** [key, stored text] of every exported key, in storage order. */
function exportedEntries() {
  const entries = [];
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i);
    if (key !== null && OK_KEY(key)) entries.push([key, localStorage.getItem(key)]);
  }
  return entries;
}

/** The settings file's text of this moment's storage. */
export const dump = () => settingsText(exportedEntries(), Date.now(), VERSION);

/** Asks where to save the settings file and writes it there; a cancel shows nothing. */
export async function exportFile() {
  const name = proposedName(new Date());
  const path = await inv('save_file', { name, content: dump() });
  if (path !== null && path !== undefined) say(`${tt('Faylga saqlandi')}: ${path}`);
}

// Every "qzt_" key goes, then the file's entries are written in order.
function writeEntries(entries) {
  for (const [key] of exportedEntries()) if (key.startsWith('qzt_')) localStorage.removeItem(key);
  for (const [key, value] of entries) localStorage.setItem(key, value);
}

function restoreEntries(previous) {
  for (const [key] of exportedEntries()) localStorage.removeItem(key);
  for (const [key, value] of previous) localStorage.setItem(key, value);
}

/** Replaces the stored settings with `entries`; a write that fails puts the earlier ones back. */
function replaceSettings(entries) {
  const previous = exportedEntries();
  try {
    writeEntries(entries);
  } catch (e) {
    restoreEntries(previous);
    throw e;
  }
}

// The other windows hold their older account and layout in memory and would write them over the
// file's entries at their next save or unload: told once this window's last write is done, they reload.
function tellOtherWindows() {
  try { localStorage.setItem(IMPORTED_KEY, String(Date.now())); } catch { /* they keep what they hold */ }
}

/** Loads a chosen settings file into storage and reloads this window (and every other one) with it. */
export async function importFile() {
  const text = await inv('open_file');
  if (text === null || text === undefined) return;
  const read = readSettings(text);
  if (read.error) {
    say(tt(read.error), true);
    return;
  }
  replaceSettings(read.entries);
  // The page saves its account and layout again while it unloads; the file's entries go last.
  window.addEventListener('pagehide', () => {
    try { writeEntries(read.entries); } catch { /* written once already */ }
    tellOtherWindows();
  });
  say(tt('Yuklandi, terminal qayta ochilmoqda…'));
  setTimeout(() => location.reload(), RELOAD_MS);
}

// Another window imported a settings file: this one reloads on it and writes nothing of its own first.
function reloadOnImport(e) {
  if (e.key !== IMPORTED_KEY || e.newValue === null) return;
  window.__t?.stopSaving?.();
  location.reload();
}

/** Follows the imports made in the other windows, one made while this window was starting too. */
export function startImportFollow() {
  window.addEventListener('storage', reloadOnImport);
  if (importedSinceStart()) location.reload();
}
