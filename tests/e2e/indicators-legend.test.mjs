// Indicator legends, values, stored lists and the indicator menu's Delete key, in real Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { ICAT, catKinds } from '../../page/chart/indicators.js';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const ready = (page) => page.waitForFunction(() => window.__t?.S?.bars?.length > 0);
const seeded = (list) => ({ qzt_inds: JSON.stringify(list), qzt_clean1: 'true' });

test('two RSI instances get two pane legends with two-decimal values', async () => {
  const page = await s.open({ storage: seeded([]) });
  await ready(page);
  const ids = await page.evaluate(() => [window.__t.addInd('rsi').id, window.__t.addInd('rsi').id]);
  assert.notEqual(ids[0], ids[1]);
  for (const id of ids) {
    const row = page.locator(`#pl${id} .irow[data-iid="${id}"]`);
    assert.equal(await row.locator('.nm').textContent(), 'RSI 14');
    assert.match(await page.locator(`#iv${id}`).textContent(), /^\d{1,3}\.\d\d$/);
  }
  assert.equal(await page.locator('#plgs .plg').count(), 2);
  const tops = await page.evaluate((list) => list.map((id) => parseFloat(document.getElementById(`pl${id}`).style.top)), ids);
  assert.ok(tops[1] > tops[0], `second pane legend below the first: ${tops}`);
  assert.deepEqual(page.errors, []);
});

test('MACD columns: growing ones strong, weakening ones pale', async () => {
  const page = await s.open({ storage: seeded([]) });
  await ready(page);
  const bad = await page.evaluate(() => {
    const inst = window.__t.addInd('macd');
    const h = inst.vals.h;
    const data = inst.series[0].data();
    const at = new Map(window.__t.S.bars.map((b, i) => [b.time, i]));
    const wrong = [];
    data.forEach((pt) => {
      const i = at.get(pt.time);
      const v = h[i];
      if (v === null || pt.value === undefined) return;
      const prev = h[i - 1];
      const weaker = prev !== null && prev !== undefined && (v >= 0 ? v < prev : v > prev);
      const want = `rgba(${v >= 0 ? '43,208,123' : '217,115,90'},${weaker ? '.45' : '.85'})`;
      if (pt.color !== want) wrong.push([i, v, prev, pt.color]);
    });
    const columns = data.filter((pt) => pt.value !== undefined);
    return { wrong, first: columns[0]?.color, n: columns.length };
  });
  assert.deepEqual(bad.wrong, []);
  assert.ok(bad.n > 500, `${bad.n} columns checked`);
  assert.match(bad.first, /\.85\)$/, 'the first column is strong');
});

test('volume values show in compact form, overlay lines at price digits', async () => {
  const page = await s.open({ storage: seeded([{ k: 'vol' }, { k: 'sma' }]) });
  await ready(page);
  const shown = await page.evaluate(() => {
    const [vol, sma] = window.__t.S.inds;
    const spans = (inst) => [...document.querySelectorAll(`#iv${inst.id} span`)].map((e) => e.textContent);
    return { vol: spans(vol), sma: spans(sma), digits: window.__t.SY[window.__t.S.sym].dg };
  });
  for (const text of shown.vol) assert.match(text, /^(\d{1,3}|\d+\.\d\dK|\d+\.\d\dM)$/);
  assert.equal(shown.sma[0].split('.')[1]?.length ?? 0, shown.digits);
});

test('a stored list: unknown kinds skipped, hidden instances and checked fields restored', async () => {
  const page = await s.open({ storage: seeded([
    { k: 'nope' },
    { k: 'rsi', vis: false, c: ['"><img src=x onerror=window.__hit=1>'] },
    { k: 'ema', p: { len: 50 }, w: [3] },
    'garbage',
  ]) });
  await ready(page);
  const got = await page.evaluate(() => {
    const { S } = window.__t;
    return {
      kinds: S.inds.map((i) => i.k),
      rsi: { vis: S.inds[0].vis, c: S.inds[0].c, off: document.querySelector(`.irow[data-iid="${S.inds[0].id}"]`).className },
      ema: { p: S.inds[1].p, w: S.inds[1].series[0].options().lineWidth, title: document.querySelector(`#ilg .irow .nm`).textContent },
      stored: JSON.parse(localStorage.getItem('qzt_inds')).map((r) => r.k),
      hit: window.__hit ?? null,
    };
  });
  assert.deepEqual(got.kinds, ['rsi', 'ema']);
  assert.deepEqual(got.rsi, { vis: false, c: ['#B57CF2'], off: 'irow off' });
  assert.deepEqual(got.ema, { p: { len: 50 }, w: 3, title: 'EMA 50' });
  assert.deepEqual(got.stored, ['rsi', 'ema']);
  assert.equal(got.hit, null);
  assert.deepEqual(page.errors, []);
});

