// The settings file in the real program: export through the save dialog, import through the open
// dialog with the window reloading on the file's settings, the refusals that leave storage as it
// was, and Ctrl+Shift+S exporting without reaching the page's own Ctrl+S.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { endProgram, startProgram, until, WAIT_MS } from './lib/program.mjs';
import {
  toastShows, toastOf, clearToast, press, menuRow, storedSettings, withoutAccount, probeKeys,
  answerDialog, cancelDialog, SAVE_DIALOG, OPEN_DIALOG,
} from './desktop-layer-helpers.mjs';

let display, xdg, program, folder;

before(async () => {
  ({ display, xdg, program } = await startProgram());
  folder = path.join(xdg.base, 'files');
  mkdirSync(folder);
});

after(() => endProgram({ display, xdg, program }));

const file = (name) => path.join(folder, name);

// A mark on the window object that only a reload removes.
const markWindow = () => program.script('window.__sameInstance = true');
const sameInstance = () => program.script('return window.__sameInstance === true');

async function waitForReload() {
  await until(WAIT_MS, 'the window reloaded', async () =>
    program.script('return !window.__sameInstance && document.readyState === "complete" && !!window.__t')
      .catch(() => false));
}

// Each toast the page shows, as "class|text", kept in the window's session storage across a reload.
const recordToasts = () => program.script(`
  sessionStorage.removeItem('tvkToasts');
  const el = document.getElementById('toast');
  new MutationObserver(() => {
    const seen = JSON.parse(sessionStorage.getItem('tvkToasts') || '[]');
    seen.push(el.className + '|' + el.textContent);
    sessionStorage.setItem('tvkToasts', JSON.stringify(seen));
  }).observe(el, { attributes: true, childList: true, characterData: true, subtree: true });`);
const recordedToasts = () => program.script("return JSON.parse(sessionStorage.getItem('tvkToasts') || '[]')");

async function importThrough(how, name) {
  await clearToast(program);
  await markWindow();
  await how();
  await answerDialog(display, OPEN_DIALOG, file(name));
}

