// save_file and open_file in the real program through GTK's own file dialogs, answered by xdotool.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdirSync, symlinkSync, lstatSync, readlinkSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { endProgram, startProgram, until, WAIT_MS, answerFileDialog, cancelDialog, SAVE_DIALOG, OPEN_DIALOG } from './lib/program.mjs';

const SAVE = SAVE_DIALOG;
const OPEN = OPEN_DIALOG;
// What an export writes: the layout of the settings file, with non-ASCII text in it.
const CONTENT = '{\n "app": "TELVAROK Terminal",\n "format": 1,\n "data": {\n  "qzlang": "ru",\n  "qzt_note": "Oʻzbek — Привет \\"x\\""\n }\n}';

let display, xdg, program, folder;

before(async () => {
  ({ display, xdg, program } = await startProgram());
  folder = path.join(xdg.base, 'export');
  mkdirSync(folder);
});

after(() => endProgram({ display, xdg, program }));

/** Starts a bridge call that waits on a dialog; gives a promise of its answer. */
const pending = (name, args) => program.invoke(name, args);

/** Answers a save or open dialog with `file`; `replace` confirms overwriting. */
const answer = (title, file, opts = {}) => answerFileDialog(display, { title, path: file, ...opts });
const cancel = (title) => cancelDialog(display, title);

test('an export written through the save dialog comes back unchanged through the open dialog', async () => {
  const file = path.join(folder, 'QZ-terminal-2026-12-15.json');
  const saved = pending('save_file', { name: 'QZ-terminal-2026-12-15.json', content: CONTENT });
  await answer(SAVE, file);
  assert.deepEqual(await saved, { ok: file });
  assert.equal(readFileSync(file, 'utf8'), CONTENT);

  const opened = pending('open_file', {});
  await answer(OPEN, file);
  assert.deepEqual(await opened, { ok: CONTENT });
});

test('saving over an existing file replaces it whole once the replace question is confirmed', async () => {
  const file = path.join(folder, 'existing.json');
  writeFileSync(file, 'an older, much longer file whose tail must not survive the new content');
  const saved = pending('save_file', { name: 'x.json', content: '{}' });
  await answer(SAVE, file, { replace: true });
  assert.deepEqual(await saved, { ok: file });
  assert.equal(readFileSync(file, 'utf8'), '{}');
});

test('saving over a symbolic link writes the file it names and leaves the link', async () => {
  const real = path.join(folder, 'real');
  mkdirSync(real);
  const target = path.join(real, 'settings.json');
  writeFileSync(target, 'the older settings, longer than the new ones');
  const link = path.join(folder, 'link.json');
  symlinkSync('real/settings.json', link);
  const saved = pending('save_file', { name: 'x.json', content: '{"new": 1}' });
  await answer(SAVE, link, { replace: true });
  assert.deepEqual(await saved, { ok: link });
  assert.ok(lstatSync(link).isSymbolicLink(), 'still a link');
  assert.equal(readlinkSync(link), 'real/settings.json');
  assert.equal(readFileSync(target, 'utf8'), '{"new": 1}');
  assert.deepEqual(readdirSync(real), ['settings.json'], 'nothing left beside the file');
});

test('cancelled dialogs answer null', async () => {
  const saved = pending('save_file', { name: 'QZ.json', content: '{}' });
  await cancel(SAVE);
  assert.deepEqual(await saved, { ok: null });
  const opened = pending('open_file', {});
  await cancel(OPEN);
  assert.deepEqual(await opened, { ok: null });
});

test('a file that is not UTF-8 is refused with its text, and a byte-order mark stays in the text', async () => {
  const latin = path.join(folder, 'latin1.json');
  writeFileSync(latin, Buffer.from('{"v":"Pr\xe9vu"}', 'latin1'));
  const refused = pending('open_file', {});
  await answer(OPEN, latin);
  assert.deepEqual(await refused, { err: 'stream did not contain valid UTF-8' });

  const bom = path.join(folder, 'bom.json');
  writeFileSync(bom, '\ufeff{}');
  const opened = pending('open_file', {});
  await answer(OPEN, bom);
  assert.deepEqual(await opened, { ok: '\ufeff{}' });
});

test('content past 20,971,520 bytes is refused before any dialog', async () => {
  const answer = await program.script(`
    return window.__TVK__.core.invoke('save_file', { name: 'big.json', content: 'a'.repeat(20971521) })
      .then((ok) => ({ ok }), (err) => ({ err }));`);
  assert.deepEqual(answer, { err: 'Fayl juda katta' });
});

test('two quick saves open two dialogs, each answered on its own', async () => {
  const first = path.join(folder, 'first.json'), second = path.join(folder, 'second.json');
  await program.script(`window.__saves = [];
    for (const [i, content] of [[0, 'one'], [1, 'two']])
      window.__TVK__.core.invoke('save_file', { name: 'n.json', content })
        .then((ok) => { window.__saves[i] = ok; }, (err) => { window.__saves[i] = 'error: ' + err; });`);
  // The second dialog is answered first: the first call must not wait for it.
  await answer(SAVE, second, { count: 2, index: 1 });
  await answer(SAVE, first);
  const saves = await until(WAIT_MS, 'both saves answered', () =>
    program.script('return window.__saves.filter(Boolean).length === 2 && window.__saves'));
  assert.equal(saves.length, 2);
  assert.deepEqual(new Set(saves), new Set([first, second]));
  assert.deepEqual(new Set([readFileSync(first, 'utf8'), readFileSync(second, 'utf8')]), new Set(['one', 'two']));
});