test('a stored list longer than a chart holds adds its first hundred and says so; the dialog then refuses one more', async () => {
  // Records the reader skips take no place; a thousand more come after the hundredth.
  const list = ['garbage', { k: 'nope' }, ...Array.from({ length: 1100 }, (_, i) => ({ k: i % 2 ? 'rsi' : 'sma' }))];
  const page = await s.open({ storage: seeded(list) });
  await ready(page);
  const got = await page.evaluate(() => ({
    count: window.__t.S.inds.length,
    first: window.__t.S.inds.slice(0, 2).map((i) => i.k),
    stored: JSON.parse(localStorage.getItem('qzt_inds')).length,
    journal: window.__t.LOG.map((l) => l.m).filter((m) => /indikator/i.test(m)),
  }));
  assert.deepEqual({ ...got, journal: got.journal.length }, { count: 100, first: ['sma', 'rsi'], stored: 100, journal: 1 });
  assert.match(got.journal[0], /100 ta indikator$/);
  await page.click('#indBtn');
  await page.click('#icats [data-icat="all"]');
  await page.click('#ilist [data-iadd="ema"]');
  assert.equal(await page.evaluate(() => window.__t.S.inds.length), 100);
  assert.match(await page.textContent('#toast'), /100 ta indikator$/);
  assert.deepEqual(page.errors, []);
});

test('Delete removes an indicator only while its menu is open', async () => {
  const page = await s.open({ storage: seeded([{ k: 'rsi' }]) });
  await ready(page);
  const count = () => page.evaluate(() => window.__t.S.inds.length);
  await page.keyboard.press('Delete');
  assert.equal(await count(), 1, 'no menu open');
  const id = await page.evaluate(() => window.__t.S.inds[0].id);
  await page.locator(`.irow[data-iid="${id}"] .nm`).click();
  assert.ok(await page.locator('#menu [data-cm="idel"]').isVisible(), 'the row opened its menu');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Delete');
  assert.equal(await count(), 1, 'menu closed again');
  await page.locator(`.irow[data-iid="${id}"] .nm`).click();
  await page.keyboard.press('Delete');
  assert.equal(await count(), 0);
  assert.ok(await page.locator('#menu').isHidden());
  assert.match(await page.locator('#toast').textContent(), /RSI 14/);
  assert.equal(await page.locator(`.irow[data-iid="${id}"]`).count(), 0);
});

// The first start of a tab refuses every write of the stored layouts, as a full storage would.
function refuseLayoutsOnce() {
  if (sessionStorage.getItem('__refused')) return;
  sessionStorage.setItem('__refused', '1');
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function refusing(key, value) {
    if (key === 'qzt_layouts') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    return setItem.call(this, key, value);
  };
}

test('the one-time clean-up empties the stored lists once, and again at the next start when the store refused it', async () => {
  const layouts = [{ id: 1, n: 'Asosiy', inds: [{ k: 'ema' }] }, { id: 2, n: 'Ikki' }];
  const storage = { qzt_inds: JSON.stringify([{ k: 'rsi' }]), qzt_layouts: JSON.stringify(layouts) };
  const cleaned = (page) => page.evaluate(() => ({
    n: window.__t.S.inds.length,
    clean: localStorage.getItem('qzt_clean1'),
    inds: localStorage.getItem('qzt_inds'),
    lays: JSON.parse(localStorage.getItem('qzt_layouts')).map((l) => 'inds' in l),
  }));
  const page = await s.open({ storage });
  await ready(page);
  assert.deepEqual(await cleaned(page), { n: 0, clean: 'true', inds: '[]', lays: [false, false] });
  // Once done, a later start keeps what was stored since.
  const later = await s.open({ storage: seeded([{ k: 'rsi' }]) });
  await ready(later);
  assert.equal(await later.evaluate(() => window.__t.S.inds.length), 1);

  const full = await s.open({ storage, init: refuseLayoutsOnce });
  await ready(full);
  const refused = await cleaned(full);
  assert.deepEqual([refused.clean, refused.lays], [null, [true, false]], 'a clean-up whose layouts were refused is not marked done');
  await full.reload();
  await ready(full);
  assert.deepEqual(await cleaned(full), { n: 0, clean: 'true', inds: '[]', lays: [false, false] });
  assert.deepEqual(full.errors, []);
});

