// Bar replay in Chromium on a held clock: the start picked on the chart, steps in every chart type
// with the kit's bars checked, the four speeds and a change of speed while playing, the end of the
// history, the exit, the ticket refusing to trade, and a switch of instrument or timeframe.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';
import { heikin } from '../../page/chart/bars.js';
import { linePoints } from '../../page/chart/ind-model.js';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const BARS = 600;
let s;
before(async () => { s = await session(); });
after(() => s.close());

const toastText = (page) => page.$eval('#toast', (el) => (el.classList.contains('show') ? el.textContent : ''));
const rp = (page) => page.evaluate(() => {
  const { S } = window.__t;
  return S.rp && { idx: S.rp.idx, play: S.rp.play, n: S.bars.length, full: S.rp.full.length };
});
const info = (page) => page.$eval('#rpInfo', (el) => el.textContent);
const playIcon = (page) => page.$eval('#rpPlay use', (el) => el.getAttribute('href'));

/**
 * A started page without indicators, with the kit's five price series caught from one crosshair
 * move; `opts` go to the session's `open`.
 */
async function openReplay(storage = {}, opts = {}) {
  const page = await s.openSettled(T, { qzlang: 'en', qzt_inds: '[]', ...storage }, opts);
  await page.evaluate(() => {
    window.__kit = null;
    window.__t.chart.subscribeCrosshairMove((p) => {
      if (p.seriesData.size >= 5) window.__kit ??= [...p.seriesData.keys()].slice(0, 5);
    });
  });
  const box = await page.$eval('#cw', (el) => el.getBoundingClientRect().toJSON());
  await page.mouse.move(box.left + box.width / 2, box.top + box.height / 2);
  await page.mouse.move(box.left + box.width / 2 + 4, box.top + box.height / 2 + 4);
  await settle(page);
  await page.waitForFunction(() => window.__kit?.length === 5);
  await page.mouse.move(box.left + 5, box.top + box.height + 200);
  return page;
}

/** What the kit holds: each series' type, visibility, bar count and last value, and the time scale's end. */
const kitState = (page) => page.evaluate(() => {
  const { S, chart } = window.__t;
  const ts = chart.timeScale();
  const series = window.__kit.map((se) => {
    let n = 0;
    while (se.dataByIndex(n) !== null) n += 1;
    return { type: se.seriesType(), visible: se.options().visible, n, last: se.dataByIndex(n - 1) };
  });
  const full = S.rp?.full ?? S.bars;
  const next = full[S.bars.length];
  return {
    series,
    lastShown: ts.timeToCoordinate(S.bars.at(-1).time) !== null,
    nextShown: next ? ts.timeToCoordinate(next.time) !== null : false,
  };
});

const shiftKey = (page, key) => page.keyboard.press(`Shift+${key}`);

test('a pick on the chart starts the replay at that bar, out of reach of the first ten and the last bar', async () => {
  const page = await openReplay();
  const full = await page.evaluate(() => window.__t.S.bars.map((b) => b.time));
  const box = await page.$eval('#cw', (el) => el.getBoundingClientRect().toJSON());
  const pickAt = async (lg) => {
    await page.click('#rpBtn');
    assert.equal(await page.evaluate(() => window.__t.S.tool), 'rpick');
    const x = await page.evaluate((i) => window.__t.chart.timeScale().logicalToCoordinate(i), lg);
    await page.mouse.click(box.left + x, box.top + 200);
    await settle(page);
  };
  await pickAt(520);
  assert.deepEqual(await rp(page), { idx: 520, play: false, n: 521, full: BARS });
  assert.equal(await page.evaluate(() => window.__t.S.tool), 'cursor');
  assert.equal(await page.$eval('#rpbar', (el) => el.hidden), false);
  assert.equal(await page.$eval('#rpBtn', (el) => el.getAttribute('aria-pressed')), 'true');
  assert.deepEqual(await page.evaluate(() => window.__t.chart.timeScale().getVisibleLogicalRange()), { from: 430, to: 540 });
  assert.match(await info(page), /^\d\d\.\d\d \d\d:\d\d · 521\/600$/);
  assert.equal(await page.$eval('#rpPick', (el) => el.title), 'Select starting point', 'the bar is translated');
  assert.equal(await page.evaluate(() => window.__t.LOG[0].m), 'Bar replay started');
  const kit = await kitState(page);
  assert.deepEqual(kit.series.map((x) => x.n), [521, 521, 521, 521, 521], 'every series holds the shown bars only');
  assert.deepEqual([kit.lastShown, kit.nextShown], [true, false]);
  // The button ends a running replay; the pick from the bar keeps the history and moves its start.
  await page.click('#rpBtn');
  assert.equal(await rp(page), null);
  await page.click('#rpBtn');
  await page.mouse.click(box.left + box.width - 120, box.top + 200);
  assert.deepEqual(await rp(page), { idx: BARS - 2, play: false, n: BARS - 1, full: BARS }, 'a pick right of the bars');
  await page.evaluate(() => window.__t.replayStart(10));
  await settle(page);
  assert.deepEqual(await rp(page), { idx: 10, play: false, n: 11, full: BARS });
  assert.deepEqual(await page.evaluate(() => window.__t.chart.timeScale().getVisibleLogicalRange()), { from: -80, to: 30 });
  assert.ok((await info(page)).endsWith(' · 11/600'));
  assert.equal(await page.evaluate(() => window.__t.S.rp.full.at(-1).time), full.at(-1), 'a new start keeps the history');
  assert.deepEqual(page.errors, []);
});

