// Two windows of the real program share one store: each draws on the one layout and saves, and
// after the program is closed and started again both drawings are there.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDisplay, makeXdg, launch, until, WAIT_MS } from './lib/program.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.close(); });

// A horizontal line at the price, drawn in the driver's current window through the drawing room.
const DRAW = 'const t = window.__t; return t.newDraw("hline", [{ t: t.S.bars.at(-1).time, p: arguments[0] }]).id;';
const STORED_PRICES = 'const l = JSON.parse(localStorage.getItem("qzt_layouts")); return l ? l[0].draw.map((d) => d.pts[0].p) : [];';
const PRICES = [2300.5, 2400.5];

test('two windows drawing on one layout both find their drawing after a restart', async (t) => {
  const xdg = makeXdg();
  t.after(() => xdg.remove());
  const first = await launch(display, xdg);
  try {
    const { driver } = first;
    const main = await driver.getWindowHandle();
    assert.deepEqual(await first.invoke('new_window', {}), { ok: 'term-1' });
    const other = await until(WAIT_MS, 'the second window', async () =>
      (await driver.getAllWindowHandles()).find((h) => h !== main));
    await driver.switchTo().window(other);
    await until(WAIT_MS, 'the second window started', () =>
      driver.executeScript('return !!window.__t && document.querySelector("#layName").textContent !== ""'));
    // Both draw before either saves: neither window's copy of the layout holds the other's line.
    await driver.executeScript(DRAW, PRICES[0]);
    await driver.switchTo().window(main);
    await driver.executeScript(DRAW, PRICES[1]);
    assert.equal(await driver.executeScript('return window.__t.saveLay(true)'), true);
    await driver.switchTo().window(other);
    assert.equal(await driver.executeScript('return window.__t.saveLay(true)'), true);
    for (const handle of [other, main]) {
      await driver.switchTo().window(handle);
      await until(WAIT_MS, 'both lines stored, as this window sees the store', async () =>
        (await driver.executeScript(STORED_PRICES)).filter((p) => PRICES.includes(p)).length === 2);
    }
  } finally {
    await first.quit();
  }
  const second = await launch(display, xdg);
  try {
    const shown = await second.script('return window.__t.S.draw.map((d) => d.pts[0].p)');
    for (const p of PRICES) assert.ok(shown.includes(p), `the line at ${p} is back: ${JSON.stringify(shown)}`);
  } finally {
    await second.quit();
  }
});
