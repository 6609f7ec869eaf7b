// The main chart in Chromium: every chart type paints its series, Heikin-Ashi swaps the candle
// data without new bars, and the legend shows the bar under the pointer with true minus signs.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const TYPES = ['candle', 'hollow', 'ha', 'bar', 'line', 'area', 'base'];
let s;
let page;
before(async () => {
  s = await session();
  page = await s.open({ clock: T });
  // Prices stand still, so two pictures of one chart type are the same picture.
  await page.evaluate(() => { window.__freeze = true; });
});
after(() => s.close());

async function pickType(id) {
  await page.click('#typeBtn');
  await page.click(`#menu [data-type="${id}"]`);
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
}

// Pixels of the series colours on the price pane, away from the rows of the last-price line.
const seriesPixels = () => page.evaluate(() => {
  const canvases = [...document.querySelectorAll('#chart canvas')];
  const pane = canvases.reduce((a, b) => (b.width * b.height > a.width * a.height ? b : a));
  const { data, width, height } = pane.getContext('2d').getImageData(0, 0, pane.width, pane.height);
  const bars = window.__t.S.bars;
  const priceRow = Math.round(window.__t.yOf(bars[bars.length - 1].close) * (pane.height / pane.clientHeight));
  const inks = [[43, 208, 123], [217, 115, 90], [209, 176, 98]];
  let count = 0;
  let hash = 0;
  for (let y = 0; y < height; y++) {
    if (Math.abs(y - priceRow) <= 3) continue;
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const ink = inks.some(([r, g, b]) => Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) + Math.abs(data[i + 2] - b) < 60);
      if (ink) { count++; hash = (hash * 31 + x * 7 + y) >>> 0; }
    }
  }
  return { count, hash };
});

test('every chart type paints its series on the price pane', async () => {
  for (const id of TYPES) {
    await pickType(id);
    const { count } = await seriesPixels();
    assert.ok(count > 500, `${id}: ${count} series pixels`);
    assert.equal(await page.getAttribute('#typeIc use', 'href'), `#${{ line: 'i-chart-line' }[id] ?? `c-${id}`}`);
  }
  assert.deepEqual(page.errors, []);
});

test('Heikin-Ashi swaps the candle data in place and back, with no new bars', async () => {
  await pickType('candle');
  const plain = await seriesPixels();
  await page.evaluate(() => { window.__bars0 = window.__t.S.bars; });
  await pickType('ha');
  const ha = await seriesPixels();
  await pickType('candle');
  const back = await seriesPixels();
  assert.ok(await page.evaluate(() => window.__t.S.bars === window.__bars0), 'the same bar list throughout');
  assert.notEqual(ha.hash, plain.hash, 'Heikin-Ashi bodies differ from the bars');
  assert.deepEqual(back, plain);
});

// Moves the pointer over bar i (or over a time beyond the bars) and reads the OHLC line.
async function legendAt(time) {
  const box = await page.locator('#chart').boundingBox();
  const x = await page.evaluate((t) => window.__t.xOf(t), time);
  await page.mouse.move(box.x + x, box.y + box.height / 2);
  return page.textContent('#lgO');
}

test('the legend follows the pointer, signs with U+2212 and shows the live bar beyond the bars', async () => {
  await pickType('candle');
  const { bars, fall, rise, fmt } = await page.evaluate(() => {
    const b = window.__t.S.bars;
    const dg = window.__t.SY.XAUUSD.dg;
    const visible = b.slice(-60, -2);
    const f = visible.find((x) => x.close < x.open);
    const r = visible.find((x) => x.close > x.open);
    const text = (x) => ({ time: x.time + 1800, ch: Math.abs(x.close - x.open).toFixed(dg),
      pct: Math.abs(((x.close - x.open) / x.open) * 100).toFixed(2), c: x.close.toFixed(dg) });
    return { bars: b.length, fall: text(f), rise: text(r), fmt: text(b[b.length - 1]) };
  });
  const down = await legendAt(fall.time);
  assert.ok(down.endsWith(`\u2212${fall.ch} (\u2212${fall.pct}%)`), down);
  assert.ok(!down.includes('-'), 'no hyphen as a minus');
  const up = await legendAt(rise.time);
  assert.ok(up.endsWith(`+${rise.ch} (+${rise.pct}%)`), up);
  const future = await page.evaluate(() => { const b = window.__t.S.bars; return b[b.length - 1].time + 6 * 3600; });
  const live = await legendAt(future);
  assert.ok(live.includes(`C ${fmt.c}`), `beyond the bars: ${live}`);
  assert.equal(await page.evaluate(() => window.__t.S.bars.length), bars);
});

