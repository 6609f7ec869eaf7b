// Chart tabs, the instrument picker and the instrument switch in Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';
import { fillStorage, freeStorage } from './lib/workspace.mjs';

const T0 = Date.UTC(2025, 0, 8, 12);
let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const open = (opts = {}) => s.open({ clock: T0, ...opts });
const stored = (p, key) => p.evaluate((k) => localStorage.getItem(k), key);
const view = (p) => p.evaluate(() => ({ sym: window.__t.S.sym, tf: window.__t.S.tf }));
const tabRow = (p) => p.evaluate(() => ({
  labels: [...document.querySelectorAll('#ctabs .ct[data-cti]')].map((b) => b.firstChild.textContent),
  active: [...document.querySelectorAll('#ctabs [aria-selected="true"]')].map((b) => Number(b.dataset.cti)),
  closers: document.querySelectorAll('#ctabs .cx').length,
  add: Boolean(document.querySelector('#ctAdd')),
}));
const tabs = (...list) => JSON.stringify(list.map(([sym, tf]) => ({ s: sym, tf })));

test('twelve tabs leave no add button, one tab no close mark', async () => {
  const twelve = Array.from({ length: 12 }, (_, i) => [i % 2 ? 'EURUSD' : 'US30', '1h']);
  const full = await open({ storage: { qzt_ctabs: tabs(...twelve), qzt_ctabi: '3' } });
  const row = await tabRow(full);
  assert.equal(row.labels.length, 12);
  assert.deepEqual(row.active, [3]);
  assert.equal(row.closers, 12);
  assert.equal(row.add, false);
  assert.deepEqual(await view(full), { sym: 'EURUSD', tf: '1h' }, 'the stored active tab opens');

  const single = await open();
  assert.deepEqual(await tabRow(single), { labels: ['XAUUSD,H1'], active: [0], closers: 0, add: true });
  await single.click('#ctAdd');
  const two = await tabRow(single);
  assert.deepEqual([two.labels, two.active, two.closers], [['XAUUSD,H1', 'XAUUSD,H1'], [1], 2]);
  assert.match(await single.$eval('#toast', (e) => e.textContent), /Yangi grafik ochildi/);
});

