// Every top-bar button and a row of each of its popups, pressed once with the real pointer (X
// events through GTK, as a trader's mouse gives them) on a machine this test keeps busy, acts on
// that first press. Before each button the bare bar is pressed too: that press asks the shell for a
// window move, which must not outlive the press and take the next click. WebDriver's own pointer
// stays inside the page and never reaches GTK's press handling, so it could not show this.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import os from 'node:os';
import { startProgram, endProgram, run, xwindow, until, WAIT_MS } from './lib/program.mjs';

// Busy children: a few, each ending by itself in time, and ended by its PID after the test.
const BUSY = Math.max(2, Math.min(6, os.availableParallelism()));
const BUSY_MS = 10 * 60 * 1000;
const busy = [];
let started;

before(async () => {
  started = await startProgram();
  for (let i = 0; i < BUSY; i++) {
    busy.push(spawn(process.execPath, ['-e', `const end = Date.now() + ${BUSY_MS}; while (Date.now() < end);`],
      { stdio: 'ignore' }));
  }
});

after(async () => {
  for (const child of busy) try { process.kill(child.pid, 'SIGKILL'); } catch { /* ended */ }
  await endProgram(started);
});

// What a press can change, read in one go: a press acted when this differs afterwards.
const SEEN = `
  const { S } = window.__t;
  const menu = document.getElementById('menu');
  return JSON.stringify({
    sym: S.sym, tf: S.tf, grid: window.__t.ML.mode, type: S.type, tool: S.tool, tab: S.tab, lang: document.documentElement.lang,
    undo: S.undo.length, redo: S.redo.length, draws: S.draw.length,
    menu: menu.hidden ? '' : menu.innerHTML.length,
    modals: [...document.querySelectorAll('.modal')].filter((m) => !m.hidden).map((m) => m.id),
    desk: !!document.querySelector('.dkm'),
    pressed: [...document.querySelectorAll('.top [aria-pressed]')].map((b) => b.getAttribute('aria-pressed')),
    toast: document.getElementById('toast').className + document.getElementById('toast').textContent,
    full: !!document.fullscreenElement,
  });`;

// Closes whatever a press opened, so the next one starts from a quiet page.
const QUIET = `
  document.getElementById('menu').hidden = true;
  for (const m of document.querySelectorAll('.modal')) m.hidden = true;
  document.querySelector('.dkm')?.remove();
  if (document.fullscreenElement) document.exitFullscreen();`;

// [what is pressed, whether the bare bar is pressed first]: a popup's row comes right after the
// button that opened it (a press on the bar would close the popup).
const PRESSES = [
  ['#symBtn', true], ['#picker [data-pick="EURUSD"]', false],
  ...['1m', '5m', '15m', '1h', '4h', '1D', '1W'].map((tf) => [`#tfs [data-tf="${tf}"]`, true]),
  ['#tfMore', true],
  ['#typeBtn', true], ['#menu [data-type="bar"]', false],
  ['#shiftBtn', true], ['#autoBtn', true], ['#indBtn', true], ['#scrBtn', true], ['#histBtn', true],
  ['#alBtn', true], ['#rpBtn', true], ['#undoBtn', true], ['#redoBtn', true],
  ['#layBtn', true], ['#mlBtn', true], ['#menu [data-ml="l2v"]', false],
  ['#fsBtn', true], ['#shotBtn', true],
  ['#setBtn', true], ['#menu [data-l="ru"]', false], ['#setBtn', true], ['#menu [data-l="uz"]', false],
  ['#tradeBtn', true],
  ['#dkMenuBtn', true], ['.dkm [data-dk="about"]', false],
];

test('every top-bar button and popup row acts on its first real press, and a press on the bare bar moves nothing', async () => {
  const { program, display } = started;
  const xid = await program.xid();
  const env = display.env;
  let win = await xwindow(display, xid);
  const pressAt = ([x, y]) => run('xdotool', ['mousemove', '--sync', String(win.x + x), String(win.y + y), 'click', '1'], env);
  const centre = (css) => program.script(`
    const el = document.querySelector(arguments[0]);
    const r = el && el.getBoundingClientRect();
    return r && r.width && r.height ? [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)] : null;`, css);
  // A point of the bar that is the bar itself, not a control inside it.
  const bare = await program.script(`
    const top = document.querySelector('.top');
    const r = top.getBoundingClientRect();
    for (let x = r.left + 8; x < r.right; x += 2) {
      if (document.elementFromPoint(x, r.top + r.height / 2) === top) return [Math.round(x), Math.round(r.top + r.height / 2)];
    }
    return null;`);
  assert.ok(bare, 'the bar has a bare point');
  // A drawing to undo.
  await program.script(`
    const { S, newDraw } = window.__t;
    newDraw('hline', [{ t: S.bars.at(-1).time, p: S.bars.at(-1).close }]);`);
  await program.script(`window.__downs = 0; addEventListener('mousedown', () => { window.__downs += 1; }, true);`);

  for (const [css, barFirst] of PRESSES) {
    if (barFirst) {
      await program.script(QUIET);
      // Full screen left (after the full-screen button) before the window's place is read.
      await until(WAIT_MS, 'out of full screen', () => program.script('return !document.fullscreenElement'));
      win = await until(WAIT_MS, 'the window at rest', async () => {
        const a = await xwindow(display, xid);
        const b = await xwindow(display, xid);
        return a.x === b.x && a.y === b.y && a.width === b.width && b;
      });
      const downs = await program.script('return window.__downs');
      await pressAt(bare);
      // The page has had the press and the shell has answered a call made after the move it asked
      // for, so that move has begun (and ended with the release) or been refused by now. A move
      // takes the press's release, so the page need not see that one.
      await until(WAIT_MS, `the bar pressed before ${css}`, async () => (await program.script('return window.__downs')) > downs);
      await program.invoke('app:version', {});
    }
    const at = await until(WAIT_MS, `${css} shown`, () => centre(css));
    const seen = await program.script(SEEN);
    await pressAt(at);
    await until(WAIT_MS, `${css} acted on its first press`, async () => (await program.script(SEEN)) !== seen);
    if (css === '#fsBtn') continue;
    const now = await xwindow(display, xid);
    assert.deepEqual([now.x, now.y], [win.x, win.y], `${css}: the press on the bar moved no window`);
  }
});
