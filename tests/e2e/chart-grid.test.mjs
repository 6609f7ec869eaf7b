// The chart grid in real Chromium: the five layouts, closing and moving charts, minimise and
// maximise, the three synchronisations, the small charts' indicators and stored cells.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const T = Date.UTC(2025, 0, 7, 15);

const open = (storage = {}) => s.openSettled(T, { qzt_inds: '[]', qzt_clean1: 'true', ...storage });
const frames = settle;

async function layout(page, id) {
  await page.click('#mlBtn');
  await page.click(`#menu [data-ml="${id}"]`);
  await frames(page);
}

const cells = (page) => page.evaluate(() => window.__t.ML.cells.map((c) => `${c.sym},${c.tf}`));
const rect = (page, sel) => page.locator(sel).boundingBox();
const shown = (page) => page.evaluate(() => ['#cw', '#mc1', '#mc2', '#mc3'].filter((sel) => {
  const el = document.querySelector(sel);
  return !el.hidden && getComputedStyle(el).display !== 'none';
}));

test('a first start shows the main chart alone; each layout shows its charts in its arrangement', async () => {
  const page = await open();
  assert.equal(await page.getAttribute('#mgrid', 'class'), 'mgrid l1');
  assert.deepEqual(await shown(page), ['#cw']);
  assert.equal(await page.isHidden('#cw .wmain'), true);
  const arrangements = [
    ['l2h', ['#cw', '#mc1'], async () => {
      const [a, b] = [await rect(page, '#cw'), await rect(page, '#mc1')];
      assert.ok(b.x > a.x + a.width - 2 && Math.abs(a.y - b.y) < 2, 'side by side');
    }],
    ['l2v', ['#cw', '#mc1'], async () => {
      const [a, b] = [await rect(page, '#cw'), await rect(page, '#mc1')];
      assert.ok(b.y > a.y + a.height - 2 && Math.abs(a.x - b.x) < 2, 'one over the other');
    }],
    ['l3', ['#cw', '#mc1', '#mc2'], async () => {
      const [a, b, c] = [await rect(page, '#cw'), await rect(page, '#mc1'), await rect(page, '#mc2')];
      assert.ok(Math.abs(a.height - (c.y + c.height - b.y)) < 2, 'the main chart over both rows');
      assert.ok(a.width > b.width * 1.2, 'the main column is wider');
    }],
    ['l4', ['#cw', '#mc1', '#mc2', '#mc3'], async () => {
      const r = await Promise.all(['#cw', '#mc1', '#mc2', '#mc3'].map((sel) => rect(page, sel)));
      assert.ok(Math.abs(r[0].y - r[1].y) < 2 && Math.abs(r[2].y - r[3].y) < 2 && r[2].y > r[0].y + 10, 'two rows of two');
    }],
    ['l1', ['#cw'], async () => {}],
  ];
  for (const [id, want, check] of arrangements) {
    await layout(page, id);
    assert.equal(await page.getAttribute('#mgrid', 'class'), `mgrid ${id}`);
    assert.deepEqual(await shown(page), want, id);
    await check();
    assert.equal(await page.evaluate(() => localStorage.getItem('qzt_mlMode')), JSON.stringify(id));
    assert.equal(await page.getAttribute(`#menu [data-ml="${id}"]`, 'aria-current'), 'true');
  }
  const built = await page.evaluate(() => window.__t.MINI.map((m) => m && [m.sym, m.tf, m.bars.length > 100]));
  assert.deepEqual(built, [['EURUSD', '1h', true], ['US30', '1h', true], ['NAS100', '1h', true]]);
  assert.deepEqual(page.errors, []);
});