test('an export writes every setting of storage into the chosen file in the file layout', async () => {
  await until(WAIT_MS, 'the account saved once', () => program.script('return !!localStorage.getItem("qzt_st1")'));
  await program.script(`
    localStorage.setItem('qzt_light', 'true');
    localStorage.setItem('qzt_probe', 'Oʻzbek "x" — Привет');
    localStorage.setItem('qzd_notif', '0');
    localStorage.setItem('qzd_upd', '5');
    localStorage.setItem('qzfeedurl', 'ws://127.0.0.1:1');`);
  const started = Date.now();
  await menuRow(program, 'export');
  await answerDialog(display, SAVE_DIALOG, file('export.json'));
  await toastShows(program, `Faylga saqlandi: ${file('export.json')}`);
  const text = readFileSync(file('export.json'), 'utf8');
  const saved = JSON.parse(text);
  assert.equal(text, JSON.stringify(saved, null, 1), 'one-space layout, no line feed after the last brace');
  assert.deepEqual(Object.keys(saved), ['app', 'format', 'version', 'saved', 'data']);
  assert.deepEqual([saved.app, saved.format, saved.version], ['TELVAROK Terminal', 1, '1.4.3']);
  assert.match(saved.saved, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  const savedAt = Date.parse(saved.saved);
  assert.ok(savedAt >= started - 1000 && savedAt <= Date.now(), `saved ${saved.saved}`);
  const stored = await storedSettings(program);
  assert.deepEqual(Object.keys(saved.data).sort(), Object.keys(stored).sort());
  assert.deepEqual(withoutAccount(saved.data), withoutAccount(stored));
  assert.equal(saved.data.qzt_probe, 'Oʻzbek "x" — Привет');
  assert.ok(!('qzd_upd' in saved.data) && !('qzfeedurl' in saved.data) && !('qzlv' in saved.data));
  assert.ok(saved.data.qzt_st1, 'the account record travels too');
});

test('an import replaces the settings with the file\'s and the window reloads with them', async () => {
  const saved = JSON.parse(readFileSync(file('export.json'), 'utf8'));
  // The account in the file differs from the one the window holds, which it saves at unload;
  // without positions or orders nothing changes its balance after the reload.
  const account = { ...JSON.parse(saved.data.qzt_st1), bal: 12345.67, pos: [], ord: [] };
  saved.data.qzt_st1 = JSON.stringify(account);
  writeFileSync(file('import.json'), JSON.stringify(saved, null, 1));
  await program.script(`
    localStorage.setItem('qzt_light', 'false');
    localStorage.setItem('qzt_extra', '1');
    localStorage.setItem('qzd_notif', '1');`);
  await recordToasts();
  await importThrough(() => menuRow(program, 'import'), 'import.json');
  await waitForReload();
  // The note stands for 700 ms before the reload, which a busy machine's polling can miss: the
  // page before the reload wrote down every toast it showed.
  assert.ok((await recordedToasts()).includes('toast show|Yuklandi, terminal qayta ochilmoqda…'));
  const stored = await storedSettings(program);
  assert.equal(stored.qzt_extra, undefined, 'keys the file lacks are gone');
  assert.deepEqual([stored.qzt_light, stored.qzt_probe, stored.qzd_notif], ['true', 'Oʻzbek "x" — Привет', '0']);
  assert.deepEqual(await program.script('return [window.__t.S.light, window.__t.ACC.balance, window.__t.POS.length]'),
    [true, 12345.67, 0]);
});

test('files that are not settings of this program are refused and storage stays as it was', async () => {
  const ours = (data) => JSON.stringify({ app: 'TELVAROK Terminal', format: 1, data });
  const cases = [
    ['not-json.json', 'qzt_light=true', "Fayl o'qilmadi: JSON emas"],
    ['bom.json', `\uFEFF${ours({ qzt_light: 'false' })}`, "Fayl o'qilmadi: JSON emas"],
    ['other-app.json', JSON.stringify({ app: 'TELVAROK terminal', data: { qzt_light: 'false' } }), 'Bu TELVAROK terminali fayli emas'],
    ['array.json', JSON.stringify([{ app: 'TELVAROK Terminal', data: { qzt_light: 'false' } }]), 'Bu TELVAROK terminali fayli emas'],
    ['no-data.json', JSON.stringify({ app: 'TELVAROK Terminal', data: null }), 'Bu TELVAROK terminali fayli emas'],
    ['nothing-accepted.json', ours({ qzd_upd: '1', qzlv: '2', qzt_light: false }), 'Faylda sozlama topilmadi'],
    ['latin1.json', Buffer.from([0x7b, 0x22, 0xe9, 0x22, 0x7d]), 'stream did not contain valid UTF-8'],
  ];
  for (const [name, content] of cases) writeFileSync(file(name), content);
  const before = withoutAccount(await storedSettings(program));
  for (const [name, , message] of cases) {
    await importThrough(() => menuRow(program, 'import'), name);
    // The translation shows the Uzbek apostrophe in its display form.
    await toastShows(program, message.replace("'", 'ʻ'), true);
    assert.deepEqual(withoutAccount(await storedSettings(program)), before, name);
    assert.equal(await sameInstance(), true, `${name}: no reload`);
  }
});

test('an import that the storage cannot hold puts the earlier settings back and does not reload', async () => {
  const data = { qzt_light: 'false', qzt_huge: 'x'.repeat(12 * 1024 * 1024) };
  writeFileSync(file('huge.json'), JSON.stringify({ app: 'TELVAROK Terminal', data }));
  const before = withoutAccount(await storedSettings(program));
  await importThrough(() => press(program, 'o', 'ctrl'), 'huge.json');
  const shown = await until(WAIT_MS, 'an error toast', async () => {
    const now = await toastOf(program);
    return now.cls === 'toast show bad' && now;
  });
  assert.ok(shown.text.length > 0, 'the storage\'s own text');
  assert.deepEqual(withoutAccount(await storedSettings(program)), before);
  assert.equal(await sameInstance(), true);
});

test('Ctrl+Shift+S asks where to save the settings and never reaches the page; Ctrl+S does', async () => {
  await probeKeys(program);
  await clearToast(program);
  await press(program, 's', 'ctrl', 'shift');
  await cancelDialog(display, SAVE_DIALOG);
  await press(program, 's', 'ctrl');
  const seen = await until(WAIT_MS, 'both keys seen', async () => {
    const rows = await program.script('return window.__keysSeen.filter((k) => k[0].endsWith("+s") && k.length === 3)');
    return rows.length === 2 && rows;
  });
  // Ctrl+Shift+S ends at the window; Ctrl+S goes on to the page, whose layout save takes it.
  assert.deepEqual(seen, [['C+S+s', true, true], ['C+s', false, true]]);
  assert.equal((await toastOf(program)).text.startsWith('Faylga saqlandi'), false, 'a cancel shows nothing');
});

test('an import in a window opened on one instrument reloads the main window too, which keeps the imported account', async () => {
  const { driver } = program;
  const main = await driver.getWindowHandle();
  const saved = JSON.parse(readFileSync(file('export.json'), 'utf8'));
  const balance = 23456.78;
  saved.data.qzt_st1 = JSON.stringify({ ...JSON.parse(saved.data.qzt_st1), bal: balance, pos: [], ord: [] });
  writeFileSync(file('other-window.json'), JSON.stringify(saved, null, 1));
  assert.deepEqual(await program.invoke('new_window', { hash: 's=EURUSD' }), { ok: 'term-1' });
  const instrument = await until(WAIT_MS, 'the instrument window', async () =>
    (await driver.getAllWindowHandles()).find((h) => h !== main));
  // The main window trades once more: its account in memory differs from the file's and is due a save.
  await program.script('window.__t.market(1)');
  await markWindow();
  await driver.switchTo().window(instrument);
  await until(WAIT_MS, 'the instrument window started', () => program.script('return !!window.__t').catch(() => false));
  await importThrough(() => menuRow(program, 'import'), 'other-window.json');
  await waitForReload();
  await driver.switchTo().window(main);
  await waitForReload();
  assert.equal(await program.script('return window.__t.ACC.balance'), balance);
  // Its unload save now writes the imported account.
  await markWindow();
  await program.script('setTimeout(() => location.reload(), 0)');
  await waitForReload();
  assert.equal(await program.script('return JSON.parse(localStorage.getItem("qzt_st1")).bal'), balance);
  assert.equal(await program.script('return window.__t.ACC.balance'), balance);
  await driver.switchTo().window(instrument);
  await program.script('setTimeout(() => window.__TVK__.core.invoke("win_close", {}), 50)');
  await driver.switchTo().window(main);
  await until(WAIT_MS, 'the instrument window closed', async () => (await driver.getAllWindowHandles()).length === 1);
});
