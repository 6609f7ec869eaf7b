// The overlay's frame loop in Chromium under a held clock: with the market ticks stopped and nobody
// touching anything it asks for no frame at all; a tick, a drawing dragged by its handle, a wheel
// zoom, a drag of the price scale, a kinetic scroll and a resize each wake it, and it leaves the
// overlay as a full redraw draws it. A new bar brings the chart back to the present with no scroll
// animated to where it already stands.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { WAIT_MS, keepTicks, session } from './lib/page.mjs';
import { cwAt, frames } from './lib/draw.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// Before the page's scripts: the frame callbacks asked for are counted.
function countFrames() {
  const ask = window.requestAnimationFrame;
  window.__asked = 0;
  window.requestAnimationFrame = function requestAnimationFrame(fn) {
    window.__asked++;
    return ask.call(this, fn);
  };
}

// Before the page's scripts: the frame callbacks asked for from inside a frame callback are counted
// (a loop that goes on to the next frame asks there; a tick asks from its timer).
function countChainedFrames() {
  const ask = window.requestAnimationFrame;
  let inFrame = false;
  window.__chained = 0;
  window.requestAnimationFrame = function requestAnimationFrame(fn) {
    if (inFrame) window.__chained++;
    return ask.call(this, (time) => {
      inFrame = true;
      try {
        fn(time);
      } finally {
        inFrame = false;
      }
    });
  };
}

const stopTicks = (page) => page.evaluate(() => {
  for (const id of window.__ticks) clearInterval(id);
  return window.__ticks.length;
});

const asked = (page) => page.evaluate(() => window.__asked);

async function open(storage = {}) {
  const page = await s.openSettled(T, storage, { init: [keepTicks, countFrames] });
  assert.ok(await stopTicks(page) >= 1, 'the market tick was found');
  return page;
}