test('a small chart shows its legend, price and day change; its header switches its instrument', async () => {
  const page = await open({ qzt_mlMode: '"l2h"' });
  const legend = await page.textContent('#mlg0');
  const last = await page.evaluate(() => window.__t.MINI[0].bars.at(-1));
  assert.ok(legend.startsWith(`O ${last.open.toFixed(5)} H ${last.high.toFixed(5)}`), legend);
  assert.match(await page.textContent('#mp0'), /^1\.\d{5} [+−]\d+\.\d\d%$/);
  await page.selectOption('[data-msym="0"]', 'GBPUSD');
  await page.selectOption('[data-mtf="0"]', '15m');
  assert.deepEqual((await cells(page))[0], 'GBPUSD,15m');
  assert.deepEqual(await page.evaluate(() => [window.__t.MINI[0].sym, window.__t.MINI[0].tf]), ['GBPUSD', '15m']);
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('qzt_mlCells')))[0].sym, 'GBPUSD');
});

test("a small chart's tick writes its legend's and price's new figures into the nodes they stand in", async () => {
  const page = await open({ qzt_mlMode: '"l2h"' });
  // Each figure's node, marked so that a node made anew would be seen.
  const figures = () => page.evaluate(() => {
    const nodes = [...document.querySelectorAll('#mlg0 span, #mp0 span')];
    const kept = nodes.every((n) => n.kept);
    for (const n of nodes) n.kept = true;
    const { MINI, SY, bid } = window.__t;
    const b = MINI[0].bars.at(-1);
    const want = `O ${b.open.toFixed(5)} H ${b.high.toFixed(5)} L ${b.low.toFixed(5)} C ${b.close.toFixed(5)}`;
    return { kept, count: nodes.length, legend: document.querySelector('#mlg0').textContent, want,
      price: document.querySelector('#mp0').textContent.split(' ')[0], bid: bid('EURUSD').toFixed(SY.EURUSD.dg) };
  });
  const first = await figures();
  assert.equal(first.count, 5);
  // The prices move again: each tick gives the figures new texts.
  await page.evaluate(() => { window.__freeze = false; });
  const moved = [];
  for (let i = 0; i < 3; i++) {
    await page.clock.runFor(1000);
    const now = await figures();
    assert.equal(now.kept, true, 'the same nodes');
    assert.equal(now.legend, now.want, 'the last bar');
    assert.equal(now.price, now.bid, 'the bid');
    moved.push(now.legend);
  }
  assert.ok(moved.some((legend) => legend !== first.legend), 'the ticks moved the figures');
  assert.deepEqual(page.errors, []);
});

test('closing the middle small chart of four moves the third up and keeps the closed one last', async () => {
  const page = await open({ qzt_mlMode: '"l4"' });
  await page.click('#mc2 [data-wcls="2"]');
  assert.equal(await page.getAttribute('#mgrid', 'class'), 'mgrid l3');
  assert.deepEqual(await cells(page), ['EURUSD,1h', 'NAS100,1h', 'US30,1h']);
  assert.equal(await page.inputValue('[data-msym="1"]'), 'NAS100');
  assert.equal(await page.textContent('#toast'), 'Grafik yopildi');
});

test('closing the main chart of two puts the small chart on the main chart and returns to one chart', async () => {
  const page = await open({ qzt_mlMode: '"l2h"', qzt_mlCells: JSON.stringify([{ sym: 'EURUSD', tf: '4h' }]) });
  await page.click('#cw [data-wcls="0"]');
  const got = await page.evaluate(() => [window.__t.S.sym, window.__t.S.tf, window.__t.ML.mode]);
  assert.deepEqual(got, ['EURUSD', '4h', 'l1']);
  assert.deepEqual(await shown(page), ['#cw']);
});

