// The page in Chromium: start to the first painted chart, and one switch of instrument and
// timeframe (bars, indicators and chart data) up to its painted frame. Medians of repeated runs.
import { session } from '../tests/e2e/lib/page.mjs';

const STARTS = 7;
const SWITCHES = 15;
const PAIRS = [['EURUSD', '15m'], ['XAUUSD', '1h']];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The kit paints on the first animation frame after the start-up: a frame callback queued once the
// page script has run lands right after that paint.
const MARK_PAINT = () => document.addEventListener('DOMContentLoaded', () => {
  requestAnimationFrame(() => { window.__painted = performance.now(); });
});

const s = await session();
try {
  const starts = [];
  for (let i = 0; i < STARTS; i++) {
    const context = await s.browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'en-US' });
    const page = await context.newPage();
    await page.addInitScript(MARK_PAINT);
    await page.goto(s.url);
    await page.waitForFunction(() => window.__painted !== undefined);
    starts.push(await page.evaluate(() => window.__painted));
    await context.close();
  }
  console.log(`page.start_to_first_chart ${median(starts).toFixed(1)} ms`);

  const page = await s.open();
  const switches = await page.evaluate(async ({ pairs, runs }) => {
    const t = window.__t;
    if (typeof t.addInd === 'function') for (const k of ['sma', 'bb', 'rsi', 'macd']) t.addInd(k);
    const frame = () => new Promise((ok) => requestAnimationFrame(() => ok()));
    const times = [];
    for (let i = 0; i < runs; i++) {
      const [sym, tf] = pairs[i % pairs.length];
      const t0 = performance.now();
      t.setSym(sym);
      t.setTF(tf);
      await frame();
      times.push(performance.now() - t0);
    }
    return times;
  }, { pairs: PAIRS, runs: SWITCHES });
  console.log(`page.switch_symbol_and_timeframe ${median(switches).toFixed(1)} ms`);
} finally {
  await s.close();
}
