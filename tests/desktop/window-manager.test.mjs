// Behaviour that needs a window manager (openbox): maximise, minimise, full screen (the command's
// and the page's own), the chart picture's clipboard copy, and the second launch that brings "main" back.
import { test, before, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { endProgram, startProgram, launch, startPlain, programPids, xwindow, until, within, run, WAIT_MS } from './lib/program.mjs';

let display, xdg, program;

before(async () => ({ display, xdg, program } = await startProgram({ openbox: true })));

after(() => endProgram({ display, xdg, program }));

// A test that fails can leave the program gone or stuck (a page that no longer answers, a driver
// still waiting on it); the next test then starts from a program of its own instead of failing too.
beforeEach(async () => {
  const answers = await within(WAIT_MS, 'program answers', program.script('return true')).catch(() => false);
  if (answers) return;
  await program.kill();
  program = await launch(display, xdg);
});

const state = async (query) => (await program.invoke(`window:${query}`, {})).ok;

test('win_toggle_max maximises, and a second call restores the window as it was', async () => {
  const xid = await program.xid();
  const start = await xwindow(display, xid);
  assert.deepEqual(await program.invoke('win_toggle_max', {}), { ok: null });
  await until(WAIT_MS, 'maximised', () => state('is_maximized'));
  const full = await xwindow(display, xid);
  assert.deepEqual([full.width, full.height], [1920, 1080]);
  assert.deepEqual(await program.invoke('win_toggle_max', {}), { ok: null });
  await until(WAIT_MS, 'restored', async () => !(await state('is_maximized')));
  const back = await until(WAIT_MS, 'old geometry', async () => {
    const w = await xwindow(display, xid);
    return w.width === start.width && w;
  });
  assert.deepEqual([back.x, back.y, back.width, back.height], [start.x, start.y, start.width, start.height]);
});

test('win_fullscreen switches full screen on and off', async () => {
  assert.deepEqual(await program.invoke('win_fullscreen', {}), { ok: null });
  await until(WAIT_MS, 'full screen', () => state('is_fullscreen'));
  assert.deepEqual(await program.invoke('win_fullscreen', {}), { ok: null });
  await until(WAIT_MS, 'left full screen', async () => !(await state('is_fullscreen')));
});

// The top bar fits itself to a new window width on its next frame; until then a button at its end
// can lie under the window controls, so a click waits for the button to be the one at its place.
const uncovered = (css) => program.script(`const el = document.querySelector(arguments[0]);
  const r = el && el.getBoundingClientRect();
  return !!r && el.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));`, css);
const click = async (css) => {
  await until(WAIT_MS, `${css} uncovered`, () => uncovered(css));
  await program.driver.findElement({ css }).click();
};
const toastText = () => program.script('return document.querySelector("#toast").textContent');

test("the page's full-screen button puts the window in full screen and takes it out again", async () => {
  await click('#fsBtn');
  await until(WAIT_MS, 'full screen', async () => (await state('is_fullscreen'))
    && program.script('return document.fullscreenElement === document.documentElement'));
  await click('#fsBtn');
  await until(WAIT_MS, 'left full screen', async () => !(await state('is_fullscreen'))
    && program.script('return document.fullscreenElement === null'));
  assert.equal(await toastText(), '');
});

test('the chart picture is taken in the program and copied to the clipboard', async () => {
  await click('#shotBtn');
  const size = await until(WAIT_MS, 'picture shown', () => program.script(`
    const img = document.querySelector('#gBody img.shot');
    const box = document.querySelector('#chart').getBoundingClientRect();
    return img && img.complete && img.naturalWidth > 0
      && [img.naturalWidth, img.naturalHeight, Math.round(box.width * devicePixelRatio), Math.round((box.height + 40) * devicePixelRatio)];`));
  assert.deepEqual(size.slice(0, 2), size.slice(2));
  await click('#gCopy');
  await until(WAIT_MS, 'copied', async () => (await toastText()) === 'Rasm nusxalandi');
  await click('#genM [data-act="closeG"]');
});

test('a second launch exits 0, leaves one program and brings main back from minimised', async () => {
  assert.deepEqual(await program.invoke('win_minimize', {}), { ok: null });
  await until(WAIT_MS, 'minimised', () => state('is_minimized'));
  const second = await startPlain(display, xdg, { args: ['--ignored', 'file.json'] });
  assert.equal(second.code, 0, second.stderr);
  assert.equal(programPids(xdg).length, 1);
  await until(WAIT_MS, 'restored', async () => !(await state('is_minimized')));
  await until(WAIT_MS, 'focused', () => state('is_focused'));
  assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] }, 'no second window');
});

test('a maximised main window is saved with its own size and opens maximised again', async () => {
  await program.invoke('win_toggle_max', {});
  await until(WAIT_MS, 'maximised', () => state('is_maximized'));
  await program.quit();
  const saved = JSON.parse(readFileSync(xdg.stateFile, 'utf8')).main;
  assert.deepEqual([saved.maximized, saved.width, saved.height], [true, 1440, 900]);
  program = await launch(display, xdg);
  await until(WAIT_MS, 'maximised at start', () => state('is_maximized'));
  await program.invoke('win_toggle_max', {});
  await until(WAIT_MS, 'restored', async () => !(await state('is_maximized')));
  const w = await until(WAIT_MS, 'own size', async () => {
    const g = await xwindow(display, await program.xid());
    return g.width === 1440 && g;
  });
  assert.equal(w.height, 900);
});

test('after a restart in full screen or maximised, leaving that state returns the window to its own place', async () => {
  for (const [command, query] of [['win_fullscreen', 'is_fullscreen'], ['win_toggle_max', 'is_maximized']]) {
    const xid = await program.xid();
    await run('xdotool', ['windowmove', xid, '100', '120'], display.env);
    await until(WAIT_MS, 'placed', async () => {
      const w = await xwindow(display, xid);
      return w.x === 100 && w.y === 120;
    });
    await program.invoke(command, {});
    await until(WAIT_MS, `${query} on`, () => state(query));
    await program.quit();
    const saved = JSON.parse(readFileSync(xdg.stateFile, 'utf8')).main;
    assert.deepEqual([saved.x, saved.y, saved[query === 'is_fullscreen' ? 'fullscreen' : 'maximized']], [100, 120, true], command);
    program = await launch(display, xdg);
    await until(WAIT_MS, `${query} at start`, () => state(query));
    await program.invoke(command, {});
    await until(WAIT_MS, `${query} off`, async () => !(await state(query)));
    const back = await until(WAIT_MS, 'own place', async () => {
      const w = await xwindow(display, await program.xid());
      return w.width === 1440 && w;
    });
    assert.deepEqual([back.x, back.y, back.height], [100, 120, 900], command);
  }
});
