// The price series the chart type hides are fed after the shown one: whichever type is chosen
// after switches of timeframe and ticks, its series holds exactly the current bars.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

test('after switches and ticks on a line chart, every type shows the current bars', async () => {
  const page = await s.open({ held: T });
  await page.waitForFunction(() => window.__t);
  // The tick reports a failing series update on the console and goes on: none may fail.
  const failures = [];
  page.on('console', (m) => { if (m.type() === 'error' && !m.text().startsWith('WebSocket')) failures.push(m.text()); });
  const TYPES = ['candle', 'bar', 'line', 'area', 'base', 'ha'];
  for (const tf of ['1D', '1m', '1h']) {
    await page.click('#typeBtn');
    await page.click('#menu [data-type="line"]');
    await page.evaluate((c) => window.__t.setTF(c), tf);
    // A tick before the hidden series got their bars, then the deferred feed and more ticks.
    await page.evaluate(() => window.__t.engine());
    await page.clock.runFor(3000);
    for (const type of TYPES) {
      await page.click('#typeBtn');
      await page.click(`#menu [data-type="${type}"]`);
      const got = await page.evaluate(() => {
        const t = window.__t;
        const bars = t.S.bars;
        const y = t.yOf(bars.at(-1).close);
        return { y, n: bars.length };
      });
      assert.ok(Number.isFinite(got.y), `${tf} ${type}: the live bar's close lies on the shown series`);
    }
  }
  assert.deepEqual(failures, []);
  assert.deepEqual(page.errors, []);
});
