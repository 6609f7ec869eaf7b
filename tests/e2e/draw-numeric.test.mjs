// The drawings that carry numbers in Chromium: every tool of the catalogue read from stored records
// and drawn with its own elements; a retracement's labels at the pixels of their prices; the long
// tool's money at the ticket's volume; closed trades just inside and outside the plot.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { frames, openChart } from './lib/draw.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

const open = () => openChart(s, T);

// Anchor prices as offsets from a whole price p, and bar offsets from the end, for up to seven points.
const RISE = [0, 6, 2, 8, 3, 7, 1];
const BACK = [40, 34, 28, 22, 16, 10, 6];

// The page writes the Uzbek apostrophe as the turned comma.
const STOP = 'To\u02bbxtatish: 3.00 (';

// tool → [anchors, texts it must show (with P for the base price in gold's two digits)].
const TOOLS = [
  ['trend', 2, []], ['ray', 2, []], ['ext', 2, []], ['arrow', 2, []], ['path', 3, []], ['hline', 1, []],
  ['hray', 1, []], ['vline', 1, []], ['chan', 3, []], ['pitch', 3, []],
  ['xabcd', 5, ['X', 'A', 'B', 'C', 'D', '0.667', '1.500', '0.833', '0.500']],
  ['abcd', 4, ['A', 'B', 'C', 'D', '0.667', '1.500']],
  ['hs', 7, ['Chap yelka', 'Bosh', 'O\u02bbng yelka']],
  ['ell5', 6, ['(0)', '(1)', '(2)', '(3)', '(4)', '(5)']],
  ['ell3', 4, ['(0)', '(A)', '(B)', '(C)']],
  ['tri5', 5, ['A', 'B', 'C', 'D', 'E']],
  ['gbox', 2, ['0.618']], ['gsq', 2, []], ['gfan', 2, ['1x2']], ['emoji', 1, []],
  ['fibr', 2, ['0.5 (P+3)', '1.618 (P-3.708)']],
  ['fibe', 3, ['1 (P+8)', '0 (P+2)']],
  ['fibc', 3, ['0.618']], ['fibt', 2, ['2']], ['fibf', 2, ['0.382']], ['fiba', 2, ['0.618']],
  ['fibci', 2, ['1.618']], ['fibw', 3, ['0.5']], ['fibsp', 2, []],
  ['brush', 3, []], ['rect', 2, []], ['ell', 2, []], ['tri', 3, []],
  ['long', 3, ['Maqsad: 6.00 (', STOP]], ['short', 3, ['Maqsad: 6.00 (', STOP]],
  ['range', 2, []], ['text', 1, ['Matn']],
];