test('the swap button trades instrument and timeframe with the main chart', async () => {
  const page = await open({ qzt_mlMode: '"l2h"' });
  await page.click('[data-mmain="0"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.sym, window.__t.S.tf]), ['EURUSD', '1h']);
  assert.deepEqual((await cells(page))[0], 'XAUUSD,1h');
  assert.equal(await page.inputValue('[data-msym="0"]'), 'XAUUSD');
});

test('minimising every window in turn: the last is refused; chips restore', async () => {
  const page = await open({ qzt_mlMode: '"l3"' });
  await page.click('[data-wmin="1"]');
  assert.deepEqual(await shown(page), ['#cw', '#mc2']);
  assert.equal(await page.isVisible('#mnbar'), true);
  assert.equal(await page.textContent('#mnbar .mnc > span'), 'EURUSD,H1');
  await page.click('#cw [data-wmin="0"]');
  assert.deepEqual(await shown(page), ['#mc2']);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('mgrid')).gridTemplateRows.split(' ').length), 1);
  await page.click('#mc2 [data-wmin="2"]');
  assert.deepEqual(await shown(page), ['#mc2']);
  assert.equal(await page.textContent('#toast'), 'Kamida bitta grafik ochiq turishi kerak');
  assert.match(await page.getAttribute('#toast', 'class'), /bad/);
  await page.click('#mnbar [data-wres="0"]');
  await page.click('#mnbar [data-wres="1"]');
  assert.deepEqual(await shown(page), ['#cw', '#mc1', '#mc2']);
  assert.equal(await page.isHidden('#mnbar'), true);
});

test('maximise shows one window alone and a second maximise brings the others back; minimising it un-maximises', async () => {
  const page = await open({ qzt_mlMode: '"l4"' });
  await page.click('#mc1 [data-wmax="1"]');
  assert.deepEqual(await shown(page), ['#mc1']);
  assert.equal(await page.getAttribute('#mc1 [data-wmax="1"]', 'title'), "Avvalgi oʻlchamga qaytarish");
  const grid = await rect(page, '#mgrid');
  const one = await rect(page, '#mc1');
  assert.ok(one.width > grid.width - 4 && one.height > grid.height - 4, 'over the whole grid');
  await page.click('#mc1 [data-wmax="1"]');
  assert.deepEqual(await shown(page), ['#cw', '#mc1', '#mc2', '#mc3']);
  assert.equal(await page.getAttribute('#mc1 [data-wmax="1"]', 'title'), 'Yoyish');
  await page.dblclick('#mc2 .mh2 .mp');
  assert.deepEqual(await shown(page), ['#mc2']);
  await page.click('#mc2 [data-wmin="2"]');
  assert.deepEqual(await shown(page), ['#cw', '#mc1', '#mc3']);
  assert.equal(await page.evaluate(() => document.getElementById('mgrid').style.gridTemplate), '1fr 1fr / 1.4fr 1fr');
  const [a, b, c] = await Promise.all(['#cw', '#mc1', '#mc3'].map((sel) => rect(page, sel)));
  assert.ok(Math.abs(a.height - (c.y + c.height - b.y)) < 2, 'the first visible window over both rows');
});

/** Hovers a chart at a fraction of its plot width; answers that point's bar time on that chart. */
async function hover(page, sel, frac) {
  const box = await rect(page, sel);
  const x = box.x + box.width * frac;
  // A height where the chart itself is under the pointer, not a trading level line over it.
  const y = await page.evaluate(([px, top, h]) => [0.5, 0.3, 0.7, 0.2, 0.8].map((f) => top + h * f)
    .find((py) => document.elementFromPoint(px, py)?.tagName === 'CANVAS'), [x, box.y, box.height]);
  assert.ok(y !== undefined, `the chart is under the pointer somewhere at ${sel}`);
  await page.mouse.move(x, y);
  await frames(page);
  return x - box.x;
}

