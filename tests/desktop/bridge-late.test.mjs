// Bridge answers that come late: from a dialog the trader answers, after the page that made the
// call has reloaded, and after its window has closed. The program must live on and
// the calls of the page now shown must still be answered.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { endProgram, startProgram, until, run, findDialogs, cancelDialog, answerFileDialog, programPids, OPEN_DIALOG,
  SAVE_DIALOG, WAIT_MS } from './lib/program.mjs';

let display, xdg, program;

before(async () => ({ display, xdg, program } = await startProgram()));
after(() => endProgram({ display, xdg, program }));

const shown = async (title) =>
  (await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], display.env).catch(() => '')).trim()
    .split('\n').filter(Boolean).length;

/** Cancels every dialog titled `title`, one at a time, until none is shown. */
async function cancelAll(title) {
  for (let open = await shown(title); open > 0; open = await shown(title)) {
    await cancelDialog(display, title);
    await until(WAIT_MS, `fewer than ${open} "${title}" dialogs`, async () => (await shown(title)) < open);
  }
}

const alive = async () => {
  assert.equal(programPids(xdg).length, 1, 'the program is running');
  assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] });
};

test('a large answer given while its dialog stood open reaches the page whole, as text', async () => {
  // A settings file of about a megabyte, with quotes, escapes and text that is not ASCII.
  const data = Object.fromEntries(Array.from({ length: 4000 }, (_, i) => [`qz_${i}`, `Oʻzbek — "${i}" \\ Привет ${'x'.repeat(200)}`]));
  const content = JSON.stringify({ app: 'TELVAROK Terminal', format: 1, data });
  const file = path.join(xdg.base, 'late.json');
  writeFileSync(file, content);
  const opened = program.invoke('open_file', {});
  await findDialogs(display, OPEN_DIALOG);
  await answerFileDialog(display, { title: OPEN_DIALOG, path: file });
  assert.deepEqual(await opened, { ok: content });
  await alive();
});

test('calls left open across a reload and a closed window are answered without harm', async () => {
  const { driver } = program;
  // Three calls of a page that then reloads: their answers come to a page that has gone.
  await program.script(`for (let i = 0; i < 3; i++) window.__TVK__.core.invoke('save_file', { name: 'a.json', content: '{}' });`);
  await findDialogs(display, SAVE_DIALOG, 3);
  await program.script('window.__old = true; location.reload()');
  await until(WAIT_MS, 'page reloaded', () => program.script(
    'return document.readyState === "complete" && !window.__old && !!window.__TVK__ && !!window.__t').catch(() => false));
  await cancelAll(SAVE_DIALOG);
  await alive();

  // A call of a window that closes while it waits: its answer comes after the window has gone.
  const main = await driver.getWindowHandle();
  assert.deepEqual(await program.invoke('new_window', {}), { ok: 'term-1' });
  const second = (await driver.getAllWindowHandles()).find((h) => h !== main);
  await driver.switchTo().window(second);
  await until(WAIT_MS, 'second window loaded', () => driver.executeScript('return !!window.__TVK__ && !!window.__t'));
  await driver.executeScript(`window.__TVK__.core.invoke('open_file', {});`);
  await findDialogs(display, OPEN_DIALOG);
  await driver.executeScript(`setTimeout(() => window.__TVK__.core.invoke('win_close', {}), 50);`);
  await until(WAIT_MS, 'second window closed', async () => (await driver.getAllWindowHandles()).length === 1);
  await driver.switchTo().window(main);
  await cancelAll(OPEN_DIALOG);
  await alive();
});
