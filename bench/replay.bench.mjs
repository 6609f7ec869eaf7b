// Bar replay at 30× in Chromium: one step with four indicators up to its painted frame (goal
// 16 ms), and beside it the main thread's own CPU time for the step and its frame from a trace
// (the wall time spreads with the machine's load); and the steps a second that automatic play
// keeps with nine indicators (goal 28, the timer asking 30), each with its ratio to the goal.
import { session } from '../tests/e2e/lib/page.mjs';
import { FRAME_PROBE } from './frame.mjs';
import { spanBusy } from './trace.mjs';

const STEPS = 61;
const STEP_GOAL_MS = 16;
const PLAY_SECONDS = 3;
const RATE_GOAL = 28;
const FOUR = ['sma', 'bb', 'rsi', 'macd'];
const NINE = [...FOUR, 'ema', 'stoch', 'atr', 'vol', 'cci'];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function startReplay(page, kinds) {
  await page.evaluate((list) => {
    const t = window.__t;
    for (const inst of [...t.S.inds]) t.removeInd(inst.id);
    for (const k of list) t.addInd(k);
    t.replayStart(100);
    document.querySelector('#rpSpeed').value = '30';
  }, kinds);
}

const s = await session();
try {
  const page = await s.open({ init: FRAME_PROBE });
  await startReplay(page, FOUR);
  const frames = await page.evaluate(async (runs) => {
    const out = [];
    for (let i = 0; i < runs; i++) out.push(await window.__frameOf(() => window.__t.replayStep()));
    return out;
  }, STEPS);
  const step = median(frames);
  console.log(`replay.step_30x_four_indicators.painted_frame ${step.toFixed(2)} ms (goal ${STEP_GOAL_MS} ms, ratio ${(step / STEP_GOAL_MS).toFixed(2)})`);

  // The same steps again from the same bar, traced: each from its call to the end of its frame.
  await startReplay(page, FOUR);
  await s.browser.startTracing(page, { categories: ['devtools.timeline', 'toplevel'] });
  await page.evaluate(async (runs) => {
    for (let i = 0; i < runs; i++) {
      await window.__frameOf(() => {
        console.timeStamp(`tvk-step-${i}-a`);
        window.__t.replayStep();
      });
      console.timeStamp(`tvk-step-${i}-b`);
    }
  }, STEPS);
  const trace = JSON.parse((await s.browser.stopTracing()).toString());
  const events = trace.traceEvents ?? trace;
  const cpu = median(Array.from({ length: STEPS }, (_, i) => spanBusy(events, `tvk-step-${i}`)));
  console.log(`replay.step_30x_four_indicators.main_thread_cpu ${cpu.toFixed(2)} ms`);

  await page.evaluate(() => window.__t.replayExit());
  await startReplay(page, NINE);
  const rate = await page.evaluate(async (seconds) => {
    const { S } = window.__t;
    document.querySelector('#rpPlay').click();
    const from = S.rp.idx;
    await new Promise((ok) => setTimeout(ok, seconds * 1000));
    const steps = S.rp.idx - from;
    document.querySelector('#rpPlay').click();
    return steps / seconds;
  }, PLAY_SECONDS);
  console.log(`replay.steps_per_second_30x_nine_indicators ${rate.toFixed(1)} steps/s (goal at least ${RATE_GOAL}, ratio ${(RATE_GOAL / rate).toFixed(2)})`);
} finally {
  await s.close();
}
