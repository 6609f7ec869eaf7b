// The chart overlay in Chromium: one full render with 10 and with 200 drawings of mixed tools on
// 600 bars (200 also of the basic tools alone; 200 of the mix drawn afresh, with no drawing's
// markup the same as in the frame before; and 200 of the mix drawn into an overlay that showed
// none, as after a new layout), and the signature check of an idle frame. Medians of repeated
// runs; each figure with its ratio to its goal (8 ms for 200 drawings, 0.2 ms for an idle frame;
// the new layout's figure has none and is shown for comparison). A render's
// time is the building and the writing of the overlay; the layout the browser does after the frame
// is not in it.
import { session } from '../tests/e2e/lib/page.mjs';

const RUNS = 41;
const GOALS = { 200: 8, idle: 0.2 };
// The lines, shapes, texts and Gann tools; then every tool, the Fibonacci, pattern and position ones too.
const BASIC = ['trend', 'ray', 'ext', 'arrow', 'hline', 'hray', 'vline', 'chan', 'pitch', 'rect', 'ell', 'tri', 'text',
  'emoji', 'path', 'brush', 'gbox', 'gsq', 'gfan', 'range'];
const TYPES = [...BASIC, 'fibr', 'fibe', 'fibc', 'fibt', 'fibf', 'fiba', 'fibci', 'fibw', 'fibsp', 'xabcd', 'abcd', 'hs',
  'long', 'short'];
const ANCHORS = { brush: 40, xabcd: 5, abcd: 4, hs: 7 };

const s = await session();
try {
  const page = await s.open();
  await page.waitForFunction(() => window.__t && window.__t.S.bars.length === 600);
  const figures = await page.evaluate(({ runs, types, basic, anchors }) => {
    const { S, render, tOfLg } = window.__t;
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const n = S.bars.length;
    const point = (i, k, shift) => ({ t: tOfLg(n - 80 + shift + ((i * 7 + k * 5) % 70)),
      p: S.bars[n - 80 + ((i * 3 + k) % 70)].close });
    const drawing = (i, kinds, shift = 0) => {
      const type = kinds[i % kinds.length];
      const pts = Array.from({ length: anchors[type] ?? 3 }, (_, k) => point(i, k, shift));
      // Read as a stored drawing, so each takes its tool's own style with its levels.
      return window.__t.readDraws([{ id: 1000 + i, sym: S.sym, type, pts }]).draws[0];
    };
    // With `fresh`, the records before every run are new copies of the drawings standing one bar
    // later or earlier than in the run before, as after a scroll by a bar: no record and no
    // drawing's markup of the frame before comes back (copies of the same drawings would draw
    // the markup of the frame before, which the overlay need not write again).
    // With `empty`, an untimed render with the drawings hidden comes before every run: the
    // overlay then has no element of any drawing to keep.
    const timeRender = (count, kinds = types, fresh = false, empty = false) => {
      const at = [0, 1].map((shift) => Array.from({ length: count }, (_, i) => drawing(i, kinds, shift)));
      S.draw = at[0];
      // A new layout has no drawing selected.
      S.sel = empty ? null : S.draw[0].id;
      const times = [];
      const cw = document.querySelector('#cw');
      for (let r = 0; r < runs; r++) {
        if (fresh) S.draw = at[(r + 1) % 2].map((d) => structuredClone(d));
        if (empty) {
          S.hideDraw = true;
          render();
          S.hideDraw = false;
        }
        // The browser lays out and paints the last overlay after its frame; that is not this render's work.
        void cw.clientHeight;
        const t0 = performance.now();
        render();
        times.push(performance.now() - t0);
      }
      return median(times);
    };
    const r10 = timeRender(10);
    const r200 = timeRender(200);
    const r200basic = timeRender(200, basic);
    const r200fresh = timeRender(200, types, true);
    const r200empty = timeRender(200, types, true, true);
    const idle = [];
    for (let r = 0; r < runs; r++) {
      const t0 = performance.now();
      for (let k = 0; k < 100; k++) window.__t.overlayFrame();
      idle.push((performance.now() - t0) / 100);
    }
    return { r10, r200, r200basic, r200fresh, r200empty, idle: median(idle) };
  }, { runs: RUNS, types: TYPES, basic: BASIC, anchors: ANCHORS });
  console.log(`overlay.render_10_drawings ${figures.r10.toFixed(3)} ms`);
  console.log(`overlay.render_200_drawings ${figures.r200.toFixed(3)} ms (goal ${GOALS[200]} ms, ratio ${(figures.r200 / GOALS[200]).toFixed(2)})`);
  console.log(`overlay.render_200_basic_drawings ${figures.r200basic.toFixed(3)} ms (goal ${GOALS[200]} ms, ratio ${(figures.r200basic / GOALS[200]).toFixed(2)})`);
  console.log(`overlay.render_200_drawings_afresh ${figures.r200fresh.toFixed(3)} ms (goal ${GOALS[200]} ms, ratio ${(figures.r200fresh / GOALS[200]).toFixed(2)})`);
  console.log(`overlay.render_200_drawings_new_layout ${figures.r200empty.toFixed(3)} ms`);
  console.log(`overlay.idle_frame ${figures.idle.toFixed(4)} ms (goal ${GOALS.idle} ms, ratio ${(figures.idle / GOALS.idle).toFixed(2)})`);
} finally {
  await s.close();
}
