// update_check and update_install of the test variant of the real program against the loopback
// update service: version answers, failures, downloads, signatures, and the hand-over to the
// installer, after which the program ends with 0.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync, existsSync, readdirSync, chmodSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startUpdateService, sign, MANIFEST_PATH } from '../servers/update-service/index.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The variant whose updater asks 127.0.0.1 and trusts the test key; the harness looks for it.
const REAL_BINARY = path.join(ROOT, 'build/telvarok-terminal-test');
process.env.TVK_BINARY = REAL_BINARY;
const { startDisplay, makeXdg, launch, until, WAIT_MS } = await import('./lib/program.mjs');

const PLATFORM = `linux-${{ x64: 'x86_64', arm64: 'aarch64', ia32: 'i686', arm: 'armv7' }[process.arch]}`;
const INSTALLER = '#!/bin/sh\nprintf \'%s\\n\' "$0" "$@" > "$HOME/installer-ran"\n';

let display, xdg, program, service, secure, tmp, exitFile, ranFile;

before(async () => {
  service = await startUpdateService();
  secure = await startUpdateService({ tls: true });
  display = await startDisplay();
  xdg = makeXdg();
  tmp = path.join(xdg.base, 'tmp');
  mkdirSync(tmp);
  exitFile = path.join(xdg.base, 'exit-code');
  ranFile = path.join(xdg.base, 'installer-ran');
  // The driver starts this wrapper, which records the program's exit code.
  const wrapper = path.join(xdg.base, 'program');
  writeFileSync(wrapper, `#!/bin/sh\n'${REAL_BINARY}' "$@"\necho $? > '${exitFile}'\n`);
  chmodSync(wrapper, 0o755);
  program = await launch(display, xdg, { binary: wrapper, env: { TMPDIR: tmp, ...service.env } });
});

after(async () => {
  await program?.quit();
  await display?.close();
  await service?.close();
  await secure?.close();
  xdg?.remove();
});

function offer(version, release = { url: service.url('/packages/setup'), signature: sign(INSTALLER) }) {
  service.manifest = { status: 200, body: { version, notes: 'notes', pub_date: '2026-12-01T10:00:00Z', platforms: { [PLATFORM]: release } } };
}

test('a newer version is answered with its text, after the endpoints were asked in order with the placeholders filled', async () => {
  offer('1.5.0');
  service.requests.length = 0;
  assert.deepEqual(await program.invoke('update_check', {}), { ok: '1.5.0' });
  assert.deepEqual(service.requests, [
    { path: '/broken', accept: 'application/json' },
    { path: `${MANIFEST_PATH}?v=1.4.3&t=linux&a=${PLATFORM.slice(6)}&b=installer`, accept: 'application/json' },
  ]);
});

test('the same, an older or no version is answered with null', async () => {
  const replies = [
    { status: 200, body: { version: '1.4.3', url: 'u', signature: 's' } },
    { status: 200, body: { version: '1.4.3+build.9', url: 'u', signature: 's' } },
    { status: 200, body: { version: '1.4.3-rc.1', url: 'u', signature: 's' } },
    { status: 200, body: { version: '1.4.2' } },
    { status: 204 },
  ];
  for (const reply of replies) {
    service.manifest = reply;
    assert.deepEqual(await program.invoke('update_check', {}), { ok: null }, JSON.stringify(reply));
    assert.deepEqual(await program.invoke('update_install', {}), { ok: null }, JSON.stringify(reply));
  }
});

test('a check without a usable manifest fails with the updater text', async () => {
  const cases = [
    [{ status: 404 }, 'no update manifest was found at the update endpoints'],
    [{ status: 200, body: 'not json' }, 'the update manifest is not usable: it is not JSON'],
    [{ status: 200, body: { version: 'newest' } }, 'the update manifest is not usable: "newest" is not a semantic version: expected major.minor.patch'],
    [{ status: 200, body: { version: '2.0.0', platforms: { 'windows-x86_64': { url: 'u', signature: 's' } } } },
      `the update manifest is not usable: it has no entry for platform ${PLATFORM}`],
  ];
  for (const [reply, text] of cases) {
    service.manifest = reply;
    assert.deepEqual(await program.invoke('update_check', {}), { err: text });
  }
});

test('a download answered outside 2xx gives its status with the reason phrase', async () => {
  offer('1.5.0');
  for (const [status, text] of [[500, '500 Internal Server Error'], [404, '404 Not Found']]) {
    service.packages.set('/packages/setup', { status, body: 'nope' });
    assert.deepEqual(await program.invoke('update_install', {}), { err: `Download request failed with status: ${text}` });
  }
  assert.equal(existsSync(ranFile), false);
});

test('a tampered package or a garbage signature is refused and nothing is stored or started', async () => {
  offer('1.5.0');
  service.packages.set('/packages/setup', { status: 200, body: INSTALLER.replace('installer-ran', 'installer-run') });
  assert.deepEqual(await program.invoke('update_install', {}), { err: 'the update package does not match its signature' });
  offer('1.5.0', { url: service.url('/packages/setup'), signature: Buffer.from('garbage').toString('base64') });
  service.packages.set('/packages/setup', { status: 200, body: INSTALLER });
  assert.deepEqual(await program.invoke('update_install', {}), { err: 'the update signature is not a minisign signature' });
  assert.equal(existsSync(ranFile), false);
  assert.deepEqual(readdirSync(tmp).filter((f) => f.startsWith('telvarok-update-')), []);
});