test('every tool read from a stored record is drawn with its hit area and its own texts', async () => {
  const page = await open();
  const shown = await page.evaluate(([tools, rise, back]) => {
    const { S, readDraws, render, tOfLg } = window.__t;
    const n = S.bars.length;
    const p = Math.round(S.bars.at(-20).close);
    const out = {};
    for (const [type, np] of tools) {
      let pts = back.slice(0, np).map((b, i) => ({ t: tOfLg(n - b), p: p + rise[i] }));
      // A long or short box: entry, then target and stop at the box's right edge.
      if (type === 'long' || type === 'short') {
        const dir = type === 'long' ? 1 : -1;
        pts = [pts[0], { t: pts[2].t, p: p + 6 * dir }, { t: pts[2].t, p: p - 3 * dir }];
      }
      const read = readDraws([{ id: 1, sym: S.sym, type, pts }]);
      S.draw = read.draws;
      render();
      out[type] = { read: read.draws.length, hits: document.querySelectorAll('#ov [data-sel="1"]').length,
        texts: [...document.querySelectorAll('#ov text')].map((e) => e.textContent) };
    }
    return { out, p, sym: S.sym };
  }, [TOOLS.map(([type, np]) => [type, np]), RISE, BACK]);
  assert.equal(shown.sym, 'XAUUSD');
  const price = (m) => m.replace(/P([+-][\d.]+)?/, (_, d) => (shown.p + Number(d ?? 0)).toFixed(2));
  for (const [type, , texts] of TOOLS) {
    const got = shown.out[type];
    assert.equal(got.read, 1, `${type} is read`);
    assert.ok(got.hits >= 1, `${type} has a hit area`);
    for (const want of texts.map(price)) {
      assert.ok(got.texts.some((x) => x === want || (want.endsWith('(') && x.startsWith(want))),
        `${type} shows "${want}": ${got.texts.join(' | ')}`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('retracement labels stand at their level prices; extended right the lines reach the plot edge', async () => {
  const page = await open();
  const got = await page.evaluate(() => {
    const { S, readDraws, render, tOfLg, xOf, yOf } = window.__t;
    const n = S.bars.length;
    const p = Math.round(S.bars.at(-20).close);
    const t0 = tOfLg(n - 40);
    const t1 = tOfLg(n - 20);
    const look = (st) => {
      S.draw = readDraws([{ id: 1, sym: S.sym, type: 'fibr', pts: [{ t: t0, p }, { t: t1, p: p + 10 }], st }]).draws;
      render();
      const label = [...document.querySelectorAll('#ov text')].find((e) => e.textContent.startsWith('0.5 ('));
      return { x: Number(label.getAttribute('x')), y: Number(label.getAttribute('y')), text: label.textContent,
        bands: document.querySelectorAll('#ov rect[fill-opacity="0.07"]').length,
        right: Math.max(...[...document.querySelectorAll('#ov path[stroke="#2BD07B"]')]
          .map((e) => Number(e.getAttribute('d').split('L')[1].split(' ')[0]))) };
    };
    return { plain: look({}), ext: look({ rx: true, rev: true, bg: false }), x0: xOf(t0), x1: xOf(t1),
      y5: yOf(p + 5), p, W: document.querySelector('#ov').getBoundingClientRect().width };
  });
  const r2 = (v) => Math.round(v * 100) / 100;
  assert.equal(got.plain.text, `0.5 (${(got.p + 5).toFixed(2)})`);
  assert.equal(got.plain.x, r2(got.x0 + 4));
  assert.equal(got.plain.y, r2(got.y5 - 7));
  assert.equal(got.plain.right, r2(got.x1), 'the 0.5 line ends at the second anchor');
  assert.equal(got.plain.bands, 8, 'a band between each pair of the nine levels that are on');
  assert.equal(got.ext.text, `0.5 (${(got.p + 5).toFixed(2)})`, 'reversed, 0.5 stays in the middle');
  assert.equal(got.ext.bands, 0);
  assert.ok(got.ext.right > got.x1 + 50, `extended right: ${got.ext.right}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a selected long box counts its money at the ticket volume, or at 0.1 lot when it is empty', async () => {
  const page = await open();
  const cases = [['', '+$60.00', '−$30.00', 'R:R nisbati 2.00 · 0.10 lot'],
    ['0.5', '+$300.00', '−$150.00', 'R:R nisbati 2.00 · 0.50 lot']];
  for (const [lots, gain, loss, ratio] of cases) {
    const texts = await page.evaluate((v) => {
      const { S, readDraws, render, tOfLg } = window.__t;
      document.getElementById('lots').value = v;
      const n = S.bars.length;
      const p = Math.round(S.bars.at(-20).close);
      const pts = [{ t: tOfLg(n - 30), p }, { t: tOfLg(n - 10), p: p + 6 }, { t: tOfLg(n - 10), p: p - 3 }];
      S.draw = readDraws([{ id: 1, sym: S.sym, type: 'long', pts }]).draws;
      S.sel = 1;
      render();
      return [...document.querySelectorAll('#ov text')].map((e) => e.textContent);
    }, lots);
    assert.ok(texts.some((x) => x.startsWith('Maqsad: 6.00 (') && x.endsWith(`· ${gain}`)), `${lots}: ${texts.join(' | ')}`);
    assert.ok(texts.some((x) => x.startsWith(STOP) && x.endsWith(`· ${loss}`)), texts.join(' | '));
    assert.ok(texts.includes(ratio), texts.join(' | '));
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a closed trade wholly 21 px left of the plot is not drawn; 19 px left it is', async () => {
  const page = await open();
  const shown = await page.evaluate(() => {
    const { S, HIST, chart, render, tOfLg } = window.__t;
    // The kit answers whole indices only; between two of them pixels run evenly.
    const ts = chart.timeScale();
    const at = (x) => {
      const i = ts.coordinateToLogical(x);
      const a = ts.logicalToCoordinate(i);
      return tOfLg(i + (x - a) / (ts.logicalToCoordinate(i + 1) - a));
    };
    const p = S.bars.at(0).close;
    S.hist = true;
    return [-21, -19].map((x) => {
      HIST.length = 0;
      HIST.push({ id: 5, sym: S.sym, dir: 1, lots: 0.1, entry: p, exit: p + 1, t: at(x - 40), tx: at(x), pnl: 10,
        reason: "Qo'lda yopildi" });
      render();
      return [...document.querySelectorAll('#ov polygon.ia title')].filter((e) => e.textContent.startsWith('#5 ')).length;
    });
  });
  assert.deepEqual(shown, [0, 2]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a head-and-shoulders with four points placed has no neckline and only two labels; the cloud fills between its spans', async () => {
  const page = await open();
  const got = await page.evaluate(() => {
    const { S, readDraws, render, tOfLg, addInd } = window.__t;
    const n = S.bars.length;
    const p = Math.round(S.bars.at(-20).close);
    const pts = [40, 34, 28, 22, 16, 10, 6].map((b, i) => ({ t: tOfLg(n - b), p: p + [0, 6, 2, 8, 3, 7, 1][i] }));
    // Four of its seven points placed: the drawing under construction.
    const [whole] = readDraws([{ id: 1, sym: S.sym, type: 'hs', pts }]).draws;
    S.draw = [];
    S.tmp = { ...whole, pts: whole.pts.slice(0, 4) };
    render();
    S.tmp = null;
    const hs = { texts: [...document.querySelectorAll('#ov text')].map((e) => e.textContent),
      neck: document.querySelectorAll('#ov line[stroke-dasharray="5 4"]').length,
      areas: document.querySelectorAll('#ov polygon[fill-opacity="0.12"]').length };
    S.draw = [];
    const inst = addInd('ichi');
    render();
    const fills = [...document.querySelectorAll('#ov polygon[fill-opacity="0.1"]')].map((e) => e.getAttribute('fill'));
    inst.vis = false;
    render();
    return { hs, fills, hidden: document.querySelectorAll('#ov polygon[fill-opacity="0.1"]').length };
  });
  assert.ok(got.hs.texts.includes('Chap yelka') && got.hs.texts.includes('Bosh'), got.hs.texts.join(' | '));
  assert.ok(!got.hs.texts.includes('O\u02bbng yelka'));
  assert.deepEqual([got.hs.neck, got.hs.areas], [0, 0]);
  assert.ok(got.fills.length >= 1, 'the cloud is filled');
  assert.ok(got.fills.every((c) => c === '#2BD07B' || c === '#D9735A'), got.fills.join(' '));
  assert.equal(got.hidden, 0, 'a hidden instance has no cloud');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
