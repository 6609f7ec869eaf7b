// The overlay over market ticks and switches of instrument: the tags of the levels and the countdown
// keep their elements and take the new figures, a tick writes nothing but what moved, and the
// labels of another instrument take over the elements of the same kind, each time as a fresh
// drawing of the overlay would show it.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { frames } from './lib/draw.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const N = T / 1000;
let s;
before(async () => { s = await session(); });
after(() => s.close());

// Each text of the overlay's label pills with the room its part gives it: from the text's
// start to the part's end (the next separator or the pill's right edge), and the text's own length.
const pillParts = (page) => page.evaluate(() => [...document.querySelectorAll('#ov > text')].flatMap((text) => {
  // The pill's own frame is the first rectangle before the text that is no button; an axis tag's
  // rectangle has no rounded corners, and its text is no part of a pill.
  let pill = text.previousElementSibling;
  while (pill && !(pill.localName === 'rect' && !pill.classList.contains('ia'))) pill = pill.previousElementSibling;
  if (pill?.getAttribute('rx') !== '5') return [];
  const next = text.nextElementSibling;
  const end = next?.localName === 'line' ? Number(next.getAttribute('x1'))
    : Number(pill.getAttribute('x')) + Number(pill.getAttribute('width'));
  return [{ text: text.textContent, room: end - Number(text.getAttribute('x')), length: text.getComputedTextLength() }];
}));

// A buy on gold with its stop-loss, so the column holds level tags beside the countdown.
const state = (mid) => JSON.stringify({ v: 1, bal: 15000, ds: 15000, ord: [], hist: [], al: [],
  pos: [{ id: 70001, sym: 'XAUUSD', dir: 1, lots: 0.01, entry: mid, sl: mid - 15, tp: mid + 15, t: N - 600 }] });

// The column: the elements straight under #ov after the plot, each with its text.
const column = (page) => page.evaluate(() => {
  const ov = document.getElementById('ov');
  const plot = ov.querySelector(':scope > g[clip-path]');
  const els = [];
  for (let n = plot.nextElementSibling; n; n = n.nextElementSibling) els.push(n);
  return { texts: els.map((e) => e.textContent), kept: els.map((e) => e.__mark === 1), count: els.length,
    html: els.map((e) => e.outerHTML).join('') };
});

test('a level line outside the pane is left out, and drawn once the pane shows its price again', async () => {
  const page = await s.openFrozen(T, { qzt_st1: state(4000) });
  await frames(page);
  const stopLines = async (sl) => {
    await page.evaluate((price) => {
      window.__t.POS[0].sl = price;
      window.__t.S.ver++;
    }, sl);
    await frames(page);
    return page.$$eval('#ov [data-drag="ps"]', (els) => els.length);
  };
  const bid = await page.evaluate(() => window.__t.bid('XAUUSD'));
  for (const [sl, lines] of [[bid - 15, 1], [bid / 2, 0], [bid - 10, 1]]) assert.equal(await stopLines(sl), lines, `stop at ${sl}`);
  assert.deepEqual(page.errors, []);
});

test('a label pill fits its moving figures on every tick: each part as wide as its text and its padding', async () => {
  const page = await s.openFrozen(T, { qzt_st1: state(4000) });
  // Widths measured before the faces load are measured again once they have.
  await page.evaluate(() => document.fonts.ready);
  // Moves that give the result digits of every width in a proportional face.
  for (const move of [0, 1.11, 7.77, -3.04, 11.1]) {
    await page.evaluate((move) => {
      const { SY } = window.__t;
      SY.XAUUSD.prev = SY.XAUUSD.p;
      SY.XAUUSD.p = 4000 + move;
    }, move);
    await page.clock.runFor(1000);
    await frames(page);
    const parts = await pillParts(page);
    assert.ok(parts.some((p) => /\$/.test(p.text)), `a result among ${JSON.stringify(parts)}`);
    // The text starts 7 px into its part, and the part keeps as much after it.
    for (const p of parts) assert.ok(Math.abs(p.room - p.length - 7) < 0.5, `${move}: ${JSON.stringify(p)}`);
  }
  assert.deepEqual(page.errors, []);
});