const leftFolders = () => readdirSync(tmp).filter((f) => f.startsWith('telvarok-update-'));

test('a package is fetched over https, but a redirect from https to plain http is refused', async () => {
  const tampered = INSTALLER.replace('installer-ran', 'installer-run');
  secure.packages.set('/direct', { status: 200, body: tampered });
  secure.packages.set('/moved', { status: 302, headers: { location: service.url('/packages/setup') } });
  service.packages.set('/packages/setup', { status: 200, body: INSTALLER });
  // Reached over https: the package arrives and only its signature stops it.
  offer('1.5.0', { url: secure.url('/direct'), signature: sign(INSTALLER) });
  assert.deepEqual(await program.invoke('update_install', {}), { err: 'the update package does not match its signature' });
  offer('1.5.0', { url: secure.url('/moved'), signature: sign(INSTALLER) });
  service.requests.length = 0;
  assert.deepEqual(await program.invoke('update_install', {}),
    { err: 'the update service redirected from https to another protocol; refused' });
  assert.ok(secure.requests.some((r) => r.path === '/moved'));
  assert.deepEqual(service.requests.filter((r) => r.path === '/packages/setup'), [], 'plain http never asked');
  assert.deepEqual(leftFolders(), []);
  assert.equal(existsSync(ranFile), false);
});

const peakKiB = (pid) => Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

test('a package over 256 MiB is refused, its length declared or not, and is never held in memory', async () => {
  const limit = 256 * 1024 * 1024;
  const [pid] = program.pids;
  const before = peakKiB(pid);
  for (const declared of [true, false]) {
    service.packages.set('/packages/huge', { status: 200, size: limit + 1024 * 1024, declared });
    offer('1.5.0', { url: service.url('/packages/huge'), signature: sign(INSTALLER) });
    assert.deepEqual(await program.invoke('update_install', {}),
      { err: `the update package is larger than ${limit} bytes` }, `declared: ${declared}`);
    assert.deepEqual(leftFolders(), [], `declared: ${declared}`);
  }
  // Streamed to its file, the package never sat in the program's memory.
  const grownMiB = (peakKiB(pid) - before) / 1024;
  assert.ok(grownMiB < 64, `peak memory grew by ${grownMiB.toFixed(0)} MiB`);
  assert.equal(existsSync(ranFile), false);
});

test('four slow downloads leave new_window answering', async () => {
  service.packages.set('/packages/slow', { status: 200, stall: true });
  offer('1.5.0', { url: service.url('/packages/slow'), signature: sign(INSTALLER) });
  await program.script(`window.__slow = [0, 1, 2, 3].map(() => window.__TVK__.core.invoke('update_install', {})
    .then((v) => 'answered ' + v, (e) => 'refused'));`);
  await until(WAIT_MS, 'four downloads under way', () => service.stalled() === 4);
  assert.deepEqual(await program.invoke('new_window', {}), { ok: 'term-1' });
  service.releaseStalled();
  const answers = await until(WAIT_MS, 'downloads answered', () =>
    program.script('return Promise.all(window.__slow).then((all) => all)'));
  assert.deepEqual(answers, ['refused', 'refused', 'refused', 'refused']);
  assert.deepEqual(leftFolders(), []);
});

test('a signed package is stored, started with --passive, and the program ends with 0 without answering, the page saved first', async () => {
  offer('1.5.0');
  service.packages.set('/packages/setup', { status: 200, body: INSTALLER });
  service.requests.length = 0;
  // A line the automatic save has not written yet: the page saves it as its window closes.
  const price = 2345.5;
  await program.script('const t = window.__t; t.newDraw("hline", [{ t: t.S.bars.at(-1).time, p: arguments[0] }]);', price);
  assert.equal(await program.script('return window.__t.layDirty()'), true, 'the line waits for the automatic save');
  await program.script(`window.__TVK__.core.invoke('update_install', {}).then(
    () => { window.__installAnswered = true; }, () => { window.__installAnswered = true; });`);
  const ran = await until(WAIT_MS, 'installer started', () => existsSync(ranFile) && readFileSync(ranFile, 'utf8'));
  const [installer, ...args] = ran.trim().split('\n');
  assert.deepEqual(args, ['--passive']);
  assert.match(installer, new RegExp(`^${tmp}/telvarok-update-[^/]+/telvarok-terminal-installer$`));
  assert.equal(readFileSync(installer, 'utf8'), INSTALLER);
  assert.ok(service.requests.some((r) => r.path === '/packages/setup' && r.accept === 'application/octet-stream'));
  const code = await until(WAIT_MS, 'program exit', () => existsSync(exitFile) && readFileSync(exitFile, 'utf8').trim());
  assert.equal(code, '0');
  const again = await launch(display, xdg);
  try {
    const shown = await again.script('return window.__t.S.draw.map((d) => d.pts[0].p)');
    assert.ok(shown.includes(price), `the line is back: ${JSON.stringify(shown)}`);
  } finally {
    await again.quit();
  }
});