test('with the ticks stopped and nothing touched, the page asks for no frame', async () => {
  // The bar countdown off: its text changes each second the clock runs.
  const page = await open({ qzt_cprops: JSON.stringify({ cd: false }) });
  // The wake-ups of the start-up run out: on a busy machine a late one (a face loaded, a size
  // measured) may come after the first second, so the clock runs until a second passes with none.
  let before = await asked(page);
  for (const end = Date.now() + WAIT_MS; ;) {
    await page.clock.runFor(1000);
    const now = await asked(page);
    if (now === before || Date.now() > end) break;
    before = now;
  }
  await page.clock.runFor(3000);
  assert.equal(await asked(page) - before, 0, 'no frame callback was asked for over three seconds');
  // The countdown shown again: it is drawn anew as its seconds pass, with no frame loop running.
  const countdown = () => page.$$eval('#ov text.m', (els) => els.map((e) => e.textContent).join('|'));
  await page.evaluate(() => {
    window.__t.CP.cd = true;
    window.__t.S.ver++;
  });
  await frames(page);
  const shown = await countdown();
  const from = await asked(page);
  await page.clock.runFor(3000);
  assert.notEqual(await countdown(), shown, 'the countdown follows the clock');
  const frameCount = await asked(page) - from;
  assert.ok(frameCount < 30, `a few frames at most, not one every frame: ${frameCount} in 3 s`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('between two ticks the overlay stays as the tick drew it: the bar countdown turns with the tick', async () => {
  // The ticks fall 900 ms after each turn of the second, so the clock's second turns between two ticks.
  const page = await s.openSettled(T + 900);
  const countdown = () => page.$$eval('#ov text.m', (els) => els.map((e) => e.textContent).join('|'));
  await page.clock.runFor(1000);
  await frames(page);
  const atTick = await countdown();
  assert.ok(atTick, 'the countdown is shown');
  await page.evaluate(() => {
    window.__ovWrites = 0;
    new MutationObserver((list) => { window.__ovWrites += list.length; })
      .observe(document.getElementById('ov'), { subtree: true, childList: true, attributes: true, characterData: true });
  });
  await page.clock.runFor(850);
  assert.equal(await page.evaluate(() => window.__ovWrites), 0, 'nothing written between the ticks');
  assert.equal(await countdown(), atTick);
  await page.clock.runFor(150);
  await frames(page);
  assert.notEqual(await countdown(), atTick, 'the next tick turns it');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// An hour line with its price tag and a trend line, selected so its handles show.
function addDrawings() {
  const { S, newDraw, tOfLg } = window.__t;
  const n = S.bars.length;
  newDraw('hline', [{ t: S.bars.at(-20).time, p: S.bars.at(-20).close }]);
  newDraw('trend', [{ t: tOfLg(n - 40), p: S.bars.at(-40).close }, { t: tOfLg(n - 12), p: S.bars.at(-12).close }]);
  S.sel = S.draw.at(-1).id;
}

const overlay = (page) => page.$eval('#ov', (el) => el.innerHTML);
const redrawn = (page) => page.evaluate(() => {
  window.__t.render();
  return document.querySelector('#ov').innerHTML;
});
const range = (page) => page.evaluate(() => window.__t.chart.timeScale().getVisibleLogicalRange());

// A point of the chart area by fractions of its plot, or of the price scale when `x` is 'axis'.
async function plotAt(page, fx, fy) {
  const { w, h, axis } = await page.evaluate(() => ({
    w: window.__t.chart.paneSize().width, h: window.__t.chart.paneSize().height,
    axis: window.__t.chart.priceScale('right').width(),
  }));
  return cwAt(page, fx === 'axis' ? w + axis / 2 : w * fx, h * fy);
}

// A drag with the mouse, the held clock running a frame between its steps.
async function dragTimed(page, from, to, steps = 6) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; i++) {
    await page.clock.runFor(16);
    await page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  }
  await page.mouse.up();
}

const ACTIONS = [
  ['a market tick', async (page) => {
    await page.evaluate(() => {
      window.__freeze = false;
      window.__t.engine();
      window.__freeze = true;
    });
  }],
  ['a drawing dragged by its handle', async (page) => {
    const handle = await page.$eval('#ov [data-h="1"]', (el) => {
      const b = el.getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
    });
    await dragTimed(page, handle, { x: handle.x - 60, y: handle.y + 40 });
  }],
  ['a wheel zoom', async (page) => {
    const at = await plotAt(page, 0.5, 0.5);
    await page.mouse.move(at.x, at.y);
    await page.mouse.wheel(0, -400);
  }],
  ['a drag of the price scale', async (page) => {
    await dragTimed(page, await plotAt(page, 'axis', 0.3), await plotAt(page, 'axis', 0.6));
  }],
  ['a kinetic scroll', async (page) => {
    await page.evaluate(() => window.__t.chart.applyOptions({ kineticScroll: { mouse: true } }));
    await dragTimed(page, await plotAt(page, 0.2, 0.85), await plotAt(page, 0.7, 0.85), 8);
    const released = await range(page);
    // The chart goes on moving after the release, until it stops by itself.
    let last = released;
    for (let i = 0; i < 100; i++) {
      await page.clock.runFor(50);
      const now = await range(page);
      if (now.from === last.from) break;
      last = now;
    }
    assert.notEqual(last.from, released.from, 'the chart moved on after the release');
  }],
  ['a resize', async (page) => {
    // The height only: the time scale keeps its range, the prices move. The browser reports a new
    // size to every observer of the chart in one pass, the page's first: once an observer made now
    // has seen the new height, so has the page.
    const was = await page.evaluate(() => new Promise((seen) => {
      const pane = document.querySelector('#chart');
      new ResizeObserver(([entry]) => { window.__paneH = entry.contentRect.height; seen(window.__paneH); }).observe(pane);
    }));
    await page.setViewportSize({ width: 1440, height: 760 });
    await page.waitForFunction((h) => window.__paneH !== h, was);
  }],
];

test('a tick, a handle drag, a wheel zoom, a price-scale drag, a kinetic scroll and a resize each leave the overlay as a full redraw draws it', async () => {
  const page = await open();
  await page.evaluate(addDrawings);
  await frames(page);
  for (const [what, act] of ACTIONS) {
    // The loop asleep first.
    await page.clock.runFor(200);
    const before = await overlay(page);
    await act(page);
    await frames(page);
    const shown = await overlay(page);
    assert.notEqual(shown, before, `${what}: the overlay changed`);
    assert.equal(shown, await redrawn(page), `${what}: the overlay is the one a full redraw gives`);
  }
  // The kinetic scroll has carried the trend line wholly out of the plot: it is left out. Scrolled
  // back into view, its handle sits where the kit places the drawing's point, after all those
  // changes of the view.
  const away = await page.evaluate(() => {
    const { S, xOf } = window.__t;
    return { x: xOf(S.draw.at(-1).pts[0].t), W: window.__t.chart.paneSize().width,
      drawn: document.querySelectorAll(`#ov [data-sel="${S.draw.at(-1).id}"]`).length };
  });
  assert.ok(away.x > away.W + 250, JSON.stringify(away));
  assert.equal(away.drawn, 0, 'a drawing wholly outside the plot is left out');
  await page.evaluate(() => {
    const { S, lgOf } = window.__t;
    const [a, b] = S.draw.at(-1).pts.map((pt) => lgOf(pt.t));
    window.__t.chart.timeScale().setVisibleLogicalRange({ from: a - 30, to: b + 10 });
  });
  await frames(page);
  const placed = await page.evaluate(() => {
    const { S, xOf, yOf } = window.__t;
    const d = S.draw.at(-1);
    const h = document.querySelector('#ov [data-h="1"]');
    return { x: Number(h.getAttribute('cx')), y: Number(h.getAttribute('cy')), kx: xOf(d.pts[1].t), ky: yOf(d.pts[1].p) };
  });
  assert.ok(Math.abs(placed.x - placed.kx) < 0.01 && Math.abs(placed.y - placed.ky) < 0.01, JSON.stringify(placed));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The texts of the bar countdown and of the labels counting the time left to set a stop-loss.
const clockTexts = (page) => page.evaluate(() => ({
  countdown: document.querySelector('#ov text[font-size="10.5"]')?.textContent ?? null,
  slLeft: [...document.querySelectorAll('#ov text')].map((e) => e.textContent).filter((s) => /^SL \d/.test(s)),
}));

// Waits until the countdown shows another text than `text`: the overlay writes it in a frame, which a
// busy machine may give late.
const countdownLeaves = (page, text) => page.waitForFunction(
  (was) => document.querySelector('#ov text[font-size="10.5"]')?.textContent !== was, text);

// Every write into the overlay from now on, by its kind.
const recordWrites = (page) => page.evaluate(() => {
  window.__ovWrites = [];
  new MutationObserver((list) => {
    for (const m of list) {
      window.__ovWrites.push(m.type === 'attributes' ? `attribute ${m.attributeName}`
        : m.type === 'characterData' ? `text ${m.target.parentNode.textContent === m.target.data ? m.target.parentNode.getAttribute('font-size') : ''}`
          : m.type);
    }
  }).observe(document.getElementById('ov'), { subtree: true, childList: true, attributes: true, characterData: true });
});

test('with the ticks stopped, the countdown and a position\'s time left to set its stop-loss follow the clock; the countdown alone turning writes its text alone', async () => {
  const page = await open();
  // A position of the chart's instrument opened 30 s ago, with no stop-loss yet.
  await page.evaluate(() => {
    const { S, POS, bid } = window.__t;
    POS.push({ id: 990001, sym: S.sym, dir: 1, lots: 0.1, entry: bid(S.sym), sl: null, tp: null, t: Date.now() / 1000 - 30 });
    S.ver++;
  });
  // Past the last tick of the start-up, the clock turns the countdown.
  await page.clock.runFor(2000);
  const first = await clockTexts(page);
  assert.ok(first.countdown, 'the countdown is shown');
  assert.equal(first.slLeft.length, 1, JSON.stringify(first));
  await page.clock.runFor(1000);
  await countdownLeaves(page, first.countdown);
  const next = await clockTexts(page);
  assert.notEqual(next.countdown, first.countdown, 'the countdown turned');
  assert.notDeepEqual(next.slLeft, first.slLeft, 'the time left to set a stop-loss turned');
  // With a stop-loss set, the turn of a second changes the countdown's text and nothing else.
  await page.evaluate(() => {
    const { S, POS } = window.__t;
    const p = POS.find((q) => q.id === 990001);
    p.sl = p.entry * 0.99;
    S.ver++;
  });
  await frames(page);
  await recordWrites(page);
  const before = await clockTexts(page);
  assert.deepEqual(before.slLeft, []);
  await page.clock.runFor(1000);
  await countdownLeaves(page, before.countdown);
  assert.notEqual((await clockTexts(page)).countdown, before.countdown);
  // Only the countdown's text node (its text element has a font size of its own).
  assert.deepEqual([...new Set(await page.evaluate(() => window.__ovWrites))], ['text 10.5']);
  // Once the loop checks the view again, the overlay is the one a full redraw gives.
  await page.evaluate(() => window.__t.overlayFrame());
  assert.equal(await overlay(page), await redrawn(page));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('while the market ticks, each tick checks the view once: no frame follows the tick\'s own, and a change nothing woke the loop for is drawn by the next tick', async () => {
  // The countdown off, the ticks running and the prices frozen: only the ticks move anything.
  const page = await s.openSettled(T, { qzt_cprops: JSON.stringify({ cd: false }) }, { init: [countChainedFrames] });
  await page.evaluate(addDrawings);
  await page.clock.runFor(2000);
  const chained = () => page.evaluate(() => window.__chained);
  const from = await chained();
  await page.clock.runFor(3000);
  assert.equal(await chained() - from, 0, 'no frame callback asked for another frame over three ticks');
  const before = await overlay(page);
  await page.evaluate(() => window.__t.chart.priceScale('right').applyOptions({ scaleMargins: { top: 0.3, bottom: 0.3 } }));
  await page.clock.runFor(1000);
  await frames(page);
  const shown = await overlay(page);
  assert.notEqual(shown, before, 'the overlay follows the new scale');
  assert.equal(shown, await redrawn(page));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a new bar scrolls a chart that was scrolled away back to the present, and leaves one standing there without a scroll', async () => {
  // Two seconds before a new hourly bar.
  const beforeBar = Date.UTC(2026, 2, 11, 9, 59, 58);
  const margin = (page) => page.evaluate(() => {
    const ts = window.__t.chart.timeScale();
    return { at: ts.scrollPosition(), live: ts.options().rightOffset, bars: window.__t.S.bars.length };
  });
  // [where the chart stands, its scroll position, or its distance from the present]
  const CASES = [['scrolled away', -40], ['at the present', null, 0], ['a fraction of a bar short of it', null, 0.4]];
  // The frames chained while the new bar came, by where the chart stood.
  const chained = {};
  for (const [where, position, short] of CASES) {
    const page = await s.openSettled(beforeBar, {}, { init: [countChainedFrames] });
    await page.evaluate(([at, by]) => {
      const ts = window.__t.chart.timeScale();
      ts.scrollToPosition(at ?? ts.options().rightOffset - by, false);
    }, [position, short]);
    await frames(page);
    const was = await margin(page);
    const from = await page.evaluate(() => window.__chained);
    // The new bar, then the kit's scroll runs out (it takes well under a second).
    await page.clock.runFor(3000);
    const now = await margin(page);
    assert.equal(now.bars, was.bars + 1, `${where}: a new bar came`);
    // The kit's own scroll ends short of its end, by how far its last frame fell from it.
    if (short === undefined) {
      assert.ok(now.at - was.at > 0.75 * (now.live - was.at), `${where}: back near the present: ${JSON.stringify([was, now])}`);
    } else {
      assert.equal(now.at, now.live, `${where}: the chart stands at the present`);
    }
    chained[where] = await page.evaluate(() => window.__chained) - from;
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
  // A scroll chains a frame for each of its steps; the chart standing still, only the overlay
  // follows the new bar's place for the few frames it follows any move.
  for (const where of ['at the present', 'a fraction of a bar short of it']) {
    assert.ok(chained[where] * 3 < chained['scrolled away'], `${where}: ${JSON.stringify(chained)}`);
  }
});

test('a change of the view that nothing woke the loop for is drawn by its slow check within half a second', async () => {
  // The countdown off: nothing changes by itself.
  const page = await open({ qzt_cprops: JSON.stringify({ cd: false }) });
  await page.evaluate(addDrawings);
  await frames(page);
  // The loop asleep, and its slow check has found nothing for a while.
  await page.clock.runFor(2000);
  const before = await overlay(page);
  const asleep = await asked(page);
  // The price scale's margins set through the chart kit alone: no state changes, no input, no scroll.
  await page.evaluate(() => window.__t.chart.priceScale('right').applyOptions({ scaleMargins: { top: 0.3, bottom: 0.3 } }));
  await page.clock.runFor(500);
  const shown = await overlay(page);
  assert.notEqual(shown, before, 'the overlay follows the new scale');
  assert.equal(shown, await redrawn(page));
  assert.ok(await asked(page) - asleep < 10, 'drawn by the slow check, not by a loop kept awake');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
