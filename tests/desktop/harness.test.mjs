// The harness itself: a start that fails after its WebDriver session exists leaves none of the
// processes it began (the driver, the program, the web engine's) running, and neither a WebDriver
// command nor a check that is never answered holds a test up.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { WebDriver } from 'selenium-webdriver';
import { startDisplay, makeXdg, launch, endProgram, folderPids, driverExecutor, BINARY } from './lib/program.mjs';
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
