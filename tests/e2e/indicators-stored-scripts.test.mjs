// Stored script indicators at start in Chromium: the chart paints first and each stored script is
// built on the page's timers after it, in its place among the indicators. With the clock held, a
// test acts while a script waits (a removal, a layout or chart tab switch, a replay), then lets the
// clock run: nothing is lost or doubled, and what appears is what a script added at once shows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';

const START = Date.UTC(2026, 2, 10, 12, 0, 0);
let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const OVER = { k: 'script', src: 'indicator("Two")\nplot(sma(close, 5))\nplot(ema(close, 9), color="#F5A524")' };
const PANE = { k: 'script', src: 'indicator("Mine", pane=true)\nn = input(5, "Davr")\nplot(rsi(close, n))\nhline(50)',
  p: { in0: 7 }, c: ['#4E8BF5'], w: [2], vis: false };
const clean = (inds) => ({ qzt_clean1: 'true', qzt_inds: JSON.stringify(inds) });
const layouts = (list) => ({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(list), qzt_curLay: '1' });

const kinds = (page) => page.evaluate(() => window.__t.S.inds.map((i) => (i.held ? `held ${i.k}` : i.def?.n ?? i.k)));
const legendNames = (page) => page.evaluate(() => ({
  main: [...document.querySelectorAll('#ilg .irow .nm')].map((e) => e.textContent),
  panes: [...document.querySelectorAll('#plgs .irow .nm')].map((e) => e.textContent),
}));
const storedJSON = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k)), key);
const layName = (page) => page.$eval('#layName', (el) => el.textContent);

// Each built script beside the same script added at once with the same fields: values, series
// points, options, levels and legend text; the copy is removed again.
const sameAsAddedAtOnce = (page) => page.evaluate(() => {
  const t = window.__t;
  const out = [];
  for (const inst of t.S.inds.filter((i) => i.k === 'script')) {
    const ref = t.addInd('script', inst.p, inst.c, inst.w, t.qzDef(inst.def.src));
    if (!inst.vis) {
      ref.vis = false;
      for (const s of ref.series) s.applyOptions({ visible: false });
    }
    const run = t.qzRun(t.qzParse(inst.def.src), t.S.bars, inst.p).plots.map((p) => p.v);
    // The pane's own scale and place differ by the id and the number of panes alone.
    const look = (i) => JSON.stringify({
      vals: Object.values(i.vals), lvl: i.lvl.map((l) => l.options()), data: i.series.map((se) => se.data()),
      opts: i.series.map((se) => ({ ...se.options(), priceScaleId: null })),
      legend: document.getElementById(`iv${i.id}`)?.textContent ?? null,
    });
    const same = look(inst) === look(ref);
    t.removeInd(ref.id);
    out.push({ same, run: JSON.stringify(Object.values(inst.vals)) === JSON.stringify(run), points: inst.series[0].data().length,
      legend: document.getElementById(`iv${inst.id}`)?.textContent ?? null,
      row: document.querySelector(`.irow[data-iid="${inst.id}"]`)?.className ?? null });
  }
  return out;
});