test('the ticks hand the live bar to the shown series alone; a type shown later holds every bar', async () => {
  // One-minute bars from the start, whose regions feed the hidden series so that a type shows at once.
  const lay = JSON.stringify([{ id: 1, name: 'Nomsiz', sym: 'EURUSD', tf: '1m', type: 'candle' }]);
  const ticking = await s.open({ storage: { qzt_layouts: lay, qzt_curLay: '1' }, held: T });
  await ticking.waitForFunction(() => window.__t);
  assert.ok(await ticking.evaluate(() => window.__t.S.tf === '1m'
    && window.__t.MAIN.line.data().length === window.__t.S.bars.length), 'the hidden series fed at the start');
  // Each series of another type counts the points handed to it while it is hidden.
  await ticking.evaluate(() => {
    window.__updates = {};
    for (const [id, se] of Object.entries(window.__t.MAIN)) {
      const update = se.update.bind(se);
      se.update = (pt) => {
        if (!se.options().visible) window.__updates[id] = (window.__updates[id] ?? 0) + 1;
        update(pt);
      };
    }
  });
  const bars0 = await ticking.evaluate(() => window.__t.S.bars.length);
  // Each series against the bars it shows: the bars themselves, or their closes.
  const holdsBars = (id) => ticking.evaluate((id) => {
    const { S, MAIN } = window.__t;
    const got = MAIN[id].data();
    const want = S.bars.map((b) => (id === 'bar' ? { time: b.time, open: b.open, high: b.high, low: b.low, close: b.close }
      : { time: b.time, value: b.close }));
    if (got.length !== want.length) return `${got.length} points for ${want.length} bars`;
    const at = want.findIndex((w, i) => Object.keys(w).some((k) => got[i][k] !== w[k]));
    return at < 0 ? 'every bar' : `bar ${at}: ${JSON.stringify(got[at])} for ${JSON.stringify(want[at])}`;
  }, id);
  const show = async (id) => {
    await ticking.click('#typeBtn');
    await ticking.click(`#menu [data-type="${id}"]`);
  };
  await ticking.clock.runFor(150_000);
  assert.deepEqual(await ticking.evaluate(() => window.__updates), {}, 'no point handed to a hidden series');
  for (const id of ['bar', 'line', 'area', 'base']) {
    await show(id);
    assert.equal(await holdsBars(id), 'every bar', `${id} shown after the ticks`);
  }
  // Ticks while the baseline shows, then the line again: it takes the bars it missed meanwhile.
  await ticking.clock.runFor(70_000);
  await show('line');
  assert.equal(await holdsBars('line'), 'every bar', 'line shown again');
  assert.ok(await ticking.evaluate(() => window.__t.S.bars.length) >= bars0 + 3, 'new bars during the ticks');
  assert.deepEqual(ticking.errors, []);
});

// Records every text the kit writes on a canvas, with the canvas it went to.
function keepCanvasTexts() {
  const fill = CanvasRenderingContext2D.prototype.fillText;
  window.__texts = [];
  CanvasRenderingContext2D.prototype.fillText = function fillText(text, ...at) {
    window.__texts.push({ canvas: this.canvas, text: String(text) });
    return fill.call(this, text, ...at);
  };
}

// The texts painted on the price axis (the canvases right of the price pane) since the last call.
const axisTexts = (p) => p.evaluate(() => {
  const canvases = [...document.querySelectorAll('#chart canvas')];
  const pane = canvases.reduce((a, b) => (b.width * b.height > a.width * a.height ? b : a));
  const right = pane.getBoundingClientRect().right;
  const texts = window.__texts.filter((x) => x.canvas.getBoundingClientRect().left >= right - 1).map((x) => x.text);
  window.__texts = [];
  return texts;
});

