// What the trader sees at the two common window sizes, in Uzbek, Russian and English: every cell
// of the record tables readable without scrolling sideways, the controls of a grid cell each in a
// place of its own, level labels only over the price chart, the long tool's figures inside the
// plot, and a dozen lines of the script editor.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';
import { CELL_CONTROLS, TABLE_PROBLEMS, overlaps } from '../lib/fit-checks.mjs';

// A Wednesday morning, far from the news events: the sample account with its positions, orders
// and history is seeded at this time.
const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const SIZES = [[1440, 900], [1920, 1080]];
const LANGS = ['uz', 'ru', 'en'];
const TABS = ['pos', 'ord', 'hist', 'alerts'];

let s;
before(async () => { s = await session(); });
after(() => s.close());

// The language is chosen as a trader does: the settings menu's language row.
async function useLang(page, code) {
  await page.click('#setBtn');
  await page.click(`#menu [data-l="${code}"]`);
  await settle(page);
}

// The four-chart grid with two indicators on the main chart, over the sample account.
const GRID = { qzt_mlMode: '"l4"', qzt_inds: JSON.stringify([{ k: 'ema' }, { k: 'sma' }]), qzt_clean1: 'true' };

test("every table cell is whole and on top at its centre, and a grid cell's controls never overlap nor cover the "
  + 'price axis, at both sizes in every language', async () => {
  for (const [width, height] of SIZES) {
    const page = await s.openSettled(T, GRID, { viewport: { width, height } });
    for (const lang of LANGS) {
      await useLang(page, lang);
      const where = `${width}×${height} ${lang}`;
      for (const tab of TABS) {
        await page.click(`[data-tab="${tab}"]`);
        const rows = await page.$$eval('#tbl tbody tr:not(.pad)', (trs) => trs.length);
        assert.ok(rows > 0, `${where} ${tab}: the sample account fills the table`);
        assert.deepEqual(await page.evaluate(TABLE_PROBLEMS), [], `${where} ${tab}`);
      }
      // The legend, the quick-trade strip, the favourites bar, the level labels and the window buttons.
      const { boxes, axisX, cut } = await page.evaluate(CELL_CONTROLS);
      for (const name of ['name', 'strip', 'ohlc', 'ind0', 'ind1', 'win', 'fbar']) {
        assert.ok(boxes.some((b) => b.name === name), `${where}: ${name} shown`);
      }
      assert.ok(boxes.filter((b) => b.name.startsWith('label')).length >= 2, `${where}: level labels shown`);
      assert.deepEqual(overlaps(boxes), [], where);
      assert.deepEqual(boxes.filter((b) => b.x + b.w > axisX + 0.5).map((b) => b.name), [], `${where}: over the price axis`);
      assert.deepEqual(cut, [], `${where}: texts cut`);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

// Level labels are the pills of alerts, orders and positions; their lines are the drag lines.
const levelMarks = (page) => page.evaluate(() => ({
  labels: [...document.querySelectorAll('#ov rect[rx="5"]')].map((r) => Number(r.getAttribute('y')) + 20),
  lines: [...document.querySelectorAll('#ov line[data-drag]')].map((l) => Number(l.getAttribute('y1'))),
  band: window.__t.paneH() * (1 - window.__t.S.paneTot),
  paneH: window.__t.paneH(),
}));

test('levels whose prices lie in an indicator pane show neither line nor label there', async () => {
  const page = await s.openSettled(T, { qzt_inds: JSON.stringify([{ k: 'rsi' }]), qzt_clean1: 'true' });
  const before = await levelMarks(page);
  assert.ok(before.band < before.paneH - 50, 'the pane takes the plot\'s foot');
  // The stop of the sell position and a buy stop order moved to prices that lie in the RSI pane.
  await page.evaluate(() => {
    const { POS, ORD, S, pOf, paneH } = window.__t;
    const inPane = pOf(paneH() * (1 - S.paneTot) + 30);
    const sell = POS.find((p) => p.sym === S.sym && p.dir < 0);
    sell.tp = Number(inPane.toFixed(2));
    const order = ORD.find((o) => o.sym === S.sym && o.type === 'buy_limit');
    order.sl = Number(inPane.toFixed(2));
    S.ver++;
  });
  await settle(page);
  const after = await levelMarks(page);
  assert.ok(after.labels.length >= 3 && after.lines.length >= 3, 'the levels in the price chart still show');
  assert.deepEqual(after.labels.filter((y) => y > after.band + 1), [], 'labels below the price chart');
  assert.deepEqual(after.lines.filter((y) => y > after.band), [], 'lines below the price chart');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test("the long tool's figures stay inside the plot when it ends at the last bars", async () => {
  for (const [width, height] of SIZES) {
    const page = await s.openSettled(T, {}, { viewport: { width, height } });
    for (const lang of LANGS) {
      await useLang(page, lang);
      await page.evaluate(() => {
        const { S, readDraws, tOfLg } = window.__t;
        const n = S.bars.length;
        const p = S.bars.at(-1).close;
        // From two bars back to the last bar: the box ends at the plot's right part.
        const pts = [{ t: tOfLg(n - 3), p }, { t: tOfLg(n - 1), p: p + 6 }, { t: tOfLg(n - 1), p: p - 3 }];
        S.draw = readDraws([{ id: 700, sym: S.sym, type: 'long', pts }]).draws;
        S.sel = 700;
        S.ver++;
      });
      await settle(page);
      const got = await page.evaluate(() => {
        const W = window.__t.paneW();
        const pills = [...document.querySelectorAll('#ov rect[rx="5"]')].filter((r) => ['#1E8A57', '#B4553D', '#24395E']
          .includes(r.getAttribute('fill')));
        const bar = document.querySelector('#dbar').getBoundingClientRect();
        const cw = document.querySelector('#cw').getBoundingClientRect();
        return { W, pills: pills.map((r) => [Number(r.getAttribute('x')), Number(r.getAttribute('width')),
          Number(r.getAttribute('y'))]), bar: [bar.left - cw.left, bar.top - cw.top, bar.width, bar.height] };
      });
      const where = `${width}×${height} ${lang}`;
      assert.equal(got.pills.length, 3, `${where}: target, stop and ratio`);
      for (const [x, w] of got.pills) assert.ok(x >= 4 && x + w <= got.W - 4, `${where}: pill ${x}+${w} in ${got.W}`);
      // The selected-drawing bar covers none of the figures.
      const [bx, by, bw, bh] = got.bar;
      for (const [x, w, y] of got.pills) {
        assert.ok(bx >= x + w || bx + bw <= x || by >= y + 20 || by + bh <= y, `${where}: the bar over a pill`);
      }
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('the script editor shows at least twelve lines of code at 1440 × 900', async () => {
  const page = await s.openSettled(T, {});
  await page.click('#scrBtn');
  await page.fill('#qzSrc', Array.from({ length: 20 }, (_, i) => `// line ${i + 1}`).join('\n'));
  await settle(page);
  const shown = await page.evaluate(() => {
    const code = document.querySelector('.sed .code').getBoundingClientRect();
    const out = document.querySelector('.sed .out').getBoundingClientRect();
    const area = document.querySelector('#qzSrc');
    const style = getComputedStyle(area);
    const top = area.getBoundingClientRect().top + parseFloat(style.paddingTop);
    return Math.floor((Math.min(code.bottom, out.top) - top) / parseFloat(style.lineHeight));
  });
  assert.ok(shown >= 12, `${shown} lines shown`);
  // Back on a table, the panel keeps the height the trader set.
  await page.click('[data-tab="pos"]');
  assert.equal(await page.evaluate(() => Math.round(document.querySelector('.bottom').getBoundingClientRect().height)), 240);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The contrast ratio of two colours "rgb(r, g, b)" or "#RRGGBB", as the accessibility guidelines count it.
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.startsWith('#') ? [1, 3, 5].map((i) => parseInt(c.slice(i, i + 2), 16)) : c.match(/\d+/g).map(Number);
    const lin = (v) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(bl);
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test('the bar-close countdown keeps its contrast in the light theme, on a rising and on a falling bar', async () => {
  const page = await s.openSettled(T, { qzt_light: 'true' });
  for (const sym of ['XAUUSD', 'EURUSD']) {
    await page.evaluate((k) => window.__t.setSym(k), sym);
    await settle(page);
    const got = await page.evaluate(() => {
      const text = [...document.querySelectorAll('#ov text')].find((el) => /^\d\d:\d\d$/.test(el.textContent));
      const rect = text.previousElementSibling;
      const bg = getComputedStyle(document.querySelector('.chartwrap')).backgroundColor;
      return { text: getComputedStyle(text).fill, fill: rect.getAttribute('fill'), alpha: Number(rect.getAttribute('fill-opacity')), bg };
    });
    // The tag's colour as laid over the chart's background.
    const over = got.fill.slice(1).match(/../g).map((h) => parseInt(h, 16));
    const under = got.bg.match(/\d+/g).map(Number);
    const shown = `rgb(${over.map((v, i) => Math.round(v * got.alpha + under[i] * (1 - got.alpha))).join(', ')})`;
    assert.ok(contrast(got.text, shown) >= 4.5, `${sym}: ${got.text} on ${shown}`);
  }
  await page.context().close();
});

test("the chart's alert label draws its bell from the page's own icons, not from a font", async () => {
  const page = await s.openSettled(T, {});
  const label = await page.evaluate(() => {
    const use = [...document.querySelectorAll('#ov use')].find((u) => u.getAttribute('href') === '#i-bell-simple');
    const texts = [...document.querySelectorAll('#ov text')].map((el) => el.textContent);
    // The symbol's glyph paints most of the 12 px box.
    return { use: !!use, symbol: !!document.querySelector('symbol#i-bell-simple'), painted: use?.getBBox().width > 6,
      text: texts.find((x) => x.includes('Signal')), bells: texts.filter((x) => x.includes('\u{1F514}')).length };
  });
  assert.deepEqual(label, { use: true, symbol: true, painted: true, text: 'Signal', bells: 0 });
  await page.context().close();
});