// The series that shows each type and the last value it must hold, from the bars shown.
const TYPES = [
  ['candle', 'Candlestick', (b) => b.at(-1)],
  ['hollow', 'Candlestick', (b) => b.at(-1)],
  ['ha', 'Candlestick', (b) => heikin(b).at(-1)],
  ['bar', 'Bar', (b) => b.at(-1)],
  ['line', 'Line', (b) => ({ value: b.at(-1).close })],
  ['area', 'Area', (b) => ({ value: b.at(-1).close })],
  ['base', 'Baseline', (b) => ({ value: b.at(-1).close })],
];

function assertLast(got, want, type) {
  for (const key of ['open', 'high', 'low', 'close', 'value'].filter((k) => k in want)) {
    const v = want[key];
    assert.ok(Math.abs(got[key] - v) <= Math.abs(v) * 1e-12, `${type} ${key}: ${got[key]} against ${v}`);
  }
}

test('steps in every chart type add one bar to every series, the shown one ending in the bar of its type', async () => {
  const page = await openReplay();
  for (const [type, kind, lastOf] of TYPES) {
    await page.click('#typeBtn');
    await page.click(`#menu [data-type="${type}"]`);
    await page.evaluate(() => window.__t.replayStart(300));
    await page.click('#rpStep');
    await shiftKey(page, 'ArrowRight');
    await shiftKey(page, 'ArrowRight');
    await settle(page);
    assert.deepEqual(await rp(page), { idx: 303, play: false, n: 304, full: BARS }, type);
    const bars = await page.evaluate(() => window.__t.S.bars);
    const kit = await kitState(page);
    assert.deepEqual(kit.series.map((x) => x.n), [304, 304, 304, 304, 304], `${type}: bars in every series`);
    assert.deepEqual([kit.lastShown, kit.nextShown], [true, false], `${type}: the time scale ends at the shown bar`);
    const shown = kit.series.filter((x) => x.visible);
    assert.deepEqual(shown.map((x) => x.type), [kind], `${type}: the series shown`);
    assert.equal(shown[0].last.time, bars.at(-1).time, type);
    assertLast(shown[0].last, lastOf(bars), type);
    assert.equal(await page.evaluate(() => window.__t.S.bars.at(-1).time), bars.at(-1).time);
  }
  assert.deepEqual(page.errors, []);
});

test('indicators follow the replayed bars as if computed afresh on them', async () => {
  const page = await openReplay();
  await page.evaluate(() => {
    for (const k of ['ema', 'rsi', 'macd', 'bb']) window.__t.addInd(k);
    window.__t.replayStart(250);
  });
  for (let i = 0; i < 6; i++) await shiftKey(page, 'ArrowRight');
  await settle(page);
  const check = await page.evaluate(() => {
    const { S, IND } = window.__t;
    return S.inds.map((inst) => {
      const fresh = IND[inst.k].f(S.bars, inst.p);
      const same = Object.keys(fresh).every((key) => fresh[key].length === S.bars.length
        && fresh[key].every((v, i) => (v == null ? inst.vals[key][i] == null : Math.abs(v - inst.vals[key][i]) < 1e-9)));
      const lastPoint = inst.series[0].dataByIndex(100000, -1);
      return [inst.k, same, lastPoint?.time === S.bars.at(-1).time];
    });
  });
  assert.deepEqual(check, [['ema', true, true], ['rsi', true, true], ['macd', true, true], ['bb', true, true]]);
  assert.deepEqual(page.errors, []);
});