test('a tab opened or switched to that the full storage refuses says so once, and the next switch with room stores the tabs', async () => {
  // Held, so no save of the layout or the account on its own timer refuses a write in between.
  const page = await open({ held: T0, storage: { qzlang: 'en' } });
  await settle(page);
  const toastNow = () => page.$eval('#toast', (e) => e.textContent);
  const clear = () => page.evaluate(() => { document.querySelector('#toast').textContent = ''; });
  assert.equal(await fillStorage(page), true, 'the storage is full');
  await page.click('#ctAdd');
  assert.equal(await toastNow(), "Not saved: the browser's storage is full or refused the write.");
  await clear();
  await page.click('#ctabs [data-cti="0"]');
  assert.equal(await toastNow(), '', 'a switch while still full says it no more');
  await freeStorage(page);
  await page.click('#ctabs [data-cti="1"]');
  assert.equal(await toastNow(), '');
  assert.deepEqual([JSON.parse(await stored(page, 'qzt_ctabs')).length, await stored(page, 'qzt_ctabi')], [2, '1']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Whether tab n lies whole inside the visible part of the row.
const tabInView = (n) => {
  const row = document.querySelector('#ctabs');
  const r = row.getBoundingClientRect();
  const b = row.querySelector(`[data-cti="${n}"]`).getBoundingClientRect();
  return b.left >= r.left - 0.5 && b.right <= r.right + 0.5;
};

test('the active tab is scrolled into view when the row overflows', async () => {
  const twelve = Array.from({ length: 12 }, (_, i) => [i % 2 ? 'EURUSD' : 'US30', '1h']);
  const p = await open({ viewport: { width: 1024, height: 700 }, storage: { qzt_ctabs: tabs(...twelve), qzt_ctabi: '11' } });
  assert.ok(await p.$eval('#ctabs', (row) => row.scrollWidth > row.clientWidth), 'twelve tabs overflow the row');
  await p.waitForFunction(tabInView, 11);
  // Scrolled back to the start, the row is drawn again by a close: the active tab comes back into view.
  await p.$eval('#ctabs', (row) => { row.scrollLeft = 0; });
  assert.equal(await p.evaluate(tabInView, 11), false);
  await p.click('#ctabs [data-ctx="0"]');
  assert.deepEqual((await tabRow(p)).active, [10]);
  await p.waitForFunction(tabInView, 10);
  assert.deepEqual(p.errors, []);
});

test('closing the active last of three tabs opens the new last one', async () => {
  const p = await open({ storage: { qzt_ctabs: tabs(['EURUSD', '1h'], ['US30', '1D'], ['XAUUSD', '4h']), qzt_ctabi: '2' } });
  assert.deepEqual(await view(p), { sym: 'XAUUSD', tf: '4h' });
  await p.click('#ctabs [data-ctx="2"]');
  assert.deepEqual(await tabRow(p), { labels: ['EURUSD,H1', 'US30,D1'], active: [1], closers: 2, add: true });
  assert.deepEqual(await view(p), { sym: 'US30', tf: '1D' });
  assert.equal(await stored(p, 'qzt_ctabi'), '1');
  assert.equal(await stored(p, 'qzt_ctabs'), tabs(['EURUSD', '1h'], ['US30', '1D']));
  await p.click('#ctabs [data-cti="0"]');
  assert.deepEqual(await view(p), { sym: 'EURUSD', tf: '1h' });
  await p.click('#ctabs [data-ctx="1"]');
  assert.deepEqual((await tabRow(p)).closers, 0, 'one tab left: no close mark');
});

test('a window opened on one instrument keeps one tab and never touches the stored ones', async () => {
  const kept = tabs(['US30', '1D'], ['GBPUSD', '5m']);
  const p = await open({ hash: '#s=EURUSD', storage: { qzt_ctabs: kept, qzt_ctabi: '1' } });
  assert.deepEqual(await tabRow(p), { labels: ['EURUSD,H1'], active: [0], closers: 0, add: true });
  await p.click('#ctAdd');
  await p.click('#tfs [data-tf="4h"]');
  await p.evaluate(() => window.__t.setSym('NAS100'));
  await p.click('#ctabs [data-ctx="0"]');
  assert.deepEqual((await tabRow(p)).labels, ['NAS100,H4']);
  assert.equal(await stored(p, 'qzt_ctabs'), kept);
  assert.equal(await stored(p, 'qzt_ctabi'), '1');
});

test('stored tabs naming no instrument or timeframe keep their place and run no markup', async () => {
  const bad = JSON.stringify([
    { s: '<img src=x onerror="window.__x=1">', tf: '1h' },
    { s: 'EURUSD', tf: '<img src=x onerror="window.__x=2">' },
    { s: 'GBPUSD', tf: '1h', v: '<script>window.__x=3</script>' },
  ]);
  const p = await open({ storage: { qzt_ctabs: bad, qzt_ctabi: '"x"' } });
  assert.equal(await p.evaluate(() => window.__x), undefined);
  assert.equal(await p.$$eval('#ctabs img, #ctabs script', (els) => els.length), 0);
  // The active first tab names no instrument: it opens on the current one.
  assert.deepEqual((await tabRow(p)).labels, ['XAUUSD,H1', 'EURUSD,—', 'GBPUSD,H1']);
  assert.deepEqual(await view(p), { sym: 'XAUUSD', tf: '1h' });
  assert.deepEqual(p.errors, []);

  const junk = await open({ storage: { qzt_ctabs: '{"s":1}', qzt_ctabi: '9' } });
  assert.deepEqual(await tabRow(junk), { labels: ['XAUUSD,H1'], active: [0], closers: 0, add: true });
  assert.deepEqual(junk.errors, []);
});

test('a bad first tab leaves the stored active index naming the tab the trader left', async () => {
  const left = tabs(['BTCUSD', '1h'], ['EURUSD', '15m'], ['US30', '1D']);
  const p = await open({ storage: { qzt_ctabs: left, qzt_ctabi: '1' } });
  assert.deepEqual(await view(p), { sym: 'EURUSD', tf: '15m' });
  const row = await tabRow(p);
  assert.deepEqual([row.labels, row.active], [['—,H1', 'EURUSD,M15', 'US30,D1'], [1]]);
  // Opening the bad tab puts the current instrument in its place; its unknown symbol is not applied.
  await p.click('#ctabs [data-cti="0"]');
  assert.deepEqual(await view(p), { sym: 'EURUSD', tf: '1h' });
  assert.deepEqual((await tabRow(p)).labels, ['EURUSD,H1', 'EURUSD,M15', 'US30,D1']);
  assert.deepEqual(p.errors, []);
});

test('in the first frame after a tab switch the overlay stands where the new chart draws', async () => {
  const p = await open({ held: T0, storage: { qzt_ctabs: tabs(['XAUUSD', '1h'], ['EURUSD', '15m']), qzt_ctabi: '0' } });
  await p.waitForFunction(() => window.__t);
  await p.evaluate(() => { window.__freeze = true; });
  await settle(p);
  const id = await p.evaluate(() => window.__t.newDraw('vline', [{ t: window.__t.S.bars.at(-20).time, p: 0 }])?.id);
  await p.clock.runFor(16);
  // Where the line is drawn and where the chart has that time.
  const line = () => p.evaluate((i) => {
    const d = window.__t.S.draw.find((x) => x.id === i);
    // The drawn line stands just before the line's hit band.
    const el = document.querySelector(`#ov path[data-sel="${i}"]`)?.previousElementSibling;
    return { drawn: Number(el?.getAttribute('x1')), chart: window.__t.xOf(d.pts[0].t) };
  }, id);
  for (const tab of [1, 0, 1, 0]) {
    await p.click(`#ctabs [data-cti="${tab}"]`);
    // The held clock runs exactly one animation frame.
    await p.clock.runFor(16);
    if (tab) continue;
    const { drawn, chart } = await line();
    assert.ok(Number.isFinite(chart) && Math.abs(drawn - chart) < 0.5, `line at ${drawn}, chart at ${chart}`);
  }
  assert.deepEqual(p.errors, []);
});

test('tabs with the same indicators keep their series across a switch; tabs with others swap them', async () => {
  const page = await open({ storage: { qzt_inds: '[]', qzt_clean1: 'true' } });
  await page.evaluate(() => {
    window.__t.addInd('sma');
    document.querySelector('#ctAdd').click();
    window.__t.setSym('EURUSD');
  });
  const shown = () => page.evaluate(() => {
    const { S } = window.__t;
    const series = S.inds.flatMap((i) => i.series);
    const kept = series.length > 0 && series.every((s) => window.__kept?.includes(s));
    window.__kept = series;
    return { kinds: S.inds.map((i) => i.k), kept, sym: S.sym, last: series[0]?.data().at(-1)?.value };
  });
  const before = await shown();
  await page.click('#ctabs [data-cti="0"]');
  const back = await shown();
  assert.deepEqual([back.kinds, back.kept, back.sym], [['sma'], true, 'XAUUSD'], 'the same series, on the other chart');
  assert.ok(Math.abs(back.last - before.last) > 1, `the average of the new bars: ${before.last} then ${back.last}`);
  // The second tab takes another indicator: a switch to it and back swaps the lists.
  await page.click('#ctabs [data-cti="1"]');
  await page.evaluate(() => {
    const { S, removeInd, addInd } = window.__t;
    removeInd(S.inds[0].id);
    addInd('rsi');
  });
  await shown();
  await page.click('#ctabs [data-cti="0"]');
  const swapped = await shown();
  assert.deepEqual([swapped.kinds, swapped.kept], [['sma'], false]);
  await page.click('#ctabs [data-cti="1"]');
  assert.deepEqual((await shown()).kinds, ['rsi']);
  assert.deepEqual(page.errors, []);
});

// What a chart holds, read from the kit: each bar where its index places it (times of a chart left
// behind would stand among the new ones and move the bars off their places), and each indicator
// line with exactly the points a fresh instance of it hands the chart.
function chartHeld() {
  const t = window.__t;
  const ts = t.chart.timeScale();
  const bars = t.S.bars;
  const bad = [];
  for (const i of [0, bars.length >> 1, bars.length - 1]) {
    const at = ts.timeToCoordinate(bars[i].time);
    if (at === null || Math.abs(at - ts.logicalToCoordinate(i)) > 0.01) bad.push(`bar ${i} at ${at}`);
  }
  const same = (a, b) => (a == null || b == null ? a == b : Math.abs(a - b) <= 1e-12 * Math.max(1, Math.abs(a)));
  for (const inst of [...t.S.inds]) {
    const fresh = t.addInd(inst.k, inst.p);
    inst.series.forEach((se, j) => {
      const [a, b] = [se.data(), fresh.series[j].data()];
      const off = a.length !== b.length ? `count ${a.length} ≠ ${b.length}` : a.findIndex((pt, i) => pt.time !== b[i].time
        || pt.color !== b[i].color || !same(pt.value, b[i].value));
      if (off !== -1) bad.push(`${inst.k} line ${j}: points differ at ${off}`);
    });
    t.removeInd(fresh.id);
  }
  return { sym: t.S.sym, tf: t.S.tf, n: t.S.inds.length, bad: bad.slice(0, 10) };
}

test('after tab switches every indicator line and the time scale hold the new chart alone', async () => {
  // Every kind, with lines shifted both ways (some points on times after the last bar); and two
  // kinds whose points all stand on the bars' times.
  for (const kinds of [null, ['sma', 'rsi']]) {
    // The last two tabs' charts stand on the very same times.
    const p = await open({ held: T0, storage: { qzt_inds: '[]', qzt_clean1: 'true',
      qzt_ctabs: tabs(['XAUUSD', '1h'], ['EURUSD', '15m'], ['GBPUSD', '15m']), qzt_ctabi: '0' } });
    await p.waitForFunction(() => window.__t);
    await settle(p);
    const n = await p.evaluate((list) => {
      const t = window.__t;
      for (const k of list ?? Object.keys(t.IND)) t.addInd(k);
      if (!list) t.addInd('ichi', { conv: 3, base: 5, span: 7, disp: 4 });
      return t.S.inds.length;
    }, kinds);
    for (const [tab, sym, tf] of [[1, 'EURUSD', '15m'], [2, 'GBPUSD', '15m'], [0, 'XAUUSD', '1h'], [2, 'GBPUSD', '15m'],
      [1, 'EURUSD', '15m']]) {
      await p.click(`#ctabs [data-cti="${tab}"]`);
      assert.deepEqual(await p.evaluate(chartHeld), { sym, tf, n, bad: [] }, kinds?.join(' ') ?? 'every kind');
      // A replay of the chart sets its series again, on fewer bars.
      await p.evaluate(() => window.__t.replayStart(300));
      assert.deepEqual((await p.evaluate(chartHeld)).bad, [], `${sym} ${tf} in a replay`);
      await p.evaluate(() => window.__t.replayExit());
    }
    assert.deepEqual(p.errors, []);
  }
});

test('after switches between tabs of instruments of other digits the lines over the prices take each one\'s format', async () => {
  const page = await open({ storage: { qzt_inds: '[]', qzt_clean1: 'true',
    qzt_ctabs: tabs(['XAUUSD', '1h'], ['EURUSD', '15m']), qzt_ctabi: '0' } });
  await page.evaluate(() => { window.__t.addInd('sma'); window.__t.addInd('rsi'); });
  // The average stands over the prices and shows the instrument's digits; the RSI in its pane keeps two.
  const formats = () => page.evaluate(() => {
    const { S, SY } = window.__t;
    return { sym: S.sym, digits: SY[S.sym].dg,
      lines: S.inds.map((i) => [i.k, i.series[0].options().priceFormat.precision]) };
  });
  const seen = new Set();
  for (const tab of [1, 0, 1, 0]) {
    await page.click(`#ctabs [data-cti="${tab}"]`);
    const f = await formats();
    seen.add(f.digits);
    assert.deepEqual(f.lines, [['sma', f.digits], ['rsi', 2]], `${f.sym}: ${JSON.stringify(f.lines)}`);
  }
  assert.equal(seen.size, 2, 'the two instruments show other digits');
  assert.deepEqual(page.errors, []);
});

test('a switch to an instrument whose prices have the point elsewhere keeps their boxes, each text whole', async () => {
  const page = await s.openSettled(T0, { qzt_ctabs: tabs(['XAUUSD', '1h'], ['EURUSD', '15m']), qzt_ctabi: '0' });
  const IDS = ['qBid', 'qAsk', 'bid', 'ask'];
  const boxes = () => page.evaluate((ids) => ids.map((id) => {
    const box = document.querySelector(`#${id} tvk-fig`);
    const range = document.createRange();
    range.selectNodeContents(box);
    const text = range.getBoundingClientRect();
    const r = box.getBoundingClientRect();
    return { id, text: box.textContent, fixed: box.classList.contains('fixed'), whole: Math.abs(r.width - text.width) < 0.02 };
  }), IDS);
  await page.waitForFunction((ids) => ids.every((id) => document.querySelector(`#${id} tvk-fig.fixed`)), IDS);
  const before = await boxes();
  await page.evaluate((ids) => {
    window.__released = [];
    const watch = new MutationObserver((list) => {
      for (const m of list) if (/\bfixed\b/.test(m.oldValue ?? '')) window.__released.push(m.target.parentElement.id);
    });
    for (const id of ids) watch.observe(document.querySelector(`#${id} tvk-fig`), { attributeFilter: ['class'], attributeOldValue: true });
  }, IDS);
  await page.click('#ctabs [data-cti="1"]');
  const after = await boxes();
  const released = await page.evaluate(() => window.__released);
  const shape = (text) => [...text.replace(/\d/g, '0')].sort().join('');
  const moved = IDS.filter((id, i) => before[i].text.indexOf('.') !== after[i].text.indexOf('.')
    && shape(before[i].text) === shape(after[i].text));
  assert.ok(moved.length > 0, `prices with the point elsewhere: ${JSON.stringify([before, after])}`);
  assert.deepEqual(released.filter((id) => moved.includes(id)), [], 'their boxes stay measured');
  assert.deepEqual(after.filter((b) => !b.fixed || !b.whole), [], 'every box fixed with its text whole');
  assert.deepEqual(page.errors, []);
});

test('switches between tabs left as they were store the active index alone', async () => {
  const page = await open({ storage: { qzt_ctabs: tabs(['XAUUSD', '1h'], ['EURUSD', '15m']), qzt_ctabi: '0' } });
  // The first visit of each tab gives it its look.
  for (const tab of [1, 0]) await page.click(`#ctabs [data-cti="${tab}"]`);
  const kept = await stored(page, 'qzt_ctabs');
  await page.evaluate(() => {
    window.__writes = [];
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function setItem(key, value) {
      if (key.startsWith('qzt_ctab')) window.__writes.push(key);
      return set.call(this, key, value);
    };
  });
  for (const tab of [1, 0, 1]) await page.click(`#ctabs [data-cti="${tab}"]`);
  assert.deepEqual(await page.evaluate(() => window.__writes), ['qzt_ctabi', 'qzt_ctabi', 'qzt_ctabi']);
  assert.equal(await stored(page, 'qzt_ctabs'), kept);
  assert.equal(await stored(page, 'qzt_ctabi'), '1');
  assert.deepEqual(page.errors, []);
});

test('after switches between tabs of other looks a reload shows the open tab as it was left', async () => {
  const page = await open({ storage: { qzt_inds: '[]', qzt_clean1: 'true' } });
  // Tab 0: gold, hourly, the grid on and an average; tab 1: the euro, 15 minutes, no grid and an RSI.
  await page.evaluate(() => {
    const t = window.__t;
    t.addInd('sma');
    document.querySelector('#ctAdd').click();
    t.setSym('EURUSD');
    t.setTF('15m');
    t.removeInd(t.S.inds[0].id);
    t.addInd('rsi');
    t.propsDlg();
  });
  await page.click('#gBody [data-cptab="show"]');
  await page.uncheck('#gBody [data-cpk="grid"]');
  await page.click('#gOk');
  const shown = () => page.evaluate(() => {
    const { S, chart } = window.__t;
    return { sym: S.sym, tf: S.tf, grid: chart.options().grid.vertLines.visible, inds: S.inds.map((i) => i.k),
      stored: JSON.parse(localStorage.getItem('qzt_cprops')).grid };
  });
  const LOOKS = [{ sym: 'XAUUSD', tf: '1h', grid: true, inds: ['sma'], stored: true },
    { sym: 'EURUSD', tf: '15m', grid: false, inds: ['rsi'], stored: false }];
  for (const tab of [0, 1, 0, 1, 0]) {
    await page.click(`#ctabs [data-cti="${tab}"]`);
    assert.deepEqual(await shown(), LOOKS[tab], `tab ${tab} shown`);
    if (tab) continue;
    const row = await tabRow(page);
    await page.reload();
    await page.waitForFunction(() => window.__t && document.querySelector('#ctabs [aria-selected="true"]'));
    assert.deepEqual(await shown(), LOOKS[tab], `tab ${tab} after a reload`);
    assert.deepEqual(await tabRow(page), row, 'the same tabs, the same one active');
  }
  await page.click('#ctabs [data-cti="1"]');
  await page.reload();
  await page.waitForFunction(() => window.__t && document.querySelector('#ctabs [aria-selected="true"]'));
  assert.deepEqual(await shown(), LOOKS[1], 'tab 1 after a reload');
  assert.deepEqual(page.errors, []);
});

test('typing a letter opens the picker with it and Enter picks the first match', async () => {
  const p = await open();
  await p.keyboard.press('x');
  await p.clock.runFor(25);
  assert.equal(await p.$eval('#picker', (e) => e.hidden), false);
  assert.equal(await p.evaluate(() => [document.activeElement.id, document.activeElement.value].join(':')), 'pq:X');
  await p.keyboard.type('ag');
  assert.deepEqual(await p.$$eval('#plist [data-pick]', (bs) => bs.map((b) => b.dataset.pick)), ['XAGUSD']);
  await p.keyboard.press('Enter');
  assert.equal(await p.$eval('#picker', (e) => e.hidden), true);
  assert.deepEqual(await view(p), { sym: 'XAGUSD', tf: '1h' });
  assert.equal(await p.$eval('#symName', (e) => e.textContent), 'XAGUSD');
  assert.deepEqual((await tabRow(p)).labels, ['XAGUSD,H1']);

  await p.click('#symBtn');
  await p.clock.runFor(25);
  await p.keyboard.type('zzz');
  assert.equal(await p.$eval('#plist', (e) => e.textContent), 'Topilmadi');
  await p.keyboard.press('Escape');
  assert.equal(await p.$eval('#picker', (e) => e.hidden), true);

  await p.click('#wq');
  await p.keyboard.press('e');
  assert.equal(await p.$eval('#picker', (e) => e.hidden), true, 'a letter typed into a field stays there');
});

test('an unknown symbol changes nothing', async () => {
  const p = await open();
  const before = [await view(p), await stored(p, 'qzt_ctabs'), await p.$eval('#symName', (e) => e.textContent)];
  for (const k of ['BTCUSD', '__proto__', 'eurusd', '']) await p.evaluate((x) => window.__t.setSym(x), k);
  const now = [await view(p), await stored(p, 'qzt_ctabs'), await p.$eval('#symName', (e) => e.textContent)];
  assert.deepEqual(now, before);
  assert.deepEqual(p.errors, []);
});

test('every entry of the instrument picker and every watchlist row switches the chart to its instrument', async () => {
  const p = await open();
  await p.click('#symBtn');
  const listed = await p.$$eval('#plist [data-pick]', (bs) => bs.map((b) => b.dataset.pick));
  assert.deepEqual(new Set(listed), new Set(await p.evaluate(() => Object.keys(window.__t.SY))));
  await p.keyboard.press('Escape');
  for (const sym of listed) {
    await p.click('#symBtn');
    await p.click(`#plist [data-pick="${sym}"]`);
    assert.equal(await p.$eval('#picker', (e) => e.hidden), true);
    assert.equal((await view(p)).sym, sym);
  }
  const rows = await p.$$eval('#wl [data-sym]', (bs) => bs.map((b) => b.dataset.sym));
  assert.deepEqual(new Set(rows), new Set(listed));
  for (const sym of rows.reverse()) {
    await p.click(`#wl [data-sym="${sym}"]`);
    assert.equal((await view(p)).sym, sym, `watchlist ${sym}`);
  }
  assert.deepEqual(p.errors, []);
});
