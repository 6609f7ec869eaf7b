// Small steps the desktop-layer tests share: the toast, the menu, keys and the stored settings.
import { Key } from 'selenium-webdriver';
import { until, WAIT_MS, answerFileDialog } from './lib/program.mjs';

export { SAVE_DIALOG, OPEN_DIALOG, cancelDialog } from './lib/program.mjs';

/** What the toast shows now: { text, cls }. */
export const toastOf = (program) => program.script(
  'const el = document.getElementById("toast"); return { text: el.textContent, cls: el.className };');

/** Waits until the toast shows exactly `text` (in the error look when `bad`). */
export function toastShows(program, text, bad = false, ms = WAIT_MS) {
  const cls = bad ? 'toast show bad' : 'toast show';
  return until(ms, `toast "${text}"`, async () => {
    const now = await toastOf(program);
    return now.text === text && now.cls === cls && now;
  });
}

/** Clears the toast, so the next message can be told apart from the last. */
export const clearToast = (program) => program.script(
  'const el = document.getElementById("toast"); el.textContent = ""; el.className = "toast";');

/** Presses a key with modifiers ('ctrl', 'shift') through WebDriver actions. */
export async function press(program, key, ...mods) {
  const codes = mods.map((m) => ({ ctrl: Key.CONTROL, shift: Key.SHIFT, alt: Key.ALT })[m]);
  let chain = program.driver.actions();
  for (const c of codes) chain = chain.keyDown(c);
  chain = chain.sendKeys(key);
  for (const c of codes.reverse()) chain = chain.keyUp(c);
  await chain.perform();
}

/** Opens the desktop menu with its button and clicks the row of `key`. */
export async function menuRow(program, key) {
  const open = await program.script('return !!document.querySelector(".dkm")');
  if (!open) await program.driver.findElement({ id: 'dkMenuBtn' }).click();
  await program.driver.findElement({ css: `.dkm [data-dk="${key}"]` }).click();
}

/** The stored settings that travel in the settings file, as an object. */
export const storedSettings = (program) => program.script(`
  const out = {};
  for (let i = 0; i < localStorage.length; i++) {
    const k = localStorage.key(i);
    if (k.startsWith('qzt_') || k === 'qzlang' || k === 'qzd_notif') out[k] = localStorage.getItem(k);
  }
  return out;`);

/** The settings without the account records, which the page itself rewrites every 2 s. */
export function withoutAccount(settings) {
  const { qzt_st1: _a, qzt_st1s: _b, ...rest } = settings;
  return rest;
}

/**
 * Records each keydown at the window after the desktop layer's listener: [key, stopped there,
 * default prevented by the time the event has been through the page].
 */
export const probeKeys = (program) => program.script(`
  window.__keysSeen = [];
  window.addEventListener('keydown', (e) => {
    const row = [(e.ctrlKey ? 'C+' : '') + (e.shiftKey ? 'S+' : '') + e.key.toLowerCase(), e.cancelBubble];
    window.__keysSeen.push(row);
    setTimeout(() => row.push(e.defaultPrevented), 0);
  }, true);`);

/** Whether a native command is still the placeholder of a build without its platform side. */
export const pending = (text) => typeof text === 'string' && text.endsWith('is not available in this build');

/** Answers the save or open dialog with `file` (the location entry takes the whole path). */
export const answerDialog = (display, title, file) => answerFileDialog(display, { title, path: file });
