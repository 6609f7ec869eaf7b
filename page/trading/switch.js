// The test-account switch and the weekend demo switch: raw local-storage keys read once when the
// page script starts. Every storage failure leaves the reward account and weekend trading off.

/** The test account's access code: a build setting of the page (node tests set it on globalThis). */
export const SINOV_KOD = typeof TVK_SINOV_KOD !== 'undefined' ? TVK_SINOV_KOD : globalThis.TVK_SINOV_KOD;

const SINOV_KEY = 'qzt_sinov';
const WEEKEND_KEY = 'qzt_wkDemo';

/** Whether a typed text is the access code: blanks around it and small letters do not matter. */
export function isSinovCode(text, code = SINOV_KOD) {
  return typeof code === 'string' && code !== '' && String(text).trim().toUpperCase() === code;
}

/**
 * Applies the address's "sinov" parameter to the stored switch (the code switches on, "0" off,
 * anything else changes nothing) and answers whether the test account is on.
 */
export function applySinov(search, storage, code = SINOV_KOD) {
  try {
    const value = new URLSearchParams(search).get('sinov');
    if (value !== null) {
      if (isSinovCode(value, code)) storage.setItem(SINOV_KEY, '1');
      else if (value === '0') storage.removeItem(SINOV_KEY);
    }
    return storage.getItem(SINOV_KEY) === '1';
  } catch {
    return false;
  }
}

/** Whether the stored weekend demo switch is on. */
export function weekendDemoIn(storage) {
  try {
    return storage.getItem(WEEKEND_KEY) === '1';
  } catch {
    return false;
  }
}

// Reaching for the storage itself throws in a document that may not use it (sandboxed, or its
// site data blocked); the switches then read nothing.
function pageStorage() {
  try {
    return globalThis.localStorage;
  } catch {
    return null;
  }
}

// Outside a page (node tests) there is neither an address nor a storage: both switches stay off.
export const readSinov = () => applySinov(globalThis.location?.search ?? '', pageStorage());
export const readWeekendDemo = () => weekendDemoIn(pageStorage());
