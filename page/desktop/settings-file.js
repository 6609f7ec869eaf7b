// The settings file: which storage keys travel in it, its exact text, the proposed file name
// and the reading of a chosen file. Pure: storage and the clock come in as arguments.

export const APP = 'TELVAROK Terminal';
export const FORMAT = 1;

// Source texts of the refusals; the caller translates them.
export const NOT_JSON = "Fayl o'qilmadi: JSON emas";
export const NOT_OURS = 'Bu TELVAROK terminali fayli emas';
export const NO_SETTINGS = 'Faylda sozlama topilmadi';

/** Whether a storage key is written to the file and taken back from one. */
export const OK_KEY = (key) => key.startsWith('qzt_') || key === 'qzlang' || key === 'qzd_notif';

/** The file's text: `entries` as [key, stored text] pairs, `now` in ms, one-space indent. */
export function settingsText(entries, now, version) {
  const data = Object.fromEntries(entries);
  const file = { app: APP, format: FORMAT, version, saved: new Date(now).toISOString(), data };
  return JSON.stringify(file, null, 1);
}

const pad2 = (n) => String(n).padStart(2, '0');

/** "QZ-terminal-YYYY-MM-DD.json" of the local date of `date`. */
export function proposedName(date) {
  const day = `${String(date.getFullYear()).padStart(4, '0')}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
  return `QZ-terminal-${day}.json`;
}

/** Reads a file's text: { entries } to write in order, or { error } with the refusal's source text. */
export function readSettings(text) {
  let file;
  try {
    file = JSON.parse(text);
  } catch {
    return { error: NOT_JSON };
  }
  if (file === null || typeof file !== 'object' || file.app !== APP) return { error: NOT_OURS };
  if (file.data === null || typeof file.data !== 'object') return { error: NOT_OURS };
  const entries = Object.entries(file.data).filter(([key, value]) => OK_KEY(key) && typeof value === 'string');
  return entries.length ? { entries } : { error: NO_SETTINGS };
}