// Each line of each instance as the kit holds it up to the last bar, and as a fresh computation
// on the shown bars places it (its values with their shift; the style's colours included).
const kitAndFresh = (page) => page.evaluate(() => {
  const { S, IND } = window.__t;
  const FUTURE = 80;
  const end = S.bars.at(-1).time;
  return S.inds.map((inst) => IND[inst.k].L.map(([key, , , style], j) => {
    const held = [];
    for (let i = 0; i < S.bars.length + FUTURE; i++) {
      const pt = inst.series[j].dataByIndex(i);
      if (pt && pt.time <= end) held.push(pt);
    }
    const vals = IND[inst.k].f(S.bars, inst.p)[key];
    return { k: `${inst.k}.${key}`, held, vals, shift: inst.sh[key] ?? 0, style };
  }));
});

// What the legend shows against the bar the crosshair stands on, as the kit places it under the
// pointer (none beyond the bars: the live bar), with the SMA's value there.
const legendAndBar = (page, x) => page.evaluate((px) => {
  const { S, SY, chart } = window.__t;
  const lg = Math.round(chart.timeScale().coordinateToLogical(px));
  const at = lg >= 0 && lg < S.bars.length ? lg : S.bars.length - 1;
  const bar = S.bars[at];
  const dg = SY[S.sym].dg;
  const inst = S.inds[0];
  return {
    shown: [document.getElementById('lgO').textContent, document.getElementById(`iv${inst.id}`).textContent],
    want: [`O ${bar.open.toFixed(dg)}H ${bar.high.toFixed(dg)}L ${bar.low.toFixed(dg)}C ${bar.close.toFixed(dg)}`,
      inst.vals.v[at].toFixed(dg)],
    at,
  };
}, x);

test('through replay steps the legend shows the bar under the pointer as the view moves on, or the live bar beyond the bars', async () => {
  const page = await openReplay();
  const box = await page.$eval('#chart', (el) => el.getBoundingClientRect().toJSON());
  for (const [where, place] of [['an older bar', -40], ['beyond the bars', 5]]) {
    await page.evaluate(() => {
      window.__t.addInd('sma');
      window.__t.replayStart(300);
    });
    await settle(page);
    const x = await page.evaluate((d) => window.__t.chart.timeScale().logicalToCoordinate(300 + d), place);
    await page.mouse.move(box.left + x, box.top + box.height / 3);
    await settle(page);
    const before = await legendAndBar(page, x);
    for (let i = 0; i < 3; i++) await shiftKey(page, 'ArrowRight');
    await settle(page);
    const after = await legendAndBar(page, x);
    assert.equal(await page.evaluate(() => window.__t.S.bars.length), 304, where);
    assert.ok(after.shown[0].startsWith(after.want[0]), `${where}: ${after.shown[0]} for ${after.want[0]}`);
    assert.equal(after.shown[1], after.want[1], `${where}: the SMA at bar ${after.at}`);
    assert.equal(after.at - before.at, 3, `${where}: the view moved on with the new bars`);
    await page.evaluate(() => window.__t.removeInd(window.__t.S.inds[0].id));
  }
  assert.deepEqual(page.errors, []);
});

test('every replay step leaves each indicator line in the kit as a fresh computation on the shown bars draws it', async () => {
  const page = await openReplay();
  await page.evaluate(() => {
    for (const k of ['sma', 'macd', 'vol', 'ichi', 'stoch']) window.__t.addInd(k);
    window.__t.replayStart(250);
  });
  // An instance whose update the kit refused is computed afresh at the next step, with a warning.
  const warned = [];
  page.on('console', (m) => { if (m.type() === 'warning') warned.push(m.text()); });
  for (let step = 0; step < 4; step++) {
    const bars = await page.evaluate(() => window.__t.S.bars.map(({ time, open, close }) => ({ time, open, close })));
    for (const line of (await kitAndFresh(page)).flat()) {
      // The kit answers no point for a time without a value.
      const want = linePoints(bars, [], line.vals, line.shift, line.style).filter((pt) => 'value' in pt);
      assert.deepEqual(line.held, want, `${line.k} after ${step} steps`);
    }
    await page.evaluate(() => window.__t.replayStep());
  }
  assert.deepEqual(warned, []);
  assert.deepEqual(page.errors, []);
});

