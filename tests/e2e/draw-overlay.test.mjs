// The overlay in Chromium: level lines of positions, orders and alerts dragged with the mouse and
// applied through the trading operations (refused on a closed account, alerts excepted); labels
// that never overlap; the loop idle while nothing changes and following a scroll and a zoom; a
// drawing kept from an earlier frame drawn anew after every kind of change; drawings read from a
// list with a bad one, and markup in a drawing's text that runs nothing.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { chartAt, count, drag, frames } from './lib/draw.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const N = T / 1000;
let s;
before(async () => { s = await session(); });
after(() => s.close());

const state = (over = {}) => JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [], ...over });

async function open(over) {
  const page = await s.openFrozen(T, { qzt_st1: state(over) });
  await frames(page);
  return page;
}

// A buy on gold near the current price with its stop-loss and take-profit, a buy limit below it
// and an alert above, all placed from the live quote so they stand on the chart.
async function book(page) {
  return page.evaluate((n) => {
    const { POS, ORD, ALERTS, SY, S } = window.__t;
    const mid = Math.round(SY.XAUUSD.p);
    POS.push({ id: 70001, sym: 'XAUUSD', dir: 1, lots: 0.01, entry: mid, sl: mid - 15, tp: mid + 15, t: n - 600 });
    ORD.push({ id: 70002, sym: 'XAUUSD', type: 'buy_limit', lots: 0.01, price: mid - 8, limit: null, sl: mid - 20,
      tp: null, exp: { k: 'gtc' }, t: n - 60, stage: null });
    ALERTS.push({ id: 70003, sym: 'XAUUSD', price: mid + 8, above: true, hit: false });
    S.ver++;
    return mid;
  }, N);
}

// A page point on the drag line of a level kind and id, from 30% of its length on, where no
// control over the chart (the favourites bar, a label) covers it.
const lineAt = (page, kind, id) => page.$eval(`#ov [data-drag="${kind}"][data-id="${id}"]`, (el) => {
  const b = el.getBoundingClientRect();
  const y = b.top + b.height / 2;
  for (let f = 0.3; f < 1; f += 0.05) if (document.elementFromPoint(b.left + b.width * f, y) === el) return { x: b.left + b.width * f, y };
  throw new Error(`the ${el.dataset.drag} line is covered all along`);
});

const record = (page) => page.evaluate(() => {
  const { POS, ORD, ALERTS } = window.__t;
  const p = POS.find((x) => x.id === 70001);
  return { sl: p?.sl, tp: p?.tp, price: ORD.find((x) => x.id === 70002)?.price, al: ALERTS.find((x) => x.id === 70003)?.price };
});

