// The harness itself: a start that fails after its WebDriver session exists leaves none of the
// processes it began (the driver, the program, the web engine's) running.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import path from 'node:path';
import { startDisplay, makeXdg, launch, endProgram, folderPids, BINARY } from './lib/program.mjs';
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