test('a tick moves the axis tags in place: the same elements, the new figures, what a whole drawing shows', async () => {
  const page = await s.openFrozen(T, { qzt_st1: state(4000) });
  await frames(page);
  const first = await column(page);
  assert.ok(first.count >= 4, `${first.count} elements in the column`);
  await page.evaluate(() => {
    const ov = document.getElementById('ov');
    for (let n = ov.querySelector(':scope > g[clip-path]').nextElementSibling; n; n = n.nextElementSibling) n.__mark = 1;
    const { SY } = window.__t;
    SY.XAUUSD.prev = SY.XAUUSD.p;
    SY.XAUUSD.p += 2;
  });
  await page.clock.runFor(1000);
  await frames(page);
  const next = await column(page);
  assert.notDeepEqual(next.texts, first.texts, 'the countdown and the figures moved');
  assert.deepEqual(next.kept, first.kept.map(() => true), 'every element of the column is the one drawn before');
  // Drawn anew from the same state, the column reads the same.
  await page.evaluate(() => {
    document.getElementById('ov').innerHTML = '';
    window.__t.S.ver++;
  });
  await frames(page);
  assert.equal((await column(page)).html, next.html);
  assert.deepEqual(page.errors, []);
});

// Gold and euro positions with both stops, a gold alert, and a gold order with its stop below the view.
const books = JSON.stringify({ v: 1, bal: 15000, ds: 15000, hist: [],
  pos: [{ id: 70001, sym: 'XAUUSD', dir: 1, lots: 0.01, entry: 4005, sl: 3998, tp: 4018, t: N - 600 },
    { id: 70002, sym: 'EURUSD', dir: -1, lots: 0.1, entry: 1.165, sl: 1.168, tp: 1.162, t: N - 600 }],
  ord: [{ id: 70003, sym: 'XAUUSD', type: 'buy_limit', lots: 0.02, price: 3960, limit: null, sl: 3950, tp: null,
    exp: { k: 'gtc' }, t: N - 600, stage: null }],
  al: [{ id: 70004, sym: 'XAUUSD', price: 4030, above: true, hit: false }] });

// Every element under #ov marked as drawn before.
const markOverlay = (page) => page.evaluate(() => {
  for (const n of document.querySelectorAll('#ov *')) n.__mark = 1;
});

// From now on each write under #ov seen with the value it replaced.
const watchOverlay = (page) => page.evaluate(() => {
  const ov = document.getElementById('ov');
  window.__seen = [];
  window.__watch = new MutationObserver((list) => window.__seen.push(...list));
  window.__watch.observe(ov, { subtree: true, childList: true, attributes: true, characterData: true,
    attributeOldValue: true, characterDataOldValue: true });
});

// The writes seen: added and removed nodes, and each written node's value before the first write and now.
const writesSeen = (page) => page.evaluate(() => {
  const seen = [...window.__seen, ...window.__watch.takeRecords()];
  window.__watch.disconnect();
  const first = new Map();
  for (const m of seen) {
    const key = m.type === 'attributes' ? `${m.attributeName}` : 'text';
    const at = first.get(m.target) ?? new Map();
    if (!at.has(key)) at.set(key, m.oldValue);
    first.set(m.target, at);
  }
  const values = [];
  for (const [node, at] of first) {
    for (const [key, was] of at) {
      const now = key === 'text' ? node.data : node.getAttribute(key);
      const el = node.nodeType === 1 ? node : node.parentNode;
      values.push({ key, was, now, tag: el.tagName, line: el.closest?.('line') !== null });
    }
  }
  return { nodes: seen.filter((m) => m.type === 'childList').length, values };
});