test('crosshair sync: the main chart moves the small charts, a small chart moves the main chart; off leaves them', async () => {
  const page = await open({ qzt_mlMode: '"l2h"' });
  const x = await hover(page, '#chart', 0.4);
  const want = await page.evaluate((px) => {
    const t = window.__t.chart.timeScale().coordinateToTime(px);
    const bars = window.__t.MINI[0].bars;
    const b = [...bars].reverse().find((x) => x.time <= t);
    return `O ${b.open.toFixed(5)}`;
  }, x);
  assert.ok((await page.textContent('#mlg0')).startsWith(want), 'the small chart shows the bar at the main chart time');

  const mx = await hover(page, '#mch0', 0.5);
  const main = await page.evaluate((px) => {
    const m = window.__t.MINI[0];
    const t = m.ch.timeScale().coordinateToTime(px);
    const b = [...window.__t.S.bars].reverse().find((x) => x.time <= t);
    return b.open.toFixed(2);
  }, mx);
  assert.ok((await page.textContent('#lgO')).startsWith(`O ${main}`), 'the main legend follows the small chart');

  await page.click('#mlBtn');
  await page.click('#menu [data-mls="syncX"]');
  await page.keyboard.press('Escape');
  const lastOpen = await page.evaluate(() => `O ${window.__t.MINI[0].bars.at(-1).open.toFixed(5)}`);
  await hover(page, '#mch0', 0.3);
  assert.ok((await page.textContent('#mlg0')).startsWith(lastOpen), 'with sync off the legend keeps the last bar');
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_mlSyncX')), 'false');
});

test("a small chart's legend keeps the bar under the synced crosshair through the ticks, and the last bar once the pointer leaves", async () => {
  const page = await open({ qzt_mlMode: '"l2h"' });
  const x = await hover(page, '#chart', 0.4);
  const opens = (px) => page.evaluate((at) => {
    const t = window.__t.chart.timeScale().coordinateToTime(at);
    const { bars } = window.__t.MINI[0];
    const b = [...bars].reverse().find((bar) => bar.time <= t);
    return [`O ${b.open.toFixed(5)}`, `O ${bars.at(-1).open.toFixed(5)}`];
  }, px);
  const [hovered, last] = await opens(x);
  assert.notEqual(hovered, last, 'the pointer is on an older bar');
  // The small charts' own tick, read before anything else runs: the main chart's later update
  // would put the hovered bar back and hide a tick that showed the last one.
  const tickedLegend = () => page.evaluate(() => {
    window.__t.miniTick();
    return document.querySelector('#mlg0').textContent;
  });
  assert.ok((await tickedLegend()).startsWith(hovered), 'the tick leaves the hovered bar in the legend');
  const tools = await rect(page, '#tools');
  await page.mouse.move(tools.x + tools.width / 2, tools.y + tools.height - 5);
  await frames(page);
  const legend = await tickedLegend();
  const [, lastNow] = await opens(x);
  assert.ok(legend.startsWith(lastNow), 'the pointer gone, the tick shows the last bar');
  assert.deepEqual(page.errors, []);
});

