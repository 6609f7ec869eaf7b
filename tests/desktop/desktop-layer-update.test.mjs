// Update checks of the desktop layer in the test variant of the real program, against the
// loopback update service: the offer toast, the no-update and failure messages of a manual check,
// the install started by a click on the offer, and the daily check's stored time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync, readFileSync, existsSync, chmodSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startUpdateService, sign } from '../servers/update-service/index.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The variant whose updater asks 127.0.0.1 and trusts the test key; the harness looks for it.
const VARIANT = process.env.TVK_TEST_VARIANT ?? path.join(ROOT, 'build/telvarok-terminal-test');
process.env.TVK_BINARY = VARIANT;
const { startDisplay, makeXdg, launch, until, WAIT_MS } = await import('./lib/program.mjs');
const { toastShows, toastOf, clearToast, press, menuRow } = await import('./desktop-layer-helpers.mjs');

const PLATFORM = `linux-${{ x64: 'x86_64', arm64: 'aarch64', ia32: 'i686', arm: 'armv7' }[process.arch]}`;
const INSTALLER = '#!/bin/sh\nprintf \'%s\\n\' "$@" > "$HOME/installer-ran"\n';
const PACKAGE = '/packages/setup';

let display, xdg, program, service, launchedAt, exitFile, ranFile;

before(async () => {
  service = await startUpdateService();
  display = await startDisplay();
  xdg = makeXdg();
  exitFile = path.join(xdg.base, 'exit-code');
  ranFile = path.join(xdg.base, 'installer-ran');
  // The driver starts this wrapper, which records the program's exit code.
  const wrapper = path.join(xdg.base, 'program');
  writeFileSync(wrapper, `#!/bin/sh\n'${VARIANT}' "$@"\necho $? > '${exitFile}'\n`);
  chmodSync(wrapper, 0o755);
  launchedAt = Date.now();
  program = await launch(display, xdg, { binary: wrapper, env: service.env });
});

after(async () => {
  await program?.quit();
  await display?.close();
  await service?.close();
  xdg?.remove();
});

function offerVersion(version, packageReply = { status: 200, body: INSTALLER }) {
  const release = { url: service.url(PACKAGE), signature: sign(INSTALLER) };
  service.manifest = { status: 200, body: { version, platforms: { [PLATFORM]: release } } };
  service.packages.set(PACKAGE, packageReply);
}

const OFFER = 'Yangi versiya: 1.5.0 — oʻrnatish uchun bosing';

async function showOffer() {
  await clearToast(program);
  await press(program, 'u', 'ctrl', 'shift');
  await toastShows(program, OFFER);
  assert.equal(await program.script('return document.getElementById("toast").style.cursor'), 'pointer');
}

test('the start writes the time of its daily check at once', async () => {
  const stored = Number(await program.script('return localStorage.getItem("qzd_upd")'));
  assert.ok(stored >= launchedAt - 1000 && stored <= Date.now(), `stored ${stored}`);
});

test('a manual check says which version is running, or that the service is not there', async () => {
  const cases = [
    [{ status: 200, body: { version: '1.4.3', url: 'u', signature: 's' } }, "Siz eng soʻnggi versiyadasiz (1.4.3)", false],
    [{ status: 204 }, "Siz eng soʻnggi versiyadasiz (1.4.3)", false],
    [{ status: 404 }, 'Yangilanish xizmati hali sozlanmagan', true],
    [{ status: 200, body: { version: '2.0.0', platforms: {} } }, 'Yangilanish xizmati hali sozlanmagan', true],
  ];
  for (const [reply, message, bad] of cases) {
    service.manifest = reply;
    await clearToast(program);
    await menuRow(program, 'update');
    await toastShows(program, message, bad);
  }
});

test('a newer version is offered; a click on the offer shows a failed download\'s status', async () => {
  offerVersion('1.5.0', { status: 500, body: 'nope' });
  await showOffer();
  await program.driver.findElement({ id: 'toast' }).click();
  await toastShows(program, 'Download request failed with status: 500 Internal Server Error', true);
  assert.equal(await program.script('return [document.getElementById("toast").onclick, document.getElementById("toast").style.cursor].join("|")'), '|');
});

test('a tampered package is refused and nothing is started', async () => {
  offerVersion('1.5.0', { status: 200, body: INSTALLER.replace('installer-ran', 'installer-run') });
  await showOffer();
  await program.driver.findElement({ id: 'toast' }).click();
  await toastShows(program, 'the update package does not match its signature', true);
  assert.equal(existsSync(ranFile), false);
});

test('a click on the offer installs a signed package and the program ends with 0', async () => {
  offerVersion('1.5.0');
  await showOffer();
  await program.driver.findElement({ id: 'toast' }).click();
  await until(WAIT_MS, 'downloading shown', async () => (await toastOf(program).catch(() => ({}))).text === 'Yangilanish yuklanmoqda…'
    || existsSync(ranFile));
  const ran = await until(WAIT_MS, 'installer started', () => existsSync(ranFile) && readFileSync(ranFile, 'utf8'));
  assert.deepEqual(ran.trim().split('\n'), ['--passive']);
  const code = await until(WAIT_MS, 'program exit', () => existsSync(exitFile) && readFileSync(exitFile, 'utf8').trim());
  assert.equal(code, '0');
});