test('a tick inside the last bar writes only the figures that moved: no line of a level or a drawing, no node added or removed', async () => {
  const page = await s.openFrozen(T, { qzt_st1: books });
  // Drawings that reach the plot's edges, and one that does not.
  await page.evaluate(() => {
    const { S, readDraws, tOfLg } = window.__t;
    const n = S.bars.length;
    const at = (back, dp) => ({ t: tOfLg(n - back), p: Math.round(S.bars.at(-20).close) + dp });
    const list = [['hline', [at(30, 2)]], ['hray', [at(24, -2)]], ['long', [at(30, 0), at(18, 6), at(18, -3)]],
      ['trend', [at(40, 0), at(20, 6)]]];
    S.draw = readDraws(list.map(([type, pts], i) => ({ id: 300 + i, sym: S.sym, type, pts }))).draws;
    S.ver++;
  });
  await frames(page);
  assert.equal(await page.$$eval('#ov [data-sel]', (els) => new Set(els.map((el) => el.dataset.sel)).size), 4);
  await watchOverlay(page);
  // The live price moves inside the last bar's range, so the price scale stands still.
  await page.evaluate(() => {
    const { S, SY } = window.__t;
    const last = S.bars[S.bars.length - 1];
    SY.XAUUSD.prev = SY.XAUUSD.p;
    SY.XAUUSD.p = last.low + (last.high - last.low) * (SY.XAUUSD.p > (last.low + last.high) / 2 ? 0.3 : 0.7);
  });
  await page.clock.runFor(1000);
  await frames(page);
  const { nodes, values } = await writesSeen(page);
  assert.equal(nodes, 0, 'nodes added or removed');
  assert.ok(values.length > 0, 'the figures of the tick are written');
  assert.deepEqual(values.filter((v) => v.was === v.now), [], 'values written again as they stood');
  assert.deepEqual(values.filter((v) => v.line), [], 'lines written');
  assert.deepEqual(page.errors, []);
});

test('a switch of instrument and back: the labels take over the elements of their kind, and read as a fresh drawing', async () => {
  const page = await s.openFrozen(T, { qzt_st1: books });
  await frames(page);
  const labels = () => page.evaluate(() => {
    const pills = [...document.querySelectorAll('#ov > rect[rx="5"]')];
    return { count: pills.length, kept: pills.filter((el) => el.__mark === 1).length, sym: window.__t.S.sym };
  });
  const drawnAnew = () => page.evaluate(() => {
    const ov = document.getElementById('ov');
    const html = ov.innerHTML;
    ov.innerHTML = '';
    window.__t.S.ver++;
    return html;
  });
  let before = await labels();
  // Gold shows an alert, a position and its two stops; the euro a position and its two stops.
  for (const [sym, count] of [['EURUSD', 3], ['XAUUSD', 4]]) {
    await markOverlay(page);
    await page.evaluate((k) => window.__t.setSym(k), sym);
    await frames(page);
    const now = await labels();
    assert.deepEqual([now.sym, now.count], [sym, count]);
    assert.equal(now.kept, Math.min(before.count, now.count), `${sym}: labels on the elements drawn before`);
    const html = await drawnAnew();
    await frames(page);
    assert.equal(await page.evaluate(() => document.getElementById('ov').innerHTML), html, `${sym}: as drawn anew`);
    before = now;
  }
  assert.deepEqual(page.errors, []);
});

test('records changed in place draw their levels and labels as a fresh page draws the same records', async () => {
  const changed = JSON.parse(books);
  // The gold position grows, moves its stop-loss and loses its take-profit; the order grows; the alert moves.
  Object.assign(changed.pos[0], { lots: 0.05, sl: 3995, tp: null });
  changed.ord[0].lots = 0.07;
  changed.al[0].price = 4024;
  // The levels and their labels and tags drawn at one gold price, the same on both pages; the bar
  // countdown, at the last bar's close, left out.
  const levelsAt = async (page) => {
    await page.evaluate(() => {
      const { S, SY } = window.__t;
      SY.XAUUSD.p = 4012.5;
      SY.XAUUSD.prev = 4012.5;
      S.ver++;
    });
    await frames(page);
    return page.evaluate(() => {
      const plot = document.querySelector('#ov > g[clip-path]');
      const column = [];
      for (let n = plot.nextElementSibling; n; n = n.nextElementSibling) {
        if (!n.matches('[fill-opacity="0.85"], [font-size="10.5"]')) column.push(n.outerHTML);
      }
      return [plot.lastElementChild.innerHTML, ...column].join('\n');
    });
  };
  const page = await s.openFrozen(T, { qzt_st1: books });
  const before = await levelsAt(page);
  await page.evaluate((next) => {
    const { POS, ORD, ALERTS } = window.__t;
    Object.assign(POS[0], next.pos[0]);
    Object.assign(ORD[0], next.ord[0]);
    Object.assign(ALERTS[0], next.al[0]);
  }, changed);
  const after = await levelsAt(page);
  const fresh = await s.openFrozen(T, { qzt_st1: JSON.stringify(changed) });
  assert.notEqual(after, before);
  assert.equal(after, await levelsAt(fresh));
  assert.deepEqual([...page.errors, ...fresh.errors], []);
});
