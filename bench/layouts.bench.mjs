// Layouts in Chromium: one save and one load of a layout with 200 drawings and 10 indicators.
// The goal is a save under 5 ms, so the automatic save never stutters the chart.
import { session } from '../tests/e2e/lib/page.mjs';

const RUNS = 25;
const SAVE_GOAL_MS = 5;
const INDS = ['vol', 'ema', 'sma', 'bb', 'rsi', 'macd', 'ema', 'sma', 'atr', 'stoch'];

const s = await session();
try {
  const page = await s.open();
  await page.waitForFunction(() => window.__t && document.querySelector('#layName').textContent !== '');
  const times = await page.evaluate(({ runs, kinds }) => {
    const t = window.__t;
    for (const inst of [...t.S.inds]) t.removeInd(inst.id);
    for (const k of kinds) t.addInd(k);
    const now = Math.floor(Date.now() / 1000);
    t.S.draw = Array.from({ length: 200 }, (_, i) => ({ id: i + 1, sym: 'XAUUSD', type: i % 2 ? 'trend' : 'hline',
      pts: [{ t: now - 3600 * (i + 2), p: 2300 + i }, { t: now - 3600 * (i + 1), p: 2310 + i }].slice(0, 1 + (i % 2)), st: {} }));
    const save = [];
    const load = [];
    const cur = t.LAYS().cur;
    for (let i = 0; i < runs; i++) {
      let t0 = performance.now();
      t.saveLay(true);
      save.push(performance.now() - t0);
      const b = document.createElement('button');
      b.dataset.layload = String(cur);
      document.body.append(b);
      t0 = performance.now();
      b.click();
      load.push(performance.now() - t0);
      b.remove();
    }
    return { save, load, inds: t.S.inds.length, draws: t.S.draw.length };
  }, { runs: RUNS, kinds: INDS });
  if (times.inds !== INDS.length || times.draws !== 200) throw new Error(`layout not kept: ${JSON.stringify(times)}`);
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const save = median(times.save);
  console.log(`layout.save_200_drawings_10_indicators ${save.toFixed(2)} ms`);
  console.log(`layout.save_against_goal_5ms ${(save / SAVE_GOAL_MS).toFixed(2)} ratio`);
  console.log(`layout.load_200_drawings_10_indicators ${median(times.load).toFixed(2)} ms`);
} finally {
  await s.close();
}