/** A page with no indicators and the indicator dialog open from its button; `kinds` reads the list. */
async function openDialog() {
  const page = await s.open({ storage: seeded([]) });
  await ready(page);
  await page.click('#indBtn');
  await page.locator('#iq').waitFor();
  return { page, kinds: () => page.$$eval('#ilist [data-iadd]', (rows) => rows.map((r) => r.dataset.iadd)) };
}

test('the dialog search filters the list as the trader types, across categories', async () => {
  const { page, kinds } = await openDialog();
  const popular = await kinds();
  // Each case: [typed text, the kinds listed, in table order].
  const cases = [['kanal', ['kc', 'dc', 'cci']], ['MACD', ['macd']], ['  rsi ', ['rsi']]];
  for (const [typed, want] of cases) {
    await page.fill('#iq', typed);
    assert.deepEqual(await kinds(), want, `search ${JSON.stringify(typed)}`);
  }
  await page.fill('#iq', 'zzzz');
  assert.equal(await page.locator('#ilist .empty').textContent(), 'Topilmadi');
  await page.fill('#iq', '');
  assert.deepEqual(await kinds(), popular, 'an emptied search shows the category again');
  assert.deepEqual(page.errors, []);
});

// The two ways to an indicator's actions: its menu (opened from the legend row's name) and the row's own buttons.
const IND_WAYS = {
  menu: async (page, row, id, act) => {
    await row.locator('.nm').click();
    await page.locator(`#menu [data-cm="${act}"][data-iid="${id}"]`).click();
    assert.ok(await page.locator('#menu').isHidden(), `${act} closes the menu`);
  },
  legend: async (page, row, id, act) => {
    await row.hover();
    await row.locator(`[data-${act}="${id}"]`).click();
    assert.ok(await page.locator('#menu').isHidden(), `${act}: a row button opens no indicator menu`);
  },
};

test('the indicator menu rows and the legend row buttons hide, show, open the settings and delete their indicator', async () => {
  for (const [way, press] of Object.entries(IND_WAYS)) {
    const page = await s.open({ storage: seeded([{ k: 'ema' }]) });
    await ready(page);
    const id = await page.evaluate(() => window.__t.S.inds[0].id);
    const row = page.locator(`.irow[data-iid="${id}"]`);
    const vis = () => page.evaluate(() => window.__t.S.inds[0]?.vis);
    await press(page, row, id, 'ieye');
    assert.equal(await vis(), false, way);
    assert.match(await row.getAttribute('class'), /\boff\b/);
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_inds'))[0].vis), false, `${way}: stored`);
    await press(page, row, id, 'ieye');
    assert.equal(await vis(), true, way);
    await press(page, row, id, 'iset');
    assert.ok(await page.locator('#setM').isVisible(), `${way}: settings dialog shown`);
    await page.keyboard.press('Escape');
    await press(page, row, id, 'idel');
    assert.equal(await page.evaluate(() => window.__t.S.inds.length), 0, way);
    assert.equal(await row.count(), 0);
    if (way === 'menu') assert.match(await page.locator('#toast').textContent(), /EMA/);
    assert.deepEqual(page.errors, [], way);
    await page.context().close();
  }
});