test('dragging stop-loss, take-profit, entry, order price and alert lines changes their records', async () => {
  const page = await open();
  const mid = await book(page);
  await frames(page);
  const cases = [
    ['ps', 70001, -5, (r) => r.sl > mid - 15 && r.sl < mid, 'the stop-loss moves up'],
    ['pt', 70001, 5, (r) => r.tp < mid + 15 && r.tp > mid, 'the take-profit moves down'],
    ['op', 70002, 5, (r) => r.price < mid - 8, 'the order price moves down'],
    ['al', 70003, -5, (r) => r.al > mid + 8, 'the alert moves up'],
  ];
  for (const [kind, id, dyPx, ok, what] of cases) {
    const at = await lineAt(page, kind, id);
    await drag(page, at, { x: at.x, y: at.y + dyPx * 6 });
    await frames(page);
    const r = await record(page);
    assert.ok(ok(r), `${what}: ${JSON.stringify(r)}`);
  }
  // The entry line dropped above a buy's entry sets its take-profit there.
  const entry = await lineAt(page, 'pe', 70001);
  await page.mouse.move(entry.x, entry.y);
  await page.mouse.down();
  await page.mouse.move(entry.x, entry.y - 20, { steps: 3 });
  await frames(page);
  const preview = await page.$$eval('#ov text', (els) => els.map((e) => e.textContent));
  assert.ok(preview.some((x) => /^Foyda olish$/.test(x)), 'the drag shows the gain it would take');
  await page.mouse.up();
  const r = await record(page);
  assert.ok(r.tp > mid, `take-profit set above the entry: ${JSON.stringify(r)}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('on a closed account position and order lines spring back with the reason; alerts still move', async () => {
  const page = await open();
  await book(page);
  await page.evaluate(() => { window.__t.ACC.breached = 'Kunlik zarar limiti'; window.__t.S.ver++; });
  await frames(page);
  const before = await record(page);
  for (const [kind, id] of [['ps', 70001], ['op', 70002]]) {
    const at = await lineAt(page, kind, id);
    await drag(page, at, { x: at.x, y: at.y - 30 });
    assert.match(await page.$eval('#toast', (el) => el.textContent), /Hisob yopilgan/);
  }
  // A save interval writes what the start changed, so that the moved alert is the only change after it.
  await page.clock.runFor(2100);
  const at = await lineAt(page, 'al', 70003);
  await drag(page, at, { x: at.x, y: at.y - 30 });
  const after = await record(page);
  assert.deepEqual([after.sl, after.tp, after.price], [before.sl, before.tp, before.price]);
  assert.ok(after.al > before.al, 'the alert moved');
  await page.clock.runFor(2100);
  const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_st1')).al.find((a) => a.id === 70003));
  assert.equal(saved?.price, after.al, 'the moved alert is saved');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('labels at nearly one price stack without overlapping; their buttons act', async () => {
  const page = await open();
  const mid = await book(page);
  await page.evaluate((m) => {
    window.__t.POS.push({ id: 70004, sym: 'XAUUSD', dir: -1, lots: 0.02, entry: m + 0.5, sl: m + 30, tp: null, t: 0 });
    window.__t.S.ver++;
  }, mid);
  await frames(page);
  const boxes = await page.$$eval('#ov > rect[rx="5"]', (els) => els.map((e) => e.getBBox()).map((b) => ({ x: b.x, y: b.y, w: b.width, h: b.height })));
  assert.ok(boxes.length >= 5, `labels drawn: ${boxes.length}`);
  for (let i = 0; i < boxes.length; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const [a, b] = [boxes[i], boxes[j]];
      const overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      assert.ok(!overlap, `labels ${i} and ${j} overlap: ${JSON.stringify([a, b])}`);
    }
  }
  const close = await page.$eval('#ov [data-act="closePos"][data-id="70004"]', (el) => {
    const b = el.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await page.mouse.click(close.x, close.y);
  assert.equal(await page.evaluate(() => window.__t.POS.some((p) => p.id === 70004)), false, 'the close button closes');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the favourites bar dragged onto the level labels sends them clear of it at once', async () => {
  const page = await open();
  await book(page);
  await page.click('#favBtn');
  await frames(page);
  const label = await page.$eval('#ov > rect[rx="5"]', (el) => {
    const b = el.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  const grip = await page.$eval('#fgrip', (el) => {
    const b = el.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await drag(page, grip, label);
  await frames(page);
  const meets = await page.evaluate(() => {
    const bar = document.querySelector('#fbar').getBoundingClientRect();
    return [...document.querySelectorAll('#ov > rect[rx="5"]')].map((el) => el.getBoundingClientRect())
      .filter((r) => bar.left < r.right && r.left < bar.right && bar.top < r.bottom && r.top < bar.bottom).length;
  });
  assert.equal(meets, 0, 'no label under the bar');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the loop leaves #ov alone while the view stands still and follows a scroll and a zoom', async () => {
  const page = await open();
  await page.evaluate(() => {
    const { S, newDraw, tOfLg } = window.__t;
    newDraw('trend', [{ t: tOfLg(S.bars.length - 40), p: S.bars.at(-40).close }, { t: tOfLg(S.bars.length - 10), p: S.bars.at(-10).close }]);
    window.__writes = 0;
    window.__frames = 0;
    new MutationObserver(() => { window.__writes++; }).observe(document.querySelector('#ov'), { childList: true });
    const tick = () => { window.__frames++; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await frames(page);
  const x0 = await page.$eval('#ov line', (l) => Number(l.getAttribute('x1')));
  const v0 = await page.evaluate(() => { window.__writes = 0; window.__frames = 0; return window.__t.S.ver; });
  await page.clock.runFor(400);
  const idle = await page.evaluate(() => ({ writes: window.__writes, frames: window.__frames, ver: window.__t.S.ver }));
  assert.ok(idle.frames >= 10, `frames ran: ${idle.frames}`);
  assert.ok(idle.writes <= idle.ver - v0, `rewrites only for changes: ${JSON.stringify(idle)}`);
  await page.evaluate(() => window.__t.chart.timeScale().scrollToPosition(-20, false));
  await frames(page);
  const x1 = await page.$eval('#ov line', (l) => Number(l.getAttribute('x1')));
  assert.ok(x1 > x0 + 50, `the line follows the scroll: ${x0} → ${x1}`);
  await page.evaluate(() => window.__t.chart.timeScale().applyOptions({ barSpacing: 20 }));
  await frames(page);
  const x2 = await page.$eval('#ov line', (l) => Number(l.getAttribute('x1')));
  assert.notEqual(x2, x1, 'and the zoom');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Each change as the page makes it: records and styles changed in place, the view through the kit.
const CHANGES = [
  ['a drawing moved in time', () => { const d = window.__t.S.draw[0]; d.pts[0] = { ...d.pts[0], t: d.pts[0].t - 3600 }; }],
  ['an anchor moved in price', () => { window.__t.S.draw[1].pts[1].p += 4; }],
  ['a colour set', () => { window.__t.S.draw[0].st.c = '#2EC4C4'; }],
  ['a level turned off', () => { window.__t.S.draw[1].st.lv.find((l) => l.on).on = false; }],
  ['a width set', () => { window.__t.S.draw[4].st.w = 4; }],
  ['a text edited', () => { window.__t.S.draw[5].st.txt = 'Kirish'; }],
  ['a drawing hidden', () => { window.__t.S.draw[2].hidden = true; }],
  ['another drawing selected', () => { window.__t.S.sel = window.__t.S.draw[3].id; }],
  ['the drawings locked', () => { window.__t.S.lockDraw = true; }],
  ['the ticket volume changed', () => { document.querySelector('#lots').value = '0.70'; }],
  // With the price scale held, so that only the time axis moves.
  ['the view scrolled', () => {
    window.__t.chart.priceScale('right').applyOptions({ autoScale: false });
    window.__t.chart.timeScale().scrollToPosition(-15, false);
  }],
  ['the view zoomed', () => { window.__t.chart.timeScale().applyOptions({ barSpacing: 14 }); }],
  ['the price scale made logarithmic', () => { window.__t.chart.priceScale('right').applyOptions({ mode: 1 }); }],
  ['the language switched', () => { window.__t.setLang('en'); }],
];

// The changes after which the overlay may show the drawings it kept moved by a transform.
const MOVES = new Set(['the view scrolled']);
// Attributes that place an element: a transform may stand in for them.
const PLACING = new Set(['x', 'y', 'x1', 'y1', 'x2', 'y2', 'cx', 'cy', 'd', 'points', 'transform']);

/** Every element of the overlay in order: its tag, attributes that do not place it, text and box on the page. */
const picture = (page) => page.evaluate((placing) => [...document.querySelectorAll('#ov *')].map((el) => {
  const r = el.getBoundingClientRect();
  const attrs = [...el.attributes].filter((a) => !placing.includes(a.name)).map((a) => `${a.name}=${a.value}`);
  return { what: `${el.tagName} ${attrs.join(' ')} ${el.children.length ? '' : el.textContent}`,
    box: [r.left, r.top, r.width, r.height] };
}), [...PLACING]);

function assertSamePicture(got, want, what) {
  assert.deepEqual(got.map((e) => e.what), want.map((e) => e.what), `${what}: the same elements`);
  got.forEach((e, i) => e.box.forEach((v, j) => {
    assert.ok(Math.abs(v - want[i].box[j]) < 0.05, `${what}: ${e.what} at ${e.box} where afresh ${want[i].box}`);
  }));
}

test('a drawing kept from an earlier frame is drawn anew once it, its style, the selection or the view changed', async () => {
  const page = await open();
  await page.evaluate(() => {
    const { S, readDraws, tOfLg } = window.__t;
    const n = S.bars.length;
    const at = (back, dp) => ({ t: tOfLg(n - back), p: Math.round(S.bars.at(-20).close) + dp });
    const list = [['trend', [at(40, 0), at(20, 6)]], ['fibr', [at(36, 0), at(24, 8)]], ['fibt', [at(44, 0), at(38, 2)]],
      ['long', [at(30, 0), at(18, 6), at(18, -3)]], ['xabcd', [at(40, 0), at(34, 6), at(28, 2), at(22, 8), at(16, 3)]],
      ['text', [at(26, 4)]]];
    S.draw = readDraws(list.map(([type, pts], i) => ({ id: 300 + i, sym: S.sym, type, pts }))).draws;
    S.sel = 301;
    S.ver++;
  });
  await frames(page);
  const marks = () => page.evaluate(() => document.querySelector('#ov').innerHTML);
  const afresh = async () => {
    await drawAfresh(page);
    return marks();
  };
  for (const [what, change] of CHANGES) {
    const before = await marks();
    await page.evaluate(change);
    await page.evaluate(() => { window.__t.S.ver++; });
    await frames(page);
    const kept = await marks();
    assert.ok(kept !== before, `${what}: the overlay shows it`);
    if (!MOVES.has(what)) {
      assert.ok(kept === await afresh(), `${what}: drawn as from scratch`);
      continue;
    }
    // A scroll may move the kept markup by a transform: the picture is the same, not the text.
    const moved = await picture(page);
    await afresh();
    assertSamePicture(moved, await picture(page), what);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The same state drawn from equal copies of the records into an overlay that showed no drawing
// just before, so that no frame has kept anything: neither markup nor elements.
const drawAfresh = (page) => page.evaluate(() => {
  const { S, render } = window.__t;
  S.draw = S.draw.map((d) => structuredClone(d));
  const hidden = S.hideDraw;
  S.hideDraw = true;
  render();
  S.hideDraw = hidden;
  render();
});

test('a drawing moved far out and back takes its values as a fresh frame draws them, the numbers too long for a length\'s figures as well', async () => {
  const page = await open();
  await page.evaluate(() => {
    const { S, readDraws, tOfLg } = window.__t;
    const n = S.bars.length;
    const p = Math.round(S.bars.at(-20).close);
    window.__at = (back) => ({ t: tOfLg(n - back), p: p + 5 });
    // A range from inside the plot; its pill and label stand at the middle of the two anchors.
    S.draw = readDraws([{ id: 600, sym: S.sym, type: 'range', pts: [{ t: tOfLg(n - 30), p }, window.__at(12)] }]).draws;
    S.sel = null;
    S.ver++;
  });
  await frames(page);
  const marks = () => page.evaluate(() => document.querySelector('#ov').innerHTML);
  const label = () => page.$eval('#ov [data-sel="600"]', (hit) => {
    const text = hit.parentNode.querySelector('text');
    const same = text === window.__label;
    window.__label = text;
    return { x: text.getAttribute('x'), same };
  });
  const moveTo = async (back) => {
    await page.evaluate((b) => {
      window.__t.S.draw[0].pts[1] = window.__at(b);
      window.__t.S.ver++;
    }, back);
    await frames(page);
  };
  // In the plot, then so far back that the label's x has more figures than a length keeps, then back:
  // the overlay keeps its nodes all along, and shows at each step what a fresh frame draws there.
  const BACK = [12, 9, 60000, 61000, 10, 14];
  const kept = [];
  const seen = [];
  for (const back of BACK) {
    await moveTo(back);
    kept.push(await marks());
    seen.push(await label());
  }
  assert.deepEqual(seen.slice(1).map((l) => l.same), BACK.slice(1).map(() => true), 'the same label node throughout');
  for (const [i, back] of BACK.entries()) {
    await moveTo(back);
    await drawAfresh(page);
    assert.equal(kept[i], await marks(), `anchor ${back} bars back: as drawn afresh`);
  }
  seen.splice(0, seen.length, ...seen.map((l) => l.x));
  const figures = (v) => v.replace(/[-.]/g, '').length;
  assert.ok(figures(seen[2]) > 6 && figures(seen[3]) > 6 && figures(seen[4]) <= 6, `label x: ${seen}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Drawings of the chart's instrument placed by bars back and points off a recent close, ids one
// after another from `first`, with `sel` selected and the price scale held: their ids.
const placeDraws = (page, first, list, sel = null) => page.evaluate(([from, specs, selected]) => {
  const { S, readDraws, tOfLg } = window.__t;
  const n = S.bars.length;
  const at = ([back, dp]) => ({ t: tOfLg(n - back), p: Math.round(S.bars.at(-20).close) + dp });
  S.draw = readDraws(specs.map(([type, pts], i) => ({ id: from + i, sym: S.sym, type, pts: pts.map(at) }))).draws;
  S.sel = selected;
  S.ver++;
  window.__t.chart.priceScale('right').applyOptions({ autoScale: false });
  return S.draw.map((d) => d.id);
}, [first, list, sel]);

test('drawings scrolled out of the plot are left out, and come back where a fresh frame draws them, with the changes made meanwhile', async () => {
  const page = await open();
  const ids = await placeDraws(page, 400, [['rect', [[40, 0], [30, 6]]], ['text', [[26, 4]]],
    ['xabcd', [[40, 0], [34, 6], [28, 2], [22, 8], [16, 3]]], ['long', [[30, 0], [18, 6], [18, -3]]],
    ['fibci', [[30, 0], [26, 3]]], ['hline', [[20, 2]]], ['trend', [[36, 0], [24, 0]]]], 403);
  await page.evaluate(() => {
    const { S } = window.__t;
    // Level, extended to the left: it crosses the plot wherever the view goes back in time.
    S.draw.at(-1).st.lx = true;
    S.ver++;
    window.__view = window.__t.chart.timeScale().getVisibleLogicalRange();
  });
  await frames(page);
  const drawnIds = () => page.evaluate((list) => list.filter((id) => document.querySelector(`#ov [data-sel="${id}"]`)), ids);
  assert.deepEqual(await drawnIds(), ids, 'all drawn at first');
  await page.evaluate(() => window.__t.chart.timeScale().scrollToPosition(-400, false));
  await frames(page);
  // The horizontal line and the trend line extended to the left still cross the plot; the rest lie far right.
  assert.deepEqual(await drawnIds(), [405, 406]);
  await page.evaluate(() => {
    const { S } = window.__t;
    S.draw[0].st.c = '#2EC4C4';
    S.draw[1].st.txt = 'Kirish\nChiqish';
    S.draw[2].pts[4].p += 3;
    S.sel = 400;
    S.ver++;
  });
  await frames(page);
  await page.evaluate(() => window.__t.chart.timeScale().setVisibleLogicalRange(window.__view));
  await frames(page);
  assert.deepEqual(await drawnIds(), ids, 'all back');
  const back = await picture(page);
  await drawAfresh(page);
  assertSamePicture(back, await picture(page), 'scrolled back');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('drawings scrolled step by step off the plot from where they were drawn are left out at the step a fresh frame leaves them out', async () => {
  const page = await open();
  const ids = await placeDraws(page, 700, [['rect', [[40, 0], [34, 6]]], ['fibr', [[30, 0], [24, 8]]],
    ['gfan', [[22, 0], [16, 4]]], ['text', [[12, 4]]], ['tri', [[50, 0], [46, 5], [42, 1]]]]);
  await frames(page);
  const drawnIds = () => page.evaluate((list) => list.filter((id) => document.querySelector(`#ov [data-sel="${id}"]`)), ids);
  assert.deepEqual(await drawnIds(), ids, 'all drawn at first');
  // Back in time step by step: the drawings move right, out past the plot and its room for labels.
  const seen = [];
  for (const by of [-8, -20, -35, -55, -80, -120, -200]) {
    await page.evaluate((b) => window.__t.chart.timeScale().scrollToPosition(b, false), by);
    await frames(page);
    const kept = await drawnIds();
    await drawAfresh(page);
    assert.deepEqual(kept, await drawnIds(), `scrolled to ${by}: the drawings a fresh frame draws`);
    seen.push(kept.length);
  }
  assert.ok(seen.some((k) => k > 0 && k < ids.length) && seen.at(-1) < ids.length, `some left out on the way: ${seen}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('long and short boxes and time zones scrolled bar by bar keep their markup while no edge of the plot shapes it, show what a fresh frame draws at every step, and can still be grabbed', async () => {
  const page = await open();
  await placeDraws(page, 500, [['long', [[40, 0], [30, 6], [30, -3]]], ['short', [[28, 0], [20, -5], [20, 3]]],
    ['fibt', [[60, 0], [57, 2]]]], 500);
  await frames(page);
  // The long box's target pill text: its own x, and where it stands on the page.
  const pillText = () => page.$eval('#ov [data-sel="500"]', (hit) => {
    const text = hit.parentNode.querySelector('text');
    return { x: text.getAttribute('x'), left: text.getBoundingClientRect().left };
  });
  // Back in time by a bar at each step, the view's drawings moving right; the last steps take the
  // long box past the plot's right edge, where its pills are held inside the plot.
  const STEPS = [-1, -2, -3, -30, -31, -32];
  const kept = [];
  for (const by of STEPS) {
    const was = await pillText();
    await page.evaluate((b) => window.__t.chart.timeScale().scrollToPosition(b, false), by);
    await frames(page);
    const now = await pillText();
    kept.push(now.x === was.x && now.left > was.left);
    const moved = await picture(page);
    await drawAfresh(page);
    assertSamePicture(moved, await picture(page), `scrolled to ${by}`);
  }
  assert.deepEqual(kept, [true, true, true, false, false, false], 'the pill keeps its markup while it stands clear of the edges');
  // Back into the plot: the kept box is grabbed and moved whole.
  await page.evaluate(() => window.__t.chart.timeScale().scrollToPosition(-2, false));
  await frames(page);
  const from = await page.$eval('#ov [data-sel="501"]', (hit) => {
    const b = hit.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2, t: window.__t.S.draw[1].pts[0].t };
  });
  await drag(page, from, { x: from.x + 60, y: from.y });
  await frames(page);
  const after = await page.evaluate(() => ({ sel: window.__t.S.sel, t: window.__t.S.draw[1].pts[0].t }));
  assert.equal(after.sel, 501, 'the short box is selected');
  assert.ok(after.t > from.t, `and moved later in time: ${from.t} → ${after.t}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a list with a bad drawing loads the rest; markup in a text runs nothing and shows as text', async () => {
  const page = await open();
  const out = await page.evaluate(() => {
    const { S, readDraws, render, tOfLg } = window.__t;
    const t = tOfLg(S.bars.length - 20);
    const p = S.bars.at(-20).close;
    const list = [
      { id: 1, sym: 'XAUUSD', type: 'text', pts: [{ t, p }],
        st: { txt: '<img src=x onerror="window.__ran=1">\n</text><script>window.__ran=2</script>' } },
      { id: 2, sym: 'XAUUSD', type: 'emoji', pts: [{ t, p }], st: { emo: '<svg onload="window.__ran=3">' } },
      { id: 3, sym: 'XAUUSD', type: 'rect', pts: [{ t, p }, { t: t + 3600, p: p + 5 }], st: { c: '#fff" onmouseover="x' } },
      { id: 4, sym: 'XAUUSD', type: 'hline', pts: [{ t, p: p + 2 }] },
    ];
    const read = readDraws(list);
    S.draw = read.draws;
    render();
    return { ids: read.draws.map((d) => d.id), bad: read.bad, emo: read.draws[1].st.emo };
  });
  assert.deepEqual(out, { ids: [1, 2, 4], bad: [[2, 'st.c']], emo: '🚀' });
  await frames(page);
  const dom = await page.evaluate(() => ({ ran: window.__ran, img: document.querySelectorAll('#ov img, #ov script').length,
    texts: [...document.querySelectorAll('#ov text')].map((e) => e.textContent) }));
  assert.equal(dom.ran, undefined);
  assert.equal(dom.img, 0);
  assert.ok(dom.texts.includes('<img src=x onerror="window.__ran=1">'), dom.texts.join(' | '));
  assert.ok(dom.texts.includes('</text><script>window.__ran=2</script>'));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a text and an emoji are drawn at the size chosen for them', async () => {
  const page = await open();
  await page.evaluate(() => {
    const { S, readDraws, render, tOfLg } = window.__t;
    const at = (back) => ({ t: tOfLg(S.bars.length - back), p: S.bars.at(-20).close });
    S.draw = readDraws([
      { id: 1, sym: 'XAUUSD', type: 'text', pts: [at(40)], st: { txt: 'Kichik', fs: 12 } },
      { id: 2, sym: 'XAUUSD', type: 'text', pts: [at(30)], st: { txt: 'Katta', fs: 36 } },
      { id: 3, sym: 'XAUUSD', type: 'emoji', pts: [at(20)], st: { emo: '🚀', fs: 16 } },
      { id: 4, sym: 'XAUUSD', type: 'emoji', pts: [at(10)], st: { emo: '🚀', fs: 48 } },
    ]).draws;
    render();
  });
  await frames(page);
  const heights = await page.evaluate(() => ['Kichik', 'Katta', '🚀'].flatMap((word) => [...document.querySelectorAll('#ov text')]
    .filter((e) => e.textContent === word).map((e) => e.getBoundingClientRect().height)));
  assert.equal(heights.length, 4, heights.join(' '));
  const [small, large, emojiSmall, emojiLarge] = heights;
  assert.ok(Math.abs(large / small - 3) < 0.4, `text heights ${small} and ${large}`);
  assert.ok(Math.abs(emojiLarge / emojiSmall - 3) < 0.4, `emoji heights ${emojiSmall} and ${emojiLarge}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a failing frame is written to the journal once and the loop draws again once it is gone', async () => {
  const page = await open();
  const logged = await page.evaluate(() => {
    const { S } = window.__t;
    S.draw.push({ id: 99, sym: 'XAUUSD', type: 'trend', get pts() { throw new Error('broken drawing'); }, st: {} });
    S.ver++;
    return window.__t.LOG.length;
  });
  for (let i = 0; i < 3; i++) {
    await page.evaluate(() => { window.__t.S.ver++; });
    await frames(page);
  }
  const lines = await page.evaluate((n) => window.__t.LOG.slice(0, window.__t.LOG.length - n).map((l) => l.m), logged);
  assert.equal(lines.filter((m) => m.includes('broken drawing')).length, 1, lines.join(' | '));
  await page.evaluate(() => {
    const { S, newDraw } = window.__t;
    S.draw.pop();
    newDraw('hline', [{ t: S.bars.at(-5).time, p: S.bars.at(-5).close }]);
  });
  await frames(page);
  assert.equal(await count(page, '[data-sel]'), 1, 'the overlay draws again');
  await page.context().close();
});

test('the strip: a flyout picks a tool and stars it; the emoji grid sets the next emoji', async () => {
  const page = await open({});
  await page.click('#tools [data-flyout="shapes"]');
  await page.click('#menu [data-pickt="ell"]');
  const st = await page.evaluate(() => ({ tool: window.__t.S.tool, last: window.__t.S.last.shapes,
    strip: document.querySelector('#tools [data-tool="ell"]')?.getAttribute('aria-pressed'),
    hint: document.querySelector('#hint').textContent }));
  assert.deepEqual(st, { tool: 'ell', last: 'ell', strip: 'true', hint: 'Ikkita nuqtani bosing' });
  await page.evaluate(() => window.__t.setLang('en'));
  assert.equal(await page.$eval('#hint', (el) => el.textContent), 'Click two points', 'the hint follows the language');
  await page.evaluate(() => window.__t.setLang('uz'));
  await page.click('#tools [data-flyout="shapes"]');
  await page.click('#menu [data-tstar="ell"]');
  assert.ok(await page.evaluate(() => window.__t.S.favT.includes('ell')));
  assert.equal(await page.$$eval('#menu [data-tstar="ell"].on', (els) => els.length), 1, 'the flyout shows the star at once');
  assert.equal(await page.$$eval('#fbar [data-tool="ell"]', (els) => els.length), 1, 'and the bar the tool');
  await page.keyboard.press('Escape');
  await page.click('#tools [data-flyout="icons"]');
  await page.click('#menu [data-emo="🔥"]');
  const at = await chartAt(page, ...(await page.evaluate(() => [window.__t.S.bars.at(-30).time, window.__t.S.bars.at(-30).close])));
  await page.mouse.click(at.x, at.y);
  const d = await page.evaluate(() => window.__t.S.draw.at(-1));
  assert.deepEqual([d.type, d.st.emo], ['emoji', '🔥']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the favourites bar: empty text, a drag beyond the chart shown 4 px inside, clear of the legend, and stored as dragged', async () => {
  const page = await open();
  await page.evaluate(() => { window.__t.S.favT = []; });
  await page.click('#favBtn');
  await page.click('#favBtn');
  assert.match(await page.$eval('#fbar', (el) => el.textContent), /Asboblar menyusida ☆ bosib qo.shing/);
  const grip = await page.$eval('#fgrip', (el) => {
    const b = el.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await drag(page, grip, { x: grip.x - 3000, y: grip.y - 3000 });
  const at = await page.evaluate(() => {
    const bar = document.querySelector('#fbar');
    const lines = ['#lg1', '#qt', '#lgO'].map((sel) => document.querySelector(sel).getBoundingClientRect());
    const b = bar.getBoundingClientRect();
    const meets = lines.some((r) => b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom);
    return { left: bar.offsetLeft, top: bar.offsetTop, meets, stored: JSON.parse(localStorage.getItem('qzt_fbar')) };
  });
  // Into the top left corner: 4 px inside the left edge, under the legend's lines rather than over them.
  assert.equal(at.left, 4);
  assert.ok(at.top >= 4 && !at.meets, `the bar at ${at.left}, ${at.top} meets the legend`);
  assert.ok(at.stored.x < -1000 && at.stored.y < -1000, `the stored place keeps the dragged value: ${JSON.stringify(at.stored)}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The favourites bar's box and whether it meets one of the legend's lines (its indicator rows included).
const fbarMeets = () => {
  const b = document.querySelector('#fbar').getBoundingClientRect();
  const lines = [...document.querySelectorAll('#lg1, #qt, #lgO, #ilg .irow')].map((el) => el.getBoundingClientRect());
  return lines.some((r) => r.width && b.left < r.right && r.left < b.right && b.top < r.bottom && r.top < b.bottom);
};

test('the favourites bar beside the legend moves clear of its lines as a line grows wider or a row is added', async () => {
  const page = await open();
  // The instrument with the shortest name first, so a switch to the longest widens the name's line.
  const [shortest, longest] = await page.evaluate(() => {
    const { SY } = window.__t;
    const byLength = Object.keys(SY).sort((a, b) => SY[a].d.length - SY[b].d.length);
    window.__t.setSym(byLength[0]);
    return [byLength[0], byLength.at(-1)];
  });
  assert.notEqual(shortest, longest);
  await frames(page);
  if (await page.$eval('#fbar', (el) => el.hidden)) await page.click('#favBtn');
  // Dragged to the top edge, just right of the name's line.
  const { grip, dx } = await page.evaluate(() => {
    const g = document.querySelector('#fgrip').getBoundingClientRect();
    const bar = document.querySelector('#fbar').getBoundingClientRect();
    const name = document.querySelector('#lg1').getBoundingClientRect();
    return { grip: { x: g.left + g.width / 2, y: g.top + g.height / 2 }, dx: name.right + 6 - bar.left };
  });
  await drag(page, grip, { x: grip.x + dx, y: grip.y - 3000 });
  await frames(page);
  assert.equal(await page.evaluate(fbarMeets), false, 'the bar stands clear of the legend once dragged');
  for (const [change, apply] of [
    ['the longest instrument name', (sym) => window.__t.setSym(sym)],
    ['an indicator row', () => window.__t.addInd('sma')],
    ['a second indicator row', () => window.__t.addInd('ema')],
  ]) {
    await page.evaluate(apply, longest);
    await frames(page);
    assert.equal(await page.evaluate(fbarMeets), false, `after ${change}`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a stored favourites list with repeated and unknown ids shows each known tool once, in its first order, and keeps the unknown ids stored', async () => {
  const favT = [...Array(20000).fill('trend'), 'nope', 'rect', 'trend', 'rect', 'ell'];
  const page = await s.openFrozen(T, { qzt_st1: state(), qzt_favT: JSON.stringify(favT) });
  const shown = () => page.$$eval('#fbar [data-tool]', (els) => els.map((el) => el.dataset.tool));
  assert.deepEqual(await shown(), ['trend', 'rect', 'ell']);
  assert.deepEqual(await page.evaluate(() => window.__t.S.favT), ['trend', 'nope', 'rect', 'ell']);
  // One star press takes the tool off the bar, as it does for a list without copies.
  await page.click('#tools [data-flyout="lines"]');
  await page.click('#menu [data-tstar="trend"]');
  assert.deepEqual(await shown(), ['rect', 'ell']);
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_favT'))), ['nope', 'rect', 'ell']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('with the magnet a press just above a candle lands on its high at the middle of the bar', async () => {
  const page = await open();
  const bar = await page.evaluate(() => {
    const { S } = window.__t;
    S.magnet = true;
    const i = S.bars.length - 30;
    return { i, ...S.bars[i], next: S.bars[i + 1].time };
  });
  const at = await chartAt(page, bar.time + (bar.next - bar.time) / 2, bar.high);
  await page.evaluate(() => window.__t.setTool('hline'));
  await page.mouse.click(at.x, at.y - 2);
  const d = await page.evaluate(() => window.__t.S.draw.at(-1));
  assert.deepEqual(d.pts[0], { t: bar.time + (bar.next - bar.time) / 2, p: bar.high });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('every tool button of the strip chooses its tool; pressed again, any but the cursor returns to the cursor', async () => {
  const page = await open({});
  const tools = await page.$$eval('#tools [data-tool]', (els) => els.map((el) => el.dataset.tool));
  assert.ok(tools.length >= 10 && tools[0] === 'cursor', tools.join());
  const state = () => page.evaluate(() => ({ tool: window.__t.S.tool,
    pressed: [...document.querySelectorAll('#tools [data-tool][aria-pressed="true"]')].map((el) => el.dataset.tool) }));
  for (const tool of tools) {
    await page.click(`#tools [data-tool="${tool}"]`);
    assert.deepEqual(await state(), { tool, pressed: [tool] }, tool);
    await page.click(`#tools [data-tool="${tool}"]`);
    assert.deepEqual(await state(), { tool: 'cursor', pressed: ['cursor'] }, `${tool} again`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('every flyout mark opens its group, whose rows choose the tool and put it on the group button, which then presses it', async () => {
  const page = await open({});
  const groups = await page.$$eval('#tools [data-flyout]', (els) => els.map((el) => el.dataset.flyout));
  assert.ok(groups.length >= 5, groups.join());
  const tool = () => page.evaluate(() => window.__t.S.tool);
  for (const g of groups.filter((x) => x !== 'icons')) {
    await page.click(`#tools [data-flyout="${g}"]`);
    const rows = await page.$$eval('#menu [data-pickt]', (els) => els.map((el) => el.dataset.pickt));
    assert.ok(rows.length > 1, `${g} lists its tools`);
    // The star stands at the row's right end, clear of the name, whatever the name's length.
    const gaps = await page.$$eval('#menu [data-pickt]', (els) => els.map((el) => {
      const row = el.getBoundingClientRect();
      return [el.dataset.pickt, Math.round(row.right - el.querySelector('[data-tstar]').getBoundingClientRect().right)];
    }));
    for (const [id, gap] of gaps) assert.ok(gap >= 0 && gap <= 12, `${g} ${id}: star ${gap} px from the row's end`);
    await page.keyboard.press('Escape');
    for (const id of rows) {
      await page.click(`#tools [data-flyout="${g}"]`);
      await page.click(`#menu [data-pickt="${id}"]`);
      const st = await page.evaluate((grp) => ({ tool: window.__t.S.tool, last: window.__t.S.last[grp], menu: document.querySelector('#menu').hidden }), g);
      assert.deepEqual(st, { tool: id, last: id, menu: true }, `${g} ${id}`);
      assert.equal(await page.getAttribute(`#tools [data-tool="${id}"]`, 'aria-pressed'), 'true', `${g} shows ${id}`);
      await page.click(`#tools [data-tool="${id}"]`);
      assert.equal(await tool(), 'cursor', `${id} pressed again`);
      await page.click(`#tools [data-tool="${id}"]`);
      assert.equal(await tool(), id, `${id} from the group button`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('each tool button of the favourites bar chooses its tool and, pressed again, the cursor', async () => {
  const page = await s.openFrozen(T, { qzt_st1: state(), qzt_favT: '["fibr","ell","path"]', qzt_fbar: '{"on":true,"x":200,"y":60}' });
  assert.equal(await page.isVisible('#fbar'), true);
  for (const tool of ['fibr', 'ell', 'path']) {
    await page.click(`#fbar [data-tool="${tool}"]`);
    assert.deepEqual(await page.evaluate(() => [window.__t.S.tool,
      document.querySelector('#fbar [aria-pressed="true"]')?.dataset.tool]), [tool, tool]);
    await page.click(`#fbar [data-tool="${tool}"]`);
    assert.equal(await page.evaluate(() => window.__t.S.tool), 'cursor', `${tool} again`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('every emoji of the grid becomes the emoji of the next drawing and chooses the emoji tool', async () => {
  const page = await open({});
  await page.click('#tools [data-flyout="icons"]');
  const all = await page.$$eval('#menu [data-emo]', (els) => els.map((el) => el.dataset.emo));
  assert.ok(all.length >= 20, all.join(' '));
  await page.keyboard.press('Escape');
  for (const emo of all) {
    await page.click('#tools [data-flyout="icons"]');
    await page.click(`#menu [data-emo="${emo}"]`);
    assert.deepEqual(await page.evaluate(() => [window.__t.S.emo, window.__t.S.tool, window.__t.S.last.icons,
      document.querySelector('#menu').hidden]), [emo, 'emoji', 'emoji', true], emo);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Each label button of a level, pressed on the chart: [action, ticket or alert id, what to read
// after, what it must read]. The modify buttons open the dialog on that ticket; the stop-loss cannot
// be removed and says why; the others change the ticket or alert they sit on.
const LABEL_BUTTONS = [
  ['modPos', 70001, () => [document.querySelector('#modM').hidden, document.querySelector('#modM').textContent.includes('70001')], [false, true]],
  ['modOrd', 70002, () => [document.querySelector('#modM').hidden, document.querySelector('#modM').textContent.includes('70002')], [false, true]],
  ['rmSL', 70001, () => [window.__t.POS.find((p) => p.id === 70001).sl !== null,
    document.querySelector('#toast').textContent.includes('(SL)')], [true, true]],
  ['rmTP', 70001, () => window.__t.POS.find((p) => p.id === 70001).tp, null],
  ['delOrd', 70002, () => window.__t.ORD.some((o) => o.id === 70002), false],
  ['delAl', 70003, () => window.__t.ALERTS.some((a) => a.id === 70003), false],
];

test('every label button of a level acts on its own ticket or alert', async () => {
  for (const [act, id, read, want] of LABEL_BUTTONS) {
    const page = await open();
    await book(page);
    await frames(page);
    await page.click(`#ov [data-act="${act}"][data-id="${id}"]`);
    await frames(page);
    assert.deepEqual(await page.evaluate(read), want, act);
    assert.deepEqual(page.errors, [], act);
    await page.context().close();
  }
});