// Before the page's scripts: each animation frame is numbered at its first callback, and each
// change of the overlay's markup is noted with the frame it came in.
function numberFrames() {
  const ask = window.requestAnimationFrame;
  window.__frame = 0;
  let last = null;
  window.requestAnimationFrame = function requestAnimationFrame(fn) {
    return ask.call(this, (ts) => {
      if (ts !== last) window.__frame++;
      last = ts;
      fn(ts);
    });
  };
  window.__ovFrames = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => window.__ovFrames.push(window.__frame))
      .observe(document.querySelector('#ov'), { subtree: true, childList: true, attributes: true, characterData: true });
  });
}

test('a step changes the overlay in its own frame alone, as a full redraw draws it, and leaves the play icon alone', async () => {
  const page = await s.openSettled(T, { qzlang: 'en', qzt_inds: '[]' }, { init: numberFrames });
  await page.evaluate(() => {
    for (const k of ['sma', 'rsi', 'macd']) window.__t.addInd(k);
    window.__t.replayStart(300);
    window.__icon = 0;
    new MutationObserver((l) => { window.__icon += l.length; })
      .observe(document.querySelector('#rpPlay'), { subtree: true, attributes: true, childList: true });
  });
  const box = await page.$eval('#cw', (el) => el.getBoundingClientRect().toJSON());
  // The overlay's loop asleep, then awake for a pointer moving over the chart when the step comes.
  for (const [step, awake] of [[0, false], [1, true], [2, true], [3, false]]) {
    await page.clock.runFor(200);
    if (awake) await page.mouse.move(box.left + 200 + step * 40, box.top + 150);
    const first = await page.evaluate(() => {
      window.__ovFrames = [];
      window.__t.replayStep();
      return window.__frame + 1;
    });
    await page.clock.runFor(200);
    const drawn = await page.evaluate(() => ({ frames: [...new Set(window.__ovFrames)], ov: document.querySelector('#ov').innerHTML }));
    assert.deepEqual(drawn.frames, [first], `step ${step}: the overlay changed in the step's frame alone`);
    const redrawn = await page.evaluate(() => {
      window.__t.S.ver++;
      window.__t.overlayFrame();
      return document.querySelector('#ov').innerHTML;
    });
    assert.equal(drawn.ov, redrawn, `step ${step}: the overlay is the one a full redraw gives`);
  }
  // Four steps on from bar 300; the icon, the same all along, was never set again.
  assert.match(await info(page), / · 305\/600$/);
  assert.deepEqual([await playIcon(page), await page.evaluate(() => window.__icon)], ['#i-play', 0]);
  assert.deepEqual(page.errors, []);
});

test('play advances a second of bars at each speed, one timer at a time, and a new speed applies while playing', async () => {
  const page = await openReplay();
  await page.evaluate(() => window.__t.replayStart(100));
  let at = 100;
  assert.equal(await page.$eval('#rpSpeed', (el) => el.value), '10', 'ten times at load');
  for (const speed of [1, 3, 10, 30]) {
    await page.selectOption('#rpSpeed', String(speed));
    await page.click('#rpPlay');
    assert.equal(await playIcon(page), '#i-pause');
    await page.clock.runFor(1000);
    at += speed;
    assert.deepEqual(await rp(page), { idx: at, play: true, n: at + 1, full: BARS }, `${speed}×`);
    await page.click('#rpPlay');
    assert.equal(await playIcon(page), '#i-play');
    await page.clock.runFor(1000);
    assert.equal((await rp(page)).idx, at, `${speed}×: paused`);
  }
  // Shift+↓ plays; speed changes while playing leave one timer, at the last speed chosen.
  await shiftKey(page, 'ArrowDown');
  for (const speed of ['1', '30', '3', '30']) await page.selectOption('#rpSpeed', speed);
  await page.clock.runFor(1000);
  at += 30;
  assert.deepEqual(await rp(page), { idx: at, play: true, n: at + 1, full: BARS });
  await page.selectOption('#rpSpeed', '1');
  await page.clock.runFor(1000);
  at += 1;
  assert.deepEqual(await rp(page), { idx: at, play: true, n: at + 1, full: BARS }, 'slowed to one bar a second');
  // A step by hand pauses first; a new start during play stops the old timer.
  await page.click('#rpStep');
  at += 1;
  assert.deepEqual(await rp(page), { idx: at, play: false, n: at + 1, full: BARS });
  await shiftKey(page, 'ArrowDown');
  await page.evaluate(() => window.__t.replayStart(50));
  await page.clock.runFor(3000);
  assert.deepEqual(await rp(page), { idx: 50, play: false, n: 51, full: BARS });
  // The keys leave a field alone.
  await page.focus('#lots');
  await shiftKey(page, 'ArrowDown');
  await shiftKey(page, 'ArrowRight');
  assert.deepEqual(await rp(page), { idx: 50, play: false, n: 51, full: BARS });
  assert.deepEqual(page.errors, []);
});