test('many overlay rows end above the first pane legend and scroll; legend lines sit on a theme backdrop', async () => {
  const overlays = ['sma', 'ema', 'bb', 'kc', 'dc', 'psar', 'st', 'ichi'];
  const list = [...overlays, ...overlays].map((k) => ({ k })).concat([{ k: 'rsi' }, { k: 'macd' }]);
  const page = await s.open({ storage: seeded(list) });
  await page.waitForFunction((n) => document.querySelectorAll('#ilg .irow').length === n, overlays.length * 2);
  await page.waitForFunction(() => document.getElementById('ilg').style.maxHeight !== '');
  const box = (sel) => page.$eval(sel, (el) => { const r = el.getBoundingClientRect(); return { top: r.top, bottom: r.bottom }; });
  const rows = await box('#ilg');
  const pane = await box('#plgs .plg');
  assert.ok(rows.bottom <= pane.top, `overlay rows end at ${rows.bottom}, the first pane legend starts at ${pane.top}`);
  // The last row is reached by scrolling the list.
  await page.$eval('#ilg', (el) => { el.scrollTop = el.scrollHeight; });
  const last = await box('#ilg .irow:last-child');
  assert.ok(last.bottom <= rows.bottom + 0.5 && last.top >= rows.top, 'the last row scrolls into the list');
  // Each theme gives the legend lines its own background colour, a little see-through.
  const channels = (css) => {
    const srgb = css.match(/^color\(srgb ([\d.]+) ([\d.]+) ([\d.]+) \/ ([\d.]+)\)$/);
    if (srgb) return [...srgb.slice(1, 4).map((v) => Math.round(v * 255)), Number(srgb[4])];
    return css.match(/[\d.]+/g).map(Number);
  };
  for (const [light, rgb] of [[false, [9, 21, 45]], [true, [255, 255, 255]]]) {
    await page.evaluate((on) => document.body.classList.toggle('light', on), light);
    for (const sel of ['#lgO', '#ilg .irow', '#plgs .irow']) {
      const [r, g, b, a] = channels(await page.$eval(sel, (el) => getComputedStyle(el).backgroundColor));
      assert.deepEqual([r, g, b], rgb, `${sel} light=${light}`);
      assert.ok(a > 0.6 && a < 0.9, `${sel} alpha ${a}`);
    }
  }
});

test('each category button lists its kinds and empties the search; an add button adds and keeps the dialog; the cross closes it', async () => {
  const { page, kinds } = await openDialog();
  for (const [cat] of [...ICAT].reverse()) {
    await page.fill('#iq', 'rsi');
    await page.click(`#icats [data-icat="${cat}"]`);
    assert.deepEqual(await kinds(), catKinds(cat), cat);
    assert.equal(await page.inputValue('#iq'), '', `${cat} empties the search`);
    assert.deepEqual(await page.$$eval('#icats [aria-pressed="true"]', (b) => b.map((x) => x.dataset.icat)), [cat]);
  }
  await page.click('#icats [data-icat="osc"]');
  for (let i = 0; i < 2; i++) await page.click('#ilist [data-iadd="rsi"]');
  assert.deepEqual(await page.evaluate(() => window.__t.S.inds.map((x) => x.k)), ['rsi', 'rsi']);
  assert.match(await page.textContent('#toast'), /^Indikator qoʻshildi: RSI/);
  assert.match(await page.textContent('#ilist [data-iadd="rsi"]'), /✓ 2/);
  assert.equal(await page.isVisible('#indM'), true, 'the dialog stays open for more');
  await page.click('#indM [data-act="closeInd"]');
  assert.equal(await page.isHidden('#indM'), true);
  assert.deepEqual(page.errors, []);
});

test('every add button of the dialog puts its indicator on the chart with a legend row, stored', async () => {
  const dialog = await openDialog();
  const { page } = dialog;
  await page.click('#icats [data-icat="all"]');
  const kinds = await dialog.kinds();
  assert.deepEqual(kinds, catKinds('all'));
  for (const k of kinds) await page.click(`#ilist [data-iadd="${k}"]`);
  assert.deepEqual(await page.evaluate(() => window.__t.S.inds.map((i) => i.k)), kinds);
  assert.equal(await page.locator('.irow').count(), kinds.length);
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_inds')).map((i) => i.k)), kinds);
  assert.deepEqual(page.errors, []);
});

test('a switch that keeps the indicators keeps their legend rows and writes the new values; a new language or list writes the rows again', async () => {
  // Wide enough for the top bar's language buttons.
  const page = await s.open({ storage: seeded([{ k: 'sma' }, { k: 'rsi' }]), viewport: { width: 1920, height: 1080 } });
  await ready(page);
  const rows = () => page.evaluate(() => {
    const all = [...document.querySelectorAll('#ilg .irow, #plgs .irow')];
    window.__rowsSeen ??= new WeakSet();
    const kept = all.filter((r) => window.__rowsSeen.has(r)).length;
    for (const r of all) window.__rowsSeen.add(r);
    return { n: all.length, kept, titles: all.map((r) => r.querySelector('.ab').title),
      values: window.__t.S.inds.map((inst) => document.getElementById(`iv${inst.id}`).textContent) };
  });
  const first = await rows();
  assert.equal(first.n, 2);
  await page.evaluate(() => { window.__t.setSym('EURUSD'); window.__t.setTF('15m'); });
  const switched = await rows();
  assert.equal(switched.kept, 2, 'the same rows stand');
  assert.notDeepEqual(switched.values, first.values, 'with the values of the new bars');
  assert.match(switched.values[0], /^1\.\d{5}$/, 'at the new instrument\'s digits');
  await page.click('.top [data-l="en"]');
  const english = await rows();
  assert.equal(english.kept, 0, 'a new language writes the rows again');
  assert.deepEqual(english.titles, ['Show / hide', 'Show / hide']);
  await page.evaluate(() => window.__t.addInd('ema'));
  assert.equal((await rows()).n, 3, 'a new indicator has its row');
  assert.deepEqual(page.errors, []);
});

