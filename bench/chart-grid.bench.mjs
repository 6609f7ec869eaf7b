// The chart grid in Chromium: one market tick with four charts on screen against the same tick with
// the main chart alone (the small charts' own tick included, up to the painted frame), and one
// pointer move over the main chart carried to the three small charts' crosshairs (up to the painted
// frame). Medians of repeated runs.
import { session } from '../tests/e2e/lib/page.mjs';

const TICKS = 41;
const MOVES = 61;

// Runs inside the page: the main-thread time of `work` plus the frame it causes. A frame callback
// queued after the work runs after the kit's own, so its distance to the frame's start is the paint.
const MEASURE = () => {
  window.__measure = (work) => new Promise((ok) => {
    const t0 = performance.now();
    work();
    const busy = performance.now() - t0;
    requestAnimationFrame((start) => ok(busy + Math.max(0, performance.now() - start)));
  });
};

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

async function ticks(page, mode) {
  return page.evaluate(async ({ mode, runs }) => {
    const t = window.__t;
    t.ML.mode = mode;
    t.applyML();
    await new Promise((ok) => setTimeout(ok, 300));
    const times = [];
    for (let i = 0; i < runs; i++) {
      times.push(await window.__measure(() => {
        t.engine();
        if (mode !== 'l1') t.miniTick();
      }));
    }
    return times;
  }, { mode, runs: TICKS });
}

const s = await session();
try {
  const page = await s.open();
  await page.addInitScript(MEASURE);
  await page.reload();
  await page.waitForFunction(() => window.__t?.S?.bars?.length > 0 && window.__measure);
  const one = median(await ticks(page, 'l1'));
  const four = median(await ticks(page, 'l4'));
  console.log(`chart_grid.tick_one_chart ${one.toFixed(2)} ms`);
  console.log(`chart_grid.tick_four_charts ${four.toFixed(2)} ms`);
  console.log(`chart_grid.tick_four_vs_one ${(four / one).toFixed(2)} ratio (goal at most 2.5)`);

  // Real pointer moves: a capturing window listener sees the move before the kit, a bubbling one
  // after the kit and the synchronisation have handled it; a frame callback then takes the paint.
  await page.evaluate(() => {
    window.__moves = [];
    let t0 = 0;
    window.addEventListener('mousemove', () => { t0 = performance.now(); }, true);
    window.addEventListener('mousemove', () => {
      const busy = performance.now() - t0;
      requestAnimationFrame((start) => window.__moves.push(busy + Math.max(0, performance.now() - start)));
    });
  });
  const box = await page.locator('#chart').boundingBox();
  const xs = Array.from({ length: MOVES }, (_, i) => box.x + box.width * (0.2 + (0.5 * i) / MOVES));
  // A height at which the chart itself is under the pointer at every move: an order or alert line
  // of the sample account there would take the moves, and the kit would see none of them.
  const y = await page.evaluate(([px, top, h]) => [0.5, 0.3, 0.7, 0.2, 0.8, 0.4, 0.6].map((f) => top + h * f)
    .find((py) => px.every((x) => document.elementFromPoint(x, py)?.tagName === 'CANVAS')), [xs, box.y, box.height]);
  if (y === undefined) throw new Error('no height at which the moves reach the chart');
  let followed = 0;
  for (let i = 0; i < MOVES; i++) {
    const before = await page.textContent('#mlg0');
    await page.mouse.move(xs[i], y);
    await page.waitForFunction((n) => window.__moves.length > n, i);
    if ((await page.textContent('#mlg0')) !== before) followed++;
  }
  const moves = { times: await page.evaluate(() => window.__moves), followed };
  if (moves.followed < MOVES / 3) throw new Error(`the small charts followed only ${moves.followed} of ${MOVES} moves`);
  console.log(`chart_grid.crosshair_sync_four_charts ${median(moves.times).toFixed(2)} ms (goal within 16 ms)`);
} finally {
  await s.close();
}
