// A layout load in Chromium with 200 drawings of mixed tools and 10 indicators, from the click on
// its menu row up to the painted frame that shows it (the chart kit's drawing and the overlay
// included), against its goal of 100 ms.
import { session } from '../tests/e2e/lib/page.mjs';
import { FRAME_PROBE } from './frame.mjs';

const RUNS = 15;
const GOAL_MS = 100;
const INDS = ['vol', 'ema', 'sma', 'bb', 'rsi', 'macd', 'ema', 'sma', 'atr', 'stoch'];
const TYPES = ['trend', 'ray', 'hline', 'vline', 'chan', 'rect', 'ell', 'text', 'path', 'gbox', 'fibr', 'fibe', 'fibt', 'xabcd',
  'long', 'pitch', 'gfan', 'range', 'emoji', 'fiba'];
const ANCHORS = { path: 4, xabcd: 5 };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const s = await session();
try {
  const page = await s.open({ init: FRAME_PROBE });
  await page.waitForFunction(() => window.__t && document.querySelector('#layName').textContent !== '');
  const out = await page.evaluate(async ({ runs, kinds, types, anchors }) => {
    const t = window.__t;
    for (const inst of [...t.S.inds]) t.removeInd(inst.id);
    for (const k of kinds) t.addInd(k);
    const n = t.S.bars.length;
    t.S.draw = t.readDraws(Array.from({ length: 200 }, (_, i) => {
      const type = types[i % types.length];
      const pts = Array.from({ length: anchors[type] ?? 3 }, (_, k) => ({ t: t.tOfLg(n - 90 + ((i * 7 + k * 5) % 80)),
        p: t.S.bars[n - 90 + ((i * 3 + k) % 80)].close }));
      return { id: i + 1, sym: t.S.sym, type, pts };
    })).draws;
    t.saveLay(true);
    const cur = t.LAYS().cur;
    const times = [];
    for (let i = 0; i < runs; i++) {
      const b = document.createElement('button');
      b.dataset.layload = String(cur);
      document.body.append(b);
      times.push(await window.__frameOf(() => b.click()));
      b.remove();
    }
    return { times, inds: t.S.inds.length, draws: t.S.draw.length, shown: document.querySelectorAll('#ov [data-sel]').length };
  }, { runs: RUNS, kinds: INDS, types: TYPES, anchors: ANCHORS });
  if (out.inds !== INDS.length || out.draws !== 200 || !out.shown) throw new Error(`layout not loaded: ${JSON.stringify(out)}`);
  const load = median(out.times);
  console.log(`layout.load_200_drawings_10_indicators.painted_frame ${load.toFixed(1)} ms (goal ${GOAL_MS} ms, ratio ${(load / GOAL_MS).toFixed(2)})`);
} finally {
  await s.close();
}