test('after each switch the price axis writes its marks and the last price with the instrument\'s digits', async () => {
  const p = await s.open({ storage: { qzt_inds: '[]', qzt_clean1: 'true' }, held: T, init: keepCanvasTexts });
  await p.evaluate(() => { window.__freeze = true; });
  // Each step shows another type too, so a series hidden until then writes its last price.
  for (const [sym, tf, type] of [['XAUUSD', '1h', 'line'], ['EURUSD', '15m', 'candle'], ['USDJPY', '5m', 'bar'],
    ['XAUUSD', '4h', 'area'], ['GBPUSD', '1h', 'base'], ['XAUUSD', '15m', 'hollow']]) {
    await p.evaluate(([k, c]) => { window.__t.setSym(k); window.__t.setTF(c); }, [sym, tf]);
    await p.click('#typeBtn');
    await p.click(`#menu [data-type="${type}"]`);
    await axisTexts(p);
    // The kit paints on the frames the held clock lets run.
    await p.clock.runFor(100);
    const texts = await axisTexts(p);
    const { dg, close } = await p.evaluate((k) => ({ dg: window.__t.SY[k].dg, close: window.__t.S.bars.at(-1).close }), sym);
    assert.ok(texts.length >= 4, `${sym} ${type}: ${texts.join(' ')}`);
    assert.deepEqual(texts.filter((x) => !new RegExp(`^\\d+\\.\\d{${dg}}$`).test(x)), [], `${sym} ${type}: ${dg} digits`);
    // The last price as the kit rounds it to the instrument's step.
    assert.ok(texts.some((x) => Math.abs(Number(x) - close) <= 0.5 * 10 ** -dg + 1e-9),
      `${sym} ${type}: the last price ${close} among ${texts.join(' ')}`);
  }
  assert.deepEqual(p.errors, []);
});

test('a switch with the bid line off and own candle colours changes the series only in their price format', async () => {
  const p = await s.open({ held: T, storage: { qzt_inds: '[]', qzt_clean1: 'true',
    qzt_cprops: JSON.stringify({ bid: false, col: { up: '#1E9E5A', dn: '#C9503A' } }) } });
  // Every option change a series is given, by the kit's series type and the option names.
  const changes = () => p.evaluate(() => {
    const list = window.__changes ?? [];
    window.__changes = [];
    return list;
  });
  await p.evaluate(() => {
    const proto = Object.getPrototypeOf(window.__t.MAIN.candle);
    const apply = proto.applyOptions;
    proto.applyOptions = function applyOptions(options) {
      (window.__changes ??= []).push(`${this.seriesType()}: ${Object.keys(options).join(' ')}`);
      return apply.call(this, options);
    };
  });
  // Each instrument has other digits than the one before it, and the line is first shown on three.
  const digits = (kind) => p.evaluate((k) => [(k === 'Line' ? window.__t.MAIN.line : window.__t.MAIN.candle).options()
    .priceFormat.precision, window.__t.SY[window.__t.S.sym].dg], kind);
  for (const [sym, tf, type] of [['EURUSD', '15m', 'candle'], ['USDJPY', '5m', 'hollow'], ['XAUUSD', '4h', 'line'],
    ['EURUSD', '1h', 'line'], ['XAUUSD', '15m', 'hollow']]) {
    const shown = type === 'line' ? 'Line' : 'Candlestick';
    await p.click('#typeBtn');
    await p.click(`#menu [data-type="${type}"]`);
    // A series shown by a switch of type takes the instrument's format as it shows.
    const [has, wants] = await digits(shown);
    assert.equal(has, wants, `${type} shown`);
    await changes();
    await p.evaluate(([k, c]) => { window.__t.setSym(k); window.__t.setTF(c); }, [sym, tf]);
    // The price axis writes its marks by the candles, shown or not; hidden series take the format as they show.
    const expected = [...new Set(['Candlestick', shown])].map((kind) => `${kind}: priceFormat`);
    assert.deepEqual(await changes(), expected, `${sym} ${type}`);
    const look = await p.evaluate((kind) => ({ bid: (kind === 'Line' ? window.__t.MAIN.line : window.__t.MAIN.candle)
      .options().priceLineVisible, down: window.__t.MAIN.candle.options().downColor }), shown);
    assert.deepEqual(look, { bid: false, down: '#C9503A' }, `${sym} ${type}`);
    const [now, want] = await digits(shown);
    assert.equal(now, want, `${sym} ${type}`);
  }
  assert.deepEqual(p.errors, []);
});