test('a small chart ticks while shown, stands still while hidden and catches up when shown again', async () => {
  const page = await open({ qzt_mlMode: '"l2h"', qzt_mlCells: JSON.stringify([{ sym: 'EURUSD', tf: '1m' }]) });
  const bars = () => page.evaluate(() => {
    const { MINI } = window.__t;
    const now = Math.floor(Date.now() / 1000);
    return { last: MINI[0].bars.at(-1).time, before: MINI[0].bars.at(-2).time, bucket: now - (now % 60) };
  });
  await page.clock.runFor(60_000);
  let b = await bars();
  assert.equal(b.last, b.bucket, 'shown: the live bar follows the clock');
  await layout(page, 'l1');
  await page.clock.runFor(180_000);
  const hidden = await bars();
  assert.equal(hidden.last, b.last, 'hidden: it stands still');
  await layout(page, 'l2h');
  b = await bars();
  assert.deepEqual([b.last, b.before], [b.bucket, b.bucket - 60], 'shown again: caught up, with no gap');
  await page.clock.runFor(60_000);
  assert.equal((await bars()).last, b.bucket + 60, 'and ticking again');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('timeframe sync: the shown small charts follow the main chart, hidden ones keep theirs', async () => {
  const page = await open({ qzt_mlMode: '"l4"', qzt_mlSyncTF: 'true' });
  await layout(page, 'l2h');
  await page.click('#tfs [data-tf="15m"]');
  assert.deepEqual(await cells(page), ['EURUSD,15m', 'US30,1h', 'NAS100,1h']);
  assert.equal(await page.evaluate(() => window.__t.MINI[0].tf), '15m');
  assert.equal(await page.inputValue('[data-mtf="0"]'), '15m');
});

test('time-range sync: a scroll of the main chart moves the small charts to the same range', async () => {
  const page = await open({ qzt_mlMode: '"l3"', qzt_mlSyncT: 'true' });
  await page.evaluate(() => window.__t.chart.timeScale().scrollToPosition(-120, false));
  await frames(page);
  const got = await page.evaluate(() => ({
    main: window.__t.chart.timeScale().getVisibleRange(),
    minis: window.__t.MINI.slice(0, 2).map((m) => m.ch.timeScale().getVisibleRange()),
  }));
  for (const r of got.minis) {
    assert.ok(Math.abs(r.from - got.main.from) <= 3600 && Math.abs(r.to - got.main.to) <= 3600, JSON.stringify([r, got.main]));
  }
});

test('small chart indicators: up to four overlay kinds, the fifth refused; the menu offers no pane kind', async () => {
  const page = await open({ qzt_mlMode: '"l2h"' });
  const box = await rect(page, '#mch0');
  await page.mouse.click(box.x + 100, box.y + 100, { button: 'right' });
  const rows = await page.$$eval('#menu [data-cm]', (els) => els.map((e) => e.dataset.cm));
  assert.deepEqual(rows, ['mmain', 'mtf', 'mind', 'grid', 'mvol', 'auto', 'shift', 'mmax', 'mmin', 'mcls', 'tpl', 'props']);
  await page.click('#menu [data-cm="mind"]');
  const kinds = await page.$$eval('#menu [data-cm="mindt"]', (els) => els.map((e) => e.dataset.k));
  assert.deepEqual(kinds, ['sma', 'ema', 'wma', 'bb', 'kc', 'dc', 'vwap', 'st']);
  for (const k of ['sma', 'bb', 'ema', 'vwap', 'dc']) await page.click(`#menu [data-k="${k}"]`);
  assert.equal(await page.textContent('#toast'), 'Kichik grafikda koʻpi bilan 4 ta indikator.');
  const got = await page.evaluate(() => ({ inds: window.__t.ML.cells[0].inds.map((x) => x.k),
    series: window.__t.MINI[0].isr.length, stored: JSON.parse(localStorage.getItem('qzt_mlCells'))[0].inds }));
  assert.deepEqual(got.inds, ['sma', 'bb', 'ema', 'vwap']);
  assert.equal(got.series, 6, 'one line series per output line');
  assert.deepEqual(got.stored, [{ k: 'sma' }, { k: 'bb' }, { k: 'ema' }, { k: 'vwap' }]);
  assert.equal(await page.getAttribute('#menu [data-k="sma"]', 'aria-current'), 'true');
  await page.click('#menu [data-cm="mindc"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.ML.cells[0].inds, window.__t.MINI[0].isr.length]), [[], 0]);
});

test('the small chart volume switch hides its volume at the first use', async () => {
  const page = await open({ qzt_mlMode: '"l2h"' });
  const box = await rect(page, '#mch0');
  await page.mouse.click(box.x + 100, box.y + 100, { button: 'right' });
  await page.click('#menu [data-cm="mvol"]');
  assert.equal(await page.evaluate(() => window.__t.MINI[0].vs.options().visible), false);
  assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('qzt_cprops'))).mvol, false);
});

