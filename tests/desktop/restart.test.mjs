// What survives a restart of the real program: window places through ".window-state.json" and
// the page's local storage.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdirSync, existsSync, readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { startDisplay, makeXdg, launch, xwindow, run, until, WAIT_MS, IDENTIFIER, programPids } from './lib/program.mjs';

let display;

before(async () => { display = await startDisplay(); });
after(async () => { await display?.close(); });

async function place(xid, x, y, width, height) {
  await run('xdotool', ['windowsize', xid, String(width), String(height), 'windowmove', xid, String(x), String(y)], display.env);
  await until(WAIT_MS, 'window placed', async () => {
    const w = await xwindow(display, xid);
    return w.x === x && w.y === y && w.width === width && w.height === height;
  });
}

test('size, place and local storage of the windows survive a restart', async (t) => {
  const xdg = makeXdg();
  t.after(() => xdg.remove());
  const first = await launch(display, xdg);
  try {
    await place(await first.xid(), 100, 120, 1300, 820);
    await first.script('localStorage.setItem("tvk-restart-probe", "kept")');
    assert.deepEqual(await first.invoke('new_window', {}), { ok: 'term-1' });
    await place(await first.xid('TELVAROK Terminal — 1'), 500, 200, 1100, 700);
  } finally {
    await first.quit();
  }
  const saved = JSON.parse(readFileSync(xdg.stateFile, 'utf8'));
  assert.deepEqual(Object.keys(saved.main), ['width', 'height', 'x', 'y', 'prev_x', 'prev_y', 'maximized', 'visible', 'decorated', 'fullscreen']);
  assert.deepEqual(saved.main, { ...saved.main, width: 1300, height: 820, x: 100, y: 120, maximized: false, decorated: false, fullscreen: false });
  assert.deepEqual([saved['term-1'].x, saved['term-1'].y, saved['term-1'].width], [500, 200, 1100]);

  const second = await launch(display, xdg);
  try {
    const main = await xwindow(display, await second.xid());
    assert.deepEqual([main.x, main.y, main.width, main.height], [100, 120, 1300, 820]);
    assert.match(main.props, /_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0/, 'still frameless');
    assert.equal(await second.script('return localStorage.getItem("tvk-restart-probe")'), 'kept');
    // The first further window of this run takes the place saved for the first of the last.
    assert.deepEqual(await second.invoke('new_window', {}), { ok: 'term-1' });
    const term = await xwindow(display, await second.xid('TELVAROK Terminal — 1'));
    assert.deepEqual([term.x, term.y, term.width, term.height], [500, 200, 1100, 700]);
  } finally {
    await second.quit();
  }
});

test('a state file that is damaged, misplaced, oversized or no plain file gives a start within the screen and a new file', async (t) => {
  const record = (fields) => JSON.stringify({ main: { width: 1200, height: 700, x: 0, y: 0, prev_x: 0, prev_y: 0,
    maximized: false, visible: true, decorated: false, fullscreen: false, ...fields } });
  const centred = (width, height) => [(1920 - width) / 2, (1080 - height) / 2, width, height];
  const text = (content) => (file) => writeFileSync(file, content);
  // [what is put at the file's place, what it is, the main window's place and size: x, y, width, height]
  const cases = [
    [text('{"main": {"width": 13'), 'cut short', centred(1440, 900)],
    [text('[1, 2, 3]'), 'not an object', centred(1440, 900)],
    [text(record({ x: 9000, y: 9000 })), 'off every screen', centred(1200, 700)],
    [text(record({ width: 2147483647, height: 2147483647 })), 'larger than every screen', [0, 0, 1920, 1080]],
    // Opening a pipe for reading waits for a writer that never comes.
    [(file) => run('mkfifo', [file]), 'a named pipe', centred(1440, 900)],
  ];
  for (const [put, what, want] of cases) {
    const xdg = makeXdg();
    t.after(() => xdg.remove());
    mkdirSync(path.dirname(xdg.stateFile), { recursive: true });
    await put(xdg.stateFile);
    const program = await launch(display, xdg);
    try {
      const main = await xwindow(display, await program.xid());
      assert.deepEqual([main.x, main.y, main.width, main.height], want, what);
    } finally {
      await program.quit();
    }
    const rewritten = JSON.parse(readFileSync(xdg.stateFile, 'utf8'));
    assert.equal(rewritten.main.decorated, false, what);
  }
});