test('stored scripts wait unbuilt in their places while the chart paints, then appear as if added at once', async () => {
  const inds = [{ k: 'ema' }, OVER, { k: 'rsi' }, PANE];
  const lay = { id: 1, name: 'Mine', sym: 'XAUUSD', tf: '1h', type: 'candle', draw: [], inds };
  const page = await s.openFrozen(START, layouts([lay]));
  assert.deepEqual(await kinds(page), ['ema', 'held script', 'rsi', 'held script']);
  assert.deepEqual(await legendNames(page), { main: ['EMA 21'], panes: ['RSI 14'] });
  // While they wait, the stored list holds them as they were read.
  assert.deepEqual((await storedJSON(page, 'qzt_inds')).map((r) => r.src ?? r.k), ['ema', OVER.src, 'rsi', PANE.src]);
  assert.deepEqual((await storedJSON(page, 'qzt_inds'))[3], { ...PANE, vis: false });

  await settle(page);
  assert.deepEqual(await kinds(page), ['ema', 'Two', 'rsi', 'Mine']);
  assert.deepEqual(await legendNames(page), { main: ['EMA 21', 'Two'], panes: ['RSI 14', 'Mine 7'] });
  // Nothing the trader did changed the layout: it is not marked, and the store holds the built list.
  assert.equal(await layName(page), 'Mine');
  assert.deepEqual((await storedJSON(page, 'qzt_layouts'))[0].inds, inds);
  const shown = await page.evaluate(() => window.__t.S.inds.map((i) => ({ k: i.k, p: i.p, c: i.c, w: i.w, vis: i.vis,
    ...(i.def ? { src: i.def.src } : {}) })));
  assert.deepEqual(await storedJSON(page, 'qzt_inds'), shown);
  assert.deepEqual(shown[3], { ...PANE, vis: false });
  const built = await sameAsAddedAtOnce(page);
  assert.deepEqual(built.map(({ same, run }) => [same, run]), [[true, true], [true, true]]);
  assert.ok(built.every((b) => b.points > 500), `points: ${built.map((b) => b.points)}`);
  assert.match(built[0].legend, /^\d{4}\.\d\d\d{4}\.\d\d$/, 'both lines of the overlay script at price digits');
  assert.equal(built[1].row, 'irow off', 'the script stored hidden stays hidden');
  // The panes are laid out for both own-pane indicators, the script's under the RSI.
  const panes = await page.evaluate(() => window.__t.S.inds.filter((i) => i.pane).map((i) => [i.k, i.pane.h]));
  assert.deepEqual(panes, [['rsi', 0.17], ['script', 0.17]]);
  assert.deepEqual(page.errors, []);
});

test('a script removed while it waits is never built; another removed meanwhile leaves it in the store', async () => {
  const page = await s.openFrozen(START, clean([{ k: 'ema' }, OVER, PANE]));
  await page.evaluate(() => {
    const { S, removeInd } = window.__t;
    removeInd(S.inds[0].id);
    removeInd(S.inds[1].id);
  });
  assert.deepEqual((await storedJSON(page, 'qzt_inds')).map((r) => r.src ?? r.k), [OVER.src]);
  await settle(page);
  assert.deepEqual(await kinds(page), ['Two']);
  assert.deepEqual(await legendNames(page), { main: ['Two'], panes: [] });
  assert.deepEqual((await storedJSON(page, 'qzt_inds')).map((r) => r.src ?? r.k), [OVER.src]);
  assert.deepEqual(page.errors, []);
});

test('a layout switch while a script waits: the layout left keeps it, and it comes back once', async () => {
  const page = await s.openFrozen(START, layouts([
    { id: 1, name: 'A', sym: 'XAUUSD', tf: '1h', type: 'candle', draw: [], inds: [OVER, { k: 'sma' }] },
    { id: 2, name: 'B', sym: 'XAUUSD', tf: '1h', type: 'candle', draw: [], inds: [{ k: 'ema' }] },
  ]));
  // A change of the trader's while it waits: the layout left is saved with its script.
  await page.evaluate(() => window.__t.addInd('bb'));
  await page.click('#layBtn');
  await page.click('#menu [data-layload="2"]');
  await settle(page);
  assert.deepEqual(await kinds(page), ['ema']);
  const left = (await storedJSON(page, 'qzt_layouts')).find((l) => l.id === 1);
  assert.deepEqual(left.inds.map((r) => r.src ?? r.k), [OVER.src, 'sma', 'bb']);
  await page.click('#layBtn');
  await page.click('#menu [data-layload="1"]');
  assert.deepEqual(await kinds(page), ['Two', 'sma', 'bb']);
  assert.deepEqual((await sameAsAddedAtOnce(page)).map(({ same, run }) => [same, run]), [[true, true]]);
  assert.deepEqual(page.errors, []);
});