test('the end of the history pauses play with its toast and adds nothing; the exit brings the live chart back', async () => {
  const page = await openReplay();
  const live = await page.evaluate(() => window.__t.S.bars.map((b) => [b.time, b.close]));
  await page.evaluate(() => window.__t.replayStart(590));
  await page.selectOption('#rpSpeed', '30');
  await page.click('#rpPlay');
  await page.clock.runFor(1000);
  assert.deepEqual(await rp(page), { idx: 599, play: false, n: 600, full: BARS });
  assert.equal(await toastText(page), 'Replay reached the end');
  assert.equal(await playIcon(page), '#i-play');
  await page.click('#rpStep');
  assert.deepEqual(await rp(page), { idx: 599, play: false, n: 600, full: BARS });
  assert.ok((await info(page)).endsWith(' · 600/600'));
  // Exit while playing from an earlier bar: the timer goes with the replay.
  await page.evaluate(() => window.__t.replayStart(200));
  await page.click('#rpPlay');
  await page.clock.runFor(500);
  await page.click('#rpExit');
  await page.clock.runFor(2000);
  assert.equal(await rp(page), null);
  assert.equal(await toastText(page), 'Replay closed');
  assert.equal(await page.$eval('#rpbar', (el) => el.hidden), true);
  assert.equal(await page.$eval('#rpBtn', (el) => el.getAttribute('aria-pressed')), 'false');
  const back = await page.evaluate(() => window.__t.S.bars.map((b) => [b.time, b.close]));
  assert.equal(back.length, BARS);
  assert.deepEqual(back.slice(0, -1), live.slice(0, -1), 'the history as before');
  assert.equal(back.at(-1)[0], live.at(-1)[0]);
  const kit = await kitState(page);
  assert.equal(kit.series.find((x) => x.visible).n, BARS);
  assert.equal(kit.lastShown, true);
  assert.deepEqual(page.errors, []);
});

test('the ticket refuses market and pending orders while a replay runs', async () => {
  const page = await openReplay();
  await page.evaluate(() => window.__t.replayStart(300));
  const before = await page.evaluate(() => [window.__t.POS.length, window.__t.ORD.length]);
  for (const sel of ['#ticket .buy', '#ticket .sell']) {
    await page.click(sel);
    assert.equal(await toastText(page), 'Trading is off in replay mode. Exit replay first.', sel);
  }
  assert.deepEqual(await page.$$eval('#qt button', (bs) => bs.map((b) => b.disabled)), [true, true], 'the chart\'s strip is off');
  await page.click('#ticket [data-mode="pending"]');
  await page.click('#placeBtn');
  assert.equal(await toastText(page), 'Trading is off in replay mode. Exit replay first.', 'pending');
  assert.deepEqual(await page.evaluate(() => [window.__t.POS.length, window.__t.ORD.length]), before);
  await page.click('#rpExit');
  await page.click('#ticket [data-mode="market"]');
  await page.click('#ticket .buy');
  assert.equal(await page.evaluate(() => window.__t.POS.length), before[0] + 1, 'trading again after the exit');
});

