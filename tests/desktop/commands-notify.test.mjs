// notify in the real program: shown by notification-daemon on a private session bus, and the
// service's own text when the bus has no notification service or there is no bus at all.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { startDisplay, makeXdg, launch, until, WAIT_MS, run } from './lib/program.mjs';

const NOTIFICATION_DAEMON = '/usr/lib/notification-daemon/notification-daemon';

let display, xdg;
const started = [];

before(async () => {
  display = await startDisplay();
  xdg = makeXdg();
});

after(async () => {
  for (const child of started.reverse()) try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ }
  await display?.close();
  xdg?.remove();
});

function start(cmd, args, env) {
  const child = spawn(cmd, args, { env, detached: true, stdio: ['ignore', 'pipe', 'ignore'] });
  started.push(child);
  return child;
}

/**
 * A session bus of our own whose service folder is empty, so nothing starts on demand; or, with
 * `hung`, names a notification service whose program never takes its name, so that a call to it
 * waits as long as the bus lets a service start.
 */
async function privateBus(name, { hung = false } = {}) {
  const dir = path.join(xdg.base, name);
  mkdirSync(path.join(dir, 'services'), { recursive: true });
  if (hung) {
    writeFileSync(path.join(dir, 'services', 'org.freedesktop.Notifications.service'),
      '[D-BUS Service]\nName=org.freedesktop.Notifications\nExec=/bin/sleep 600\n');
  }
  const config = path.join(dir, 'bus.conf');
  writeFileSync(config, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=${dir}</listen>
  <servicedir>${path.join(dir, 'services')}</servicedir>
  <auth>EXTERNAL</auth>
  <limit name="service_start_timeout">600000</limit>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>`);
  const bus = start('dbus-daemon', [`--config-file=${config}`, '--nofork', '--print-address=1'], { PATH: process.env.PATH });
  let out = '';
  bus.stdout.on('data', (d) => { out += d; });
  return until(WAIT_MS, 'bus address', () => out.includes('\n') && out.trim());
}

async function notifyOn(busAddress, check) {
  const program = await launch(display, xdg, { env: { DBUS_SESSION_BUS_ADDRESS: busAddress } });
  try {
    await check(program);
  } finally {
    await program.quit();
  }
}

const popups = async () => (await run('xdotool', ['search', '--onlyvisible', '--class', 'notification-daemon'], display.env)
  .catch(() => '')).trim().split('\n').filter(Boolean);

test('with a notification service on the bus the notification shows and notify answers null', async () => {
  const address = await privateBus('with-daemon');
  start(NOTIFICATION_DAEMON, [], { PATH: process.env.PATH, DISPLAY: display.name, DBUS_SESSION_BUS_ADDRESS: address, HOME: xdg.base });
  await until(WAIT_MS, 'notification service on the bus', async () =>
    (await run('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
      'org.freedesktop.DBus.NameHasOwner', 'string:org.freedesktop.Notifications'],
    { PATH: process.env.PATH, DBUS_SESSION_BUS_ADDRESS: address }).catch(() => '')).includes('boolean true'));
  // What reaches the service: the server reads markup, so the body comes escaped.
  const monitor = start('dbus-monitor', ['--address', address, "interface='org.freedesktop.Notifications',member='Notify'"],
    { PATH: process.env.PATH });
  let seen = '';
  monitor.stdout.on('data', (d) => { seen += d; });
  await until(WAIT_MS, 'monitor listening', () => seen.includes('NameAcquired'));
  await notifyOn(address, async (program) => {
    assert.deepEqual(await popups(), []);
    assert.deepEqual(await program.invoke('notify', { title: 'TELVAROK', body: 'EURUSD: buy limit 0.10 filled' }), { ok: null });
    await until(WAIT_MS, 'notification popup', async () => (await popups()).length > 0);
    assert.deepEqual(await program.invoke('notify', { title: 'TELVAROK', body: '<b>XAUUSD</b> & "co"' }), { ok: null });
    await until(WAIT_MS, 'the escaped body seen on the bus', () => seen.includes('string "&lt;b&gt;XAUUSD&lt;/b&gt; &amp; &quot;co&quot;"'));
  });
});

test('without a notification service, or without a bus, notify answers the service text', async () => {
  const cases = [
    [await privateBus('no-service'),
      'GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown: The name org.freedesktop.Notifications was not provided by any .service files'],
    [`unix:path=${path.join(xdg.base, 'no-bus-here')}`, 'Could not connect: No such file or directory'],
  ];
  for (const [address, text] of cases) {
    await notifyOn(address, async (program) => {
      assert.deepEqual(await program.invoke('notify', { title: 'TELVAROK', body: 'x' }), { err: text }, address);
    });
  }
});

test('a notification service that never answers leaves the window and the bridge answering', async () => {
  const address = await privateBus('hung', { hung: true });
  await notifyOn(address, async (program) => {
    await program.script(`window.__notified = undefined;
      window.__TVK__.core.invoke('notify', { title: 'TELVAROK', body: 'x' })
        .then(() => { window.__notified = 'answered'; }, () => { window.__notified = 'refused'; });`);
    // Answered while the notification still waits for its service.
    assert.deepEqual(await program.invoke('app:version', {}), { ok: '1.4.3' });
    assert.deepEqual(await program.invoke('win_minimize', {}), { ok: null });
    assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] });
    assert.equal(await program.script('return window.__notified === undefined'), true);
  });
});