test('a chart tab switch while a script waits: the tab left keeps it in its look, and it comes back once', async () => {
  const look = (inds) => ({ id: 'u1', name: '', type: 'candle', inds });
  const page = await s.openFrozen(START, {
    ...clean([OVER, { k: 'sma' }]),
    qzt_ctabs: JSON.stringify([{ s: 'XAUUSD', tf: '1h', v: look([OVER, { k: 'sma' }]) },
      { s: 'EURUSD', tf: '1h', v: look([{ k: 'ema' }]) }]),
    qzt_ctabi: '0',
  });
  // The row is drawn by the start-up's queued steps, which the held clock holds: a click on a
  // tab's button reaches the row's dispatcher as it would on the drawn row.
  const clickTab = (i) => page.evaluate((n) => {
    const b = document.createElement('button');
    b.dataset.cti = String(n);
    document.querySelector('#ctabs').append(b);
    b.click();
    b.remove();
  }, i);
  await clickTab(1);
  await settle(page);
  assert.deepEqual([await page.evaluate(() => window.__t.S.sym), await kinds(page)], ['EURUSD', ['ema']]);
  const kept = (await storedJSON(page, 'qzt_ctabs'))[0].v.inds;
  assert.deepEqual(kept.map((r) => r.src ?? r.k), [OVER.src, 'sma']);
  await clickTab(0);
  assert.deepEqual([await page.evaluate(() => window.__t.S.sym), await kinds(page)], ['XAUUSD', ['Two', 'sma']]);
  assert.deepEqual((await sameAsAddedAtOnce(page)).map(({ same, run }) => [same, run]), [[true, true]]);
  assert.deepEqual(page.errors, []);
});

test('a replay started while a script waits computes it on the replay\'s bars, and its steps go on with it', async () => {
  const page = await s.openFrozen(START, clean([OVER]));
  await page.evaluate(() => window.__t.replayStart(100));
  await settle(page);
  assert.deepEqual(await kinds(page), ['Two']);
  const onBars = () => page.evaluate(() => {
    const { S } = window.__t;
    return [S.bars.length, S.inds[0].vals.p0.length, S.inds[0].series[0].data().at(-1).time === S.bars.at(-1).time];
  });
  assert.deepEqual(await onBars(page), [101, 101, true]);
  assert.deepEqual((await sameAsAddedAtOnce(page)).map(({ same, run }) => [same, run]), [[true, true]]);
  await page.evaluate(() => window.__t.replayStep());
  assert.deepEqual(await onBars(page), [102, 102, true]);
  assert.deepEqual((await sameAsAddedAtOnce(page)).map(({ same, run }) => [same, run]), [[true, true]]);
  assert.deepEqual(page.errors, []);
});

test('lines built late lie in the order of the list: a line stored after a script is drawn over it', async () => {
  // Two thick lines on the closes: the script's red one first, the SMA of one bar in green after it.
  const inds = [{ k: 'script', src: 'plot(close, color="#FF0000")', w: [6] }, { k: 'sma', p: { len: 1 }, c: ['#00FF00'], w: [6] }];
  const page = await s.openFrozen(START, clean(inds));
  await settle(page);
  assert.deepEqual(await kinds(page), ['QZ Skript', 'sma']);
  // The strong reds and greens of the pane's picture around one bar's close.
  const seen = await page.evaluate(() => {
    const { S, xOf, yOf } = window.__t;
    const bar = S.bars.at(-20);
    const x = Math.round(xOf(bar.time));
    const y = Math.round(yOf(bar.close));
    const canvas = [...document.querySelectorAll('#chart canvas')].sort((a, b) => b.width - a.width)[0];
    const scale = canvas.width / canvas.getBoundingClientRect().width;
    const px = canvas.getContext('2d').getImageData(Math.round((x - 8) * scale), Math.round((y - 8) * scale), 17, 17).data;
    let red = 0;
    let green = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (px[i] > 150 && px[i + 1] < 80) red++;
      if (px[i + 1] > 150 && px[i] < 80) green++;
    }
    return { red, green };
  });
  assert.ok(seen.green > 20 && seen.red === 0, `the green line lies on top: ${JSON.stringify(seen)}`);
  assert.deepEqual(page.errors, []);
});