test('the chart\'s strip, off during a replay, says why in the language shown, and says nothing once it ends', async () => {
  const page = await openReplay();
  const titles = () => page.$$eval('#qt button', (bs) => bs.map((b) => [b.disabled, b.getAttribute('title')]));
  assert.deepEqual(await titles(), [[false, null], [false, null]]);
  await page.evaluate(() => window.__t.replayStart(300));
  const en = 'Trading is off in replay mode. Exit replay first.';
  assert.deepEqual(await titles(), [[true, en], [true, en]]);
  await page.evaluate(() => window.__t.setLang('uz'));
  const uz = 'Simulyator rejimida savdo oʻchirilgan. Avval simulyatordan chiqing.';
  assert.deepEqual(await titles(), [[true, uz], [true, uz]]);
  await page.click('#rpExit');
  await page.evaluate(() => window.__t.setLang('en'));
  assert.deepEqual(await titles(), [[false, null], [false, null]]);
  assert.deepEqual(page.errors, []);
});

// An init script: the quotes stand still from the start. The start-up's first tick moves them by a
// random jitter after the book has been built, so a book level could stand past the quote.
const pricesStill = () => { window.__freeze = true; };

test('the depth-of-market levels refuse their limit orders while a replay runs, as the ticket does', async () => {
  const page = await openReplay({ qzt_wid: '"dom"' }, { init: pricesStill });
  await page.evaluate(() => window.__t.replayStart(300));
  const orders = () => page.evaluate(() => window.__t.ORD.length);
  const before = await orders();
  for (const side of ['1', '-1']) {
    await page.click(`#widBody .dr[data-doms="${side}"]`);
    assert.equal(await toastText(page), 'Trading is off in replay mode. Exit replay first.', `side ${side}`);
    assert.equal(await page.$eval('#toast', (el) => el.classList.contains('bad')), true);
  }
  assert.equal(await orders(), before);
  await page.click('#rpExit');
  const level = await page.$eval('#widBody .dr[data-doms="1"]', (el) => Number(el.dataset.domp));
  await page.click('#widBody .dr[data-doms="1"]');
  assert.equal(await orders(), before + 1, 'a level places its order again after the exit');
  const placed = await page.evaluate(() => {
    const { ORD, S } = window.__t;
    const o = ORD.at(-1);
    return [o.sym === S.sym, o.type, o.price];
  });
  assert.deepEqual(placed, [true, 'buy_limit', level], 'a buy limit at the level pressed');
  assert.deepEqual(page.errors, []);
});

test('switching the instrument or the timeframe during a replay ends it before the new chart loads', async () => {
  for (const [what, sel, check] of [
    ['instrument', '.wrow[data-sym="EURUSD"]', (S) => S.sym === 'EURUSD'],
    ['timeframe', '[data-tf="15m"]', (S) => S.tf === '15m'],
  ]) {
    const page = await openReplay();
    await page.evaluate(() => window.__t.replayStart(300));
    await page.click('#rpPlay');
    await page.clock.runFor(300);
    await page.click(sel);
    assert.equal(await rp(page), null, what);
    assert.equal(await page.evaluate(`(${check})(window.__t.S)`), true, what);
    assert.equal(await page.$eval('#rpbar', (el) => el.hidden), true, what);
    await page.clock.runFor(2000);
    const kit = await kitState(page);
    assert.equal(await page.evaluate(() => window.__t.S.bars.length), BARS, what);
    assert.equal(kit.series.find((x) => x.visible).n, BARS, what);
    assert.deepEqual(page.errors, [], what);
  }
});

test('the bar\'s pick button pauses a playing replay and a chart press moves its start', async () => {
  const page = await openReplay();
  await page.evaluate(() => window.__t.replayStart(300));
  await settle(page);
  await page.click('#rpPlay');
  assert.equal((await rp(page)).play, true);
  await page.click('#rpPick');
  assert.deepEqual([(await rp(page)).play, await page.evaluate(() => window.__t.S.tool)], [false, 'rpick']);
  const box = await page.$eval('#cw', (el) => el.getBoundingClientRect().toJSON());
  const x = await page.evaluate(() => window.__t.chart.timeScale().logicalToCoordinate(280));
  await page.mouse.click(box.left + x, box.top + 200);
  await settle(page);
  assert.deepEqual(await rp(page), { idx: 280, play: false, n: 281, full: BARS });
  assert.equal(await page.evaluate(() => window.__t.S.tool), 'cursor');
  assert.deepEqual(page.errors, []);
});

// Each built small chart's bars as the kit holds them: [instrument, timeframe, count, last bar's start].
const miniBars = (page) => page.evaluate(() => window.__t.MINI.filter(Boolean).map((m) => {
  let n = 0;
  while (m.cs.dataByIndex(n) !== null) n += 1;
  const volumes = m.vs.dataByIndex(100000, -1);
  return { sym: m.sym, tf: m.tf, n, last: m.cs.dataByIndex(n - 1)?.time ?? null, vol: volumes?.time ?? null };
}));