test('stored grid settings with an unknown symbol, a bad layout or markup still start', async () => {
  const bad = [
    { qzt_mlMode: '"l4"', qzt_mlCells: JSON.stringify([{ sym: 'NOPE', tf: '1h' }, { sym: '<img src=x onerror="window.__hit=1">', tf: '9z' },
      { sym: 'AAPL', tf: '1D', inds: [{ k: 'ichi' }, { k: 'sma' }] }]) },
    { qzt_mlMode: '"l9"', qzt_mlSyncX: '"yes"', qzt_mlCells: '{not json' },
  ];
  const page = await open(bad[0]);
  assert.deepEqual(await cells(page), ['EURUSD,1h', 'US30,1h', 'AAPL,1D']);
  assert.deepEqual(await page.evaluate(() => window.__t.ML.cells[2].inds), [{ k: 'sma' }]);
  assert.equal(await page.evaluate(() => window.__hit), undefined);
  assert.deepEqual(page.errors, []);
  const other = await open(bad[1]);
  assert.deepEqual(await other.evaluate(() => [window.__t.ML.mode, window.__t.ML.syncX]), ['l1', true]);
  assert.ok(await other.evaluate(() => window.__t.S.bars.length > 0));
  assert.deepEqual(other.errors, []);
});

/** Right-clicks the body of small chart n (1 to 3) and waits for its menu. */
async function miniMenuOf(page, n) {
  const b = await rect(page, `#mc${n} .mb2`);
  await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2, { button: 'right' });
  await page.waitForSelector('#menu:not([hidden]) [data-cm="mmain"]');
}

// Each row of a small chart's menu: [row, what follows, the check].
const MINI_ROWS = [
  ['mmain', null, async (page) => assert.deepEqual(await page.evaluate(() => window.__t.S.sym), 'EURUSD')],
  ['mtf', '[data-cm="mtfp"][data-tf="15m"]', async (page) => assert.equal((await cells(page))[0], 'EURUSD,15m')],
  ['mmax', null, async (page) => assert.deepEqual(await shown(page), ['#mc1'])],
  ['mmin', null, async (page) => {
    assert.deepEqual(await shown(page), ['#cw', '#mc2']);
    assert.equal(await page.isVisible('#mnbar'), true);
  }],
  ['mcls', null, async (page) => {
    assert.deepEqual(await cells(page), ['US30,1h', 'NAS100,1h', 'EURUSD,1h'], 'the closed one goes last');
    assert.deepEqual(await shown(page), ['#cw', '#mc1']);
  }],
  ['auto', null, async (page) => assert.equal(await page.evaluate(() => window.__t.CP.auto), false)],
  ['shift', null, async (page) => assert.equal(await page.evaluate(() => window.__t.CP.shift), false)],
  ['props', null, async (page) => assert.equal(await page.isVisible('#genM'), true)],
  ['tpl', '[data-cm="tplsave"]', async (page) => assert.equal(await page.isVisible('#genM'), true)],
];

test('every row of a small chart menu acts on that chart', async () => {
  for (const [row, then, check] of MINI_ROWS) {
    const page = await open({ qzt_mlMode: '"l3"' });
    await miniMenuOf(page, 1);
    await page.click(`#menu [data-cm="${row}"][data-mi="0"]`);
    if (then) await page.click(`#menu ${then}`);
    await check(page);
    assert.deepEqual(page.errors, [], row);
    await page.context().close();
  }
});

test('the sync rows of the layout menu flip and store their switch; the main chart maximises from its own button', async () => {
  const page = await open({ qzt_mlMode: '"l3"' });
  for (const [k, key] of [['syncTF', 'qzt_mlSyncTF'], ['syncT', 'qzt_mlSyncT']]) {
    const was = await page.evaluate((x) => window.__t.ML[x], k);
    await page.click('#mlBtn');
    await page.click(`#menu [data-mls="${k}"]`);
    assert.equal(await page.evaluate((x) => window.__t.ML[x], k), !was, k);
    assert.equal(await page.evaluate((x) => localStorage.getItem(x), key), String(!was), `${k} stored`);
    assert.equal(await page.$eval(`#menu [data-mls="${k}"] .tg`, (el) => el.classList.contains('on')), !was, `${k} shown`);
    await page.keyboard.press('Escape');
  }
  await page.click('#cw [data-wmax="0"]');
  assert.deepEqual(await shown(page), ['#cw']);
  await page.click('#cw [data-wmax="0"]');
  assert.deepEqual(await shown(page), ['#cw', '#mc1', '#mc2']);
  assert.deepEqual(page.errors, []);
});