test('a tick writes the legend\'s figures into the nodes they stand in, each value in its line\'s colour, a new colour followed', async () => {
  const page = await s.open({ storage: seeded([{ k: 'bb' }, { k: 'macd' }]), held: Date.UTC(2026, 2, 11, 9, 30, 12) });
  await ready(page);
  await page.evaluate(() => window.__t.setSym('EURUSD'));
  await page.clock.runFor(1000);
  // Every node of the OHLC line and the value lines, marked; a watch on what the ticks change there.
  await page.evaluate(() => {
    const nodes = [];
    for (const root of document.querySelectorAll('#lgO, #ilg .vals, #plgs .vals')) {
      const walk = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
      while (walk.nextNode()) nodes.push(walk.currentNode);
    }
    window.__legendNodes = nodes;
    window.__legendWrites = [];
    const watch = new MutationObserver((list) => window.__legendWrites.push(...list.map((m) => m.type)));
    for (const root of document.querySelectorAll('#lgO, #ilg .vals, #plgs .vals')) {
      watch.observe(root, { subtree: true, childList: true, characterData: true });
    }
  });
  const shown = () => page.evaluate(() => {
    const { S, SY } = window.__t;
    const bar = S.bars.at(-1);
    const colours = (inst) => [...document.getElementById(`iv${inst.id}`).children].map((el) => getComputedStyle(el).color);
    const writes = window.__legendWrites.splice(0);
    return { ohlc: document.getElementById('lgO').textContent,
      want: `O ${bar.open.toFixed(SY.EURUSD.dg)}H ${bar.high.toFixed(SY.EURUSD.dg)}L ${bar.low.toFixed(SY.EURUSD.dg)}C ${bar.close.toFixed(SY.EURUSD.dg)}`,
      kept: window.__legendNodes.every((n) => n.isConnected), added: writes.filter((w) => w === 'childList').length,
      texts: writes.filter((w) => w === 'characterData').length, bb: colours(S.inds[0]), macd: colours(S.inds[1]),
      hist: S.inds[1].vals.h.at(-1) };
  });
  // A tick's quote moves by chance: now and then a few ticks leave the bar as it was.
  let seen = null;
  let texts = 0;
  for (let i = 0; i < 3 || (texts === 0 && i < 60); i++) {
    await page.clock.runFor(1000);
    seen = await shown();
    texts += seen.texts;
    assert.ok(seen.ohlc.startsWith(seen.want), `tick ${i}: ${seen.ohlc} for ${seen.want}`);
    assert.ok(seen.kept, `tick ${i}: every node of the legend stands`);
    assert.equal(seen.added, 0, `tick ${i}: no node added or taken`);
  }
  assert.ok(texts > 0, 'the ticks wrote texts');
  const rgb = (hex) => `rgb(${hex.match(/\w\w/g).map((h) => parseInt(h, 16)).join(', ')})`;
  const inst = await page.evaluate(() => window.__t.S.inds.map((x) => x.c));
  assert.deepEqual(seen.bb, inst[0].map(rgb), 'each band in its colour');
  assert.equal(seen.macd[0], seen.hist >= 0 ? 'rgb(43, 208, 123)' : 'rgb(217, 115, 90)', 'the histogram in its rise or fall');
  const bb = await page.evaluate(() => window.__t.S.inds[0].id);
  await page.click(`[data-iid="${bb}"] [data-iset="${bb}"]`);
  await page.click('#sBody [data-swk="ic1"]');
  await page.click('#menu [data-pc="#2BD07B"]');
  await page.click('#sSave');
  await page.clock.runFor(1000);
  assert.equal((await shown()).bb[1], 'rgb(43, 208, 123)', 'the new colour of the middle band');
  assert.deepEqual(page.errors, []);
});
