// The single-instance guard of the real program: where its socket lives, a socket left by a killed
// program, and connections that never send.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { startDisplay, makeXdg, launch, startPlain, programPids, until, IDENTIFIER, WAIT_MS } from './lib/program.mjs';

let display;

before(async () => { display = await startDisplay(); });
after(async () => { await display?.close(); });

const socketIn = (folder) => readdirSync(folder).filter((f) => f.endsWith('.sock')).map((f) => path.join(folder, f));

test('the socket lies in a folder of mode 0700 under XDG_RUNTIME_DIR, or under the cache folder without it', async (t) => {
  const cases = [
    [{}, (xdg) => path.join(xdg.base, IDENTIFIER)],
    [{ XDG_RUNTIME_DIR: '' }, (xdg) => path.join(xdg.cache, `${IDENTIFIER}.instance`)],
  ];
  for (const [env, folderOf] of cases) {
    const xdg = makeXdg();
    t.after(() => xdg.remove());
    const program = await launch(display, xdg, { env });
    try {
      const folder = folderOf(xdg);
      assert.equal(statSync(folder).mode & 0o777, 0o700, folder);
      assert.equal(socketIn(folder).length, 1, folder);
      assert.ok(statSync(socketIn(folder)[0]).isSocket());
    } finally {
      await program.quit();
    }
  }
});

test('a socket left by a killed program is replaced by the next start, which opens its window', async (t) => {
  const xdg = makeXdg();
  t.after(() => xdg.remove());
  const first = await launch(display, xdg);
  const [socket] = socketIn(path.join(xdg.base, IDENTIFIER));
  for (const pid of first.pids) process.kill(pid, 'SIGKILL');
  await until(WAIT_MS, 'killed', () => programPids(xdg).length === 0);
  await first.kill();
  assert.ok(statSync(socket).isSocket(), 'the socket file is still there');
  const second = await launch(display, xdg);
  try {
    assert.deepEqual(await second.invoke('window:list', {}), { ok: ['main'] });
    // It is the running program now: a further start hands over to it and ends with 0.
    const third = await startPlain(display, xdg);
    assert.equal(third.code, 0, third.stderr);
    assert.equal(programPids(xdg).length, 1);
  } finally {
    await second.quit();
  }
});

test('connections that never send hold up neither the bridge nor a second start', async (t) => {
  const xdg = makeXdg();
  t.after(() => xdg.remove());
  const program = await launch(display, xdg);
  const silent = [];
  try {
    const [socket] = socketIn(path.join(xdg.base, IDENTIFIER));
    for (let i = 0; i < 5; i++) {
      const c = connect(socket);
      c.ended = false;
      c.on('close', () => { c.ended = true; });
      c.on('error', () => {});
      await new Promise((ok) => c.once('connect', ok));
      silent.push(c);
    }
    // Answered while every silent connection is still open, not after their reads gave up.
    assert.deepEqual(await program.invoke('app:version', {}), { ok: '1.4.3' });
    const second = await startPlain(display, xdg, { args: ['--ignored'] });
    assert.equal(second.code, 0, second.stderr);
    assert.deepEqual(silent.map((c) => c.ended), [false, false, false, false, false]);
    // The program gives up on them in the end.
    await until(60_000, 'silent connections dropped', () => silent.every((c) => c.ended), 200);
    assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] });
  } finally {
    for (const c of silent) c.destroy();
    await program.quit();
  }
});