// Whether the overlay draws the ask's tag: a text on the price axis that reads the live ask.
const askTag = (page) => page.evaluate(() => {
  const { ask, S } = window.__t;
  const text = ask(S.sym).toFixed(2);
  return [...document.querySelectorAll('#ov text')].some((el) => el.textContent === text);
});

test('during a replay no small chart shows a bar past the replay\'s bar, the strip is off, the ask tag gone and chart-menu orders refused; the exit brings all back', async () => {
  const cells = [{ sym: 'XAUUSD', tf: '15m' }, { sym: 'EURUSD', tf: '1h' }, { sym: 'US30', tf: '4h' }];
  const page = await openReplay({ qzt_mlMode: '"l4"', qzt_mlCells: JSON.stringify(cells) });
  await page.evaluate(() => { window.__t.CP.ask = true; window.__t.applyCP(); });
  await settle(page);
  assert.equal(await askTag(page), true, 'the ask tag shows on the live chart');
  const live = await miniBars(page);
  const TF_S = { '15m': 900, '1h': 3600, '4h': 14400 };
  const replayEnd = () => page.evaluate(() => {
    const rp = window.__t.S.rp;
    return rp.full[rp.idx].time + 3600;
  });
  const checkMinis = async (what) => {
    const end = await replayEnd();
    const shown = await miniBars(page);
    assert.deepEqual(shown.map((m) => [m.sym, m.tf]), cells.map((c) => [c.sym, c.tf]), what);
    for (const m of shown) {
      assert.ok(m.n > 10, `${what}: ${m.sym} ${m.tf} shows its past`);
      assert.ok(m.last + TF_S[m.tf] <= end, `${what}: ${m.sym} ${m.tf} ends at ${m.last} past the replay's bar ending ${end}`);
      assert.ok(m.last + 2 * TF_S[m.tf] > end, `${what}: ${m.sym} ${m.tf} shows every bar closed by then`);
      assert.equal(m.vol, m.last, `${what}: ${m.sym} volumes end with the bars`);
    }
    return shown;
  };
  await page.evaluate(() => window.__t.replayStart(500));
  await settle(page);
  const started = await checkMinis('at the start');
  for (let i = 0; i < 4; i++) await shiftKey(page, 'ArrowRight');
  await settle(page);
  const stepped = await checkMinis('after four steps');
  assert.ok(stepped[0].last > started[0].last, 'the small charts follow the steps');
  await page.clock.runFor(3000);
  assert.deepEqual(await miniBars(page), stepped, 'the market tick leaves the small charts alone');
  assert.deepEqual(await page.$$eval('#qt button', (bs) => bs.map((b) => b.disabled)), [true, true], 'the strip is off');
  assert.equal(await askTag(page), false, 'no ask tag during the replay');

  // The chart menu's quick orders are refused with the ticket's toast.
  const orders = () => page.evaluate(() => window.__t.ORD.length);
  const before = await orders();
  const box = await page.locator('#cw').boundingBox();
  const y = await page.evaluate(() => window.__t.yOf(window.__t.S.bars.at(-1).close));
  await page.mouse.click(box.x + 200, box.y + y, { button: 'right' });
  await page.click('#menu [data-q]');
  assert.equal(await toastText(page), 'Trading is off in replay mode. Exit replay first.');
  assert.equal(await orders(), before);

  await page.click('#rpExit');
  await settle(page);
  const after = await miniBars(page);
  for (const [i, m] of after.entries()) assert.ok(m.last >= live[i].last, `${m.sym}: the live bars again`);
  assert.deepEqual(await page.$$eval('#qt button', (bs) => bs.map((b) => b.disabled)), [false, false], 'the strip is on again');
  assert.equal(await askTag(page), true, 'the ask tag is back');
  const liveY = await page.evaluate(() => window.__t.yOf(window.__t.bid(window.__t.S.sym) * 0.997));
  await page.mouse.click(box.x + 200, box.y + liveY, { button: 'right' });
  await page.click('#menu [data-q]');
  assert.equal(await orders(), before + 1, 'a chart-menu order goes through after the exit');
  assert.deepEqual(page.errors, []);
});
