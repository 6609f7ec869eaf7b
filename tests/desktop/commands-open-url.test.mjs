// open_url in the real program: only "https://" leaves, through the system's default handler,
// and through xdg-open when there is none.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync, existsSync, chmodSync } from 'node:fs';
import path from 'node:path';
import { startDisplay, makeXdg, launch, until, WAIT_MS } from './lib/program.mjs';

let display, xdg;

before(async () => {
  display = await startDisplay();
  xdg = makeXdg();
});

after(async () => {
  await display?.close();
  xdg?.remove();
});

/** An executable that appends its arguments, one call a line, to `record`. */
function recorder(file, record) {
  writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$*" >> '${record}'\n`);
  chmodSync(file, 0o755);
}

/** Runs `check` against a program whose PATH starts with a recording xdg-open and whose system
 * folders hold no handlers; `handler` also installs a recording default handler for https. */
async function withProgram({ handler }, check) {
  const base = path.join(xdg.base, handler ? 'with-handler' : 'no-handler');
  const bin = path.join(base, 'bin'), empty = path.join(base, 'empty');
  const dirs = { xdgOpen: path.join(base, 'xdg-open.txt'), handler: path.join(base, 'handler.txt') };
  mkdirSync(bin, { recursive: true });
  mkdirSync(empty);
  recorder(path.join(bin, 'xdg-open'), dirs.xdgOpen);
  const env = { PATH: `${bin}:${process.env.PATH}`, XDG_DATA_DIRS: empty, GSETTINGS_SCHEMA_DIR: '/usr/share/glib-2.0/schemas' };
  if (handler) {
    const apps = path.join(base, 'data', 'applications');
    mkdirSync(apps, { recursive: true });
    recorder(path.join(base, 'browser'), dirs.handler);
    writeFileSync(path.join(apps, 'tvk-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Browser\nExec=${path.join(base, 'browser')} %u\nMimeType=x-scheme-handler/https;\n`);
    writeFileSync(path.join(xdg.config, 'mimeapps.list'), '[Default Applications]\nx-scheme-handler/https=tvk-browser.desktop\n');
    Object.assign(env, { XDG_DATA_HOME: path.join(base, 'data') });
  }
  const program = await launch(display, xdg, { env });
  try {
    await check(program, dirs);
  } finally {
    await program.quit();
  }
}

const lines = (file) => (existsSync(file) ? readFileSync(file, 'utf8').trim().split('\n') : []);

test('only lower-case https addresses leave, and without a default handler they reach xdg-open', async () => {
  await withProgram({ handler: false }, async (program, seen) => {
    for (const url of ['http://telvarok.example/', 'HTTPS://telvarok.example/', 'https:/x', 'file:///etc/passwd'])
      assert.deepEqual(await program.invoke('open_url', { url }), { err: 'Faqat https havolalar' }, url);
    assert.deepEqual(await program.invoke('open_url', { url: 'https://telvarok.example/kabinet/?a=1&b=2' }), { ok: null });
    assert.deepEqual(await program.invoke('open_url', { url: 'https://' }), { ok: null });
    await until(WAIT_MS, 'xdg-open called twice', () => lines(seen.xdgOpen).length === 2);
    assert.deepEqual(lines(seen.xdgOpen), ['https://telvarok.example/kabinet/?a=1&b=2', 'https://']);
  });
});

test('with a default handler for https the address goes to it and xdg-open is not used', async () => {
  await withProgram({ handler: true }, async (program, seen) => {
    assert.deepEqual(await program.invoke('open_url', { url: 'https://telvarok.example/' }), { ok: null });
    await until(WAIT_MS, 'default handler called', () => lines(seen.handler).length === 1);
    assert.deepEqual(lines(seen.handler), ['https://telvarok.example/']);
    assert.deepEqual(lines(seen.xdgOpen), []);
  });
});
