// The harness itself: a start that fails after its WebDriver session exists leaves none of the
// processes it began (the driver, the program, the web engine's) running, neither a WebDriver
// command nor a check that is never answered holds a test up, the display keeps its state between
// clients, and a window manager that cannot run fails its start at once with its reason.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { WebDriver } from 'selenium-webdriver';
import {
  startDisplay, startWindowManager, makeXdg, launch, endProgram, folderPids, driverExecutor, run, BINARY,
} from './lib/program.mjs';
import { until, WAIT_MS } from '../lib/wait.mjs';

const scene = {};
before(async () => Object.assign(scene, { display: await startDisplay(), xdg: makeXdg() }));
after(() => endProgram(scene));

test('a start that fails once its session exists ends the driver, the program and the web engine', async () => {
  // A copy of the program runs its window and page, but the harness never finds its process.
  const { display, xdg } = scene;
  const copy = path.join(xdg.base, 'renamed-program');
  copyFileSync(BINARY, copy);
  // Either wait gives up after the session exists; both must end what the start began.
  await assert.rejects(launch(display, xdg, { binary: copy, readyMs: 2000 }),
    /(page loaded with the bridge|program process): not reached/);
  // A process that was just told to end may still be on its way out; one left running never goes.
  await until(WAIT_MS, 'every process started for the folders ended', () => folderPids(xdg).length === 0);
});

test('a WebDriver command the driver never answers fails with its name; so does a check that never answers', async () => {
  // A driver that takes every request and answers none.
  const held = [];
  const server = createServer((req, res) => held.push(res));
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  try {
    const driver = new WebDriver('held-session', driverExecutor(`http://127.0.0.1:${server.address().port}`, 500));
    await assert.rejects(driver.executeScript('return 1'), { message: 'WebDriver executeScript: no answer in 500 ms' });
    assert.equal(held.length, 1, 'the command reached the driver');
  } finally {
    server.closeAllConnections();
    server.close();
  }
  await assert.rejects(until(500, 'a silent check', () => new Promise(() => {})),
    { message: 'a silent check: not reached in 500 ms, a check gave no answer' });
});

test('the display keeps what a client left on it once no client is connected', async () => {
  // A server that resets when its last client leaves loses this, and drops a client that connects
  // during the reset: openbox starting just as a check for it has left.
  const { env } = scene.display;
  await run('xprop', ['-root', '-f', 'TVK_HARNESS_PROBE', '8s', '-set', 'TVK_HARNESS_PROBE', 'kept'], env);
  assert.equal(await run('xprop', ['-root', 'TVK_HARNESS_PROBE'], env), 'TVK_HARNESS_PROBE(STRING) = "kept"\n');
});

test('a window manager that ends before it runs fails its start at once with what it printed', async () => {
  // A display that no server can be behind, so openbox ends at once as it does when the server
  // drops its connection.
  const nowhere = path.join(scene.xdg.base, 'no-server');
  const display = { ...scene.display, env: { ...scene.display.env, DISPLAY: nowhere }, processes: [] };
  await assert.rejects(startWindowManager(display), {
    message: 'openbox running: openbox ended with code 1 first; it printed:\n'
      + 'Openbox-Message: Failed to open the display from the DISPLAY environment variable.',
  });
});