test('temporary files of writes that a killed program left are gone after the next start', async (t) => {
  const xdg = makeXdg();
  t.after(() => xdg.remove());
  const own = path.dirname(xdg.stateFile);
  const notes = path.join(own, 'unfinished-writes');
  const exports = path.join(xdg.base, 'exports');
  mkdirSync(notes, { recursive: true });
  mkdirSync(exports);
  // What a program killed while writing leaves: each temporary file beside its target, and its note.
  const left = [`${xdg.stateFile}.tmp-4242`, path.join(exports, 'QZ-terminal-2026-12-15.json.tmp-77')];
  left.forEach((file, i) => {
    writeFileSync(file, 'half a write');
    writeFileSync(path.join(notes, `${i}.note`), file);
  });
  writeFileSync(path.join(exports, 'QZ-terminal-2026-12-14.json'), '{}');
  // A note that is no plain file is not read (a pipe would hold the start), only removed.
  await run('mkfifo', [path.join(notes, '2.note')]);
  const program = await launch(display, xdg);
  try {
    for (const file of left) assert.equal(existsSync(file), false, file);
    assert.deepEqual(readdirSync(exports), ['QZ-terminal-2026-12-14.json']);
    assert.deepEqual(readdirSync(notes), []);
  } finally {
    await program.quit();
  }
});

test('a data folder that is a plain file is reported on the page and in the journal, and the file is left as it was', async (t) => {
  // [what stands in the folder's place, the folder the message names]
  const cases = [
    ['the data home', (xdg) => xdg.data, (xdg) => path.join(xdg.data, IDENTIFIER)],
    ["the program's own folder", (xdg) => path.join(xdg.data, IDENTIFIER), (xdg) => path.join(xdg.data, IDENTIFIER)],
  ];
  for (const [what, fileAt, named] of cases) {
    const xdg = makeXdg();
    t.after(() => xdg.remove());
    rmSync(fileAt(xdg), { recursive: true, force: true });
    writeFileSync(fileAt(xdg), 'kept as it was');
    const program = await launch(display, xdg);
    try {
      const want = `The data folder cannot be opened: nothing is saved in this session: ${named(xdg)}`;
      const shown = () => program.script(`return window.__t ? [document.querySelector('#toast').textContent,
        (window.__t.LOG.find((e) => e.m.startsWith('The data folder')) ?? {}).m] : []`);
      await program.script('localStorage.setItem("qzlang", "en"); location.reload()');
      await until(WAIT_MS, `the message for ${what}`, async () => {
        const [toast, journal] = await shown();
        return toast === want && journal === want;
      });
      // Storage still works for the session, so that the settings can still be exported by hand.
      assert.equal(await program.script('return localStorage.length > 0'), true, what);
    } finally {
      await program.quit();
    }
    assert.equal(readFileSync(fileAt(xdg), 'utf8'), 'kept as it was', what);
  }
});

test('a line drawn just before the window closes, by its close button or a terminate signal, is there after a restart', async (t) => {
  const DRAW = 'const t = window.__t; return t.newDraw("hline", [{ t: t.S.bars.at(-1).time, p: arguments[0] }]).id;';
  // [how the window goes, done in the running program]
  const cases = [
    ['its close button', (program) => program.script('setTimeout(() => document.querySelector(\'[data-w="close"]\').click(), 0)')],
    ['a terminate signal', (program) => { for (const pid of program.pids) process.kill(pid, 'SIGTERM'); }],
  ];
  for (const [how, close] of cases) {
    const xdg = makeXdg();
    t.after(() => xdg.remove());
    const price = 2345.5;
    const first = await launch(display, xdg);
    try {
      await first.script(DRAW, price);
      assert.equal(await first.script('return window.__t.layDirty()'), true, `${how}: the line waits for the automatic save`);
      await close(first);
      await until(WAIT_MS, `${how}: the program ends`, () => programPids(xdg).length === 0);
    } finally {
      await first.kill();
    }
    const second = await launch(display, xdg);
    try {
      const shown = await second.script('return window.__t.S.draw.map((d) => d.pts[0].p)');
      assert.ok(shown.includes(price), `${how}: the line is back: ${JSON.stringify(shown)}`);
    } finally {
      await second.quit();
    }
  }
});
