// The top bar's full screen, chart picture and alert dialog in Chromium on a held clock; the host's
// refusals come from a page served under a permissions policy that forbids full screen and the
// clipboard.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { servePage, session, settle, WAIT_MS } from './lib/page.mjs';
import { within } from '../lib/wait.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const MAGENTA = '#FF00FF';
let s;
let forbidding;
before(async () => {
  [s, forbidding] = await Promise.all([session(),
    servePage({ 'permissions-policy': 'fullscreen=(), clipboard-write=()' })]);
});
after(() => Promise.all([s.close(), forbidding.close()]));

const toastText = (page) => page.$eval('#toast', (el) => (el.classList.contains('show') ? el.textContent : ''));
const genOpen = (page) => page.$eval('#genM', (el) => !el.hidden);
const openTools = (opts = {}) => s.openSettled(T, { qzlang: 'en', qzt_inds: '[]' }, opts);

test('full screen comes and goes from its button; a host that forbids it gets the refusal toast', async () => {
  const page = await openTools();
  await page.click('#fsBtn');
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
  await page.click('#fsBtn');
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal(await toastText(page), '');
  const refused = await openTools({ base: forbidding.url });
  await refused.click('#fsBtn');
  await refused.waitForFunction(() => document.querySelector('#toast').classList.contains('bad'));
  assert.equal(await toastText(refused), "The browser didn't allow fullscreen");
  assert.equal(await refused.evaluate(() => document.fullscreenElement), null);
  assert.deepEqual([...page.errors, ...refused.errors], []);
});

/** A vertical line through the middle of bar i and a horizontal line at price p, both magenta and wide. */
function markBar(page, i, p) {
  return page.evaluate(([at, price, colour]) => {
    const { S, newDraw } = window.__t;
    const nom = S.bars[at + 1].time - S.bars[at].time;
    for (const d of [newDraw('vline', [{ t: S.bars[at].time + nom / 2, p: price }]), newDraw('hline', [{ t: S.bars[at].time, p: price }])]) {
      d.st.c = colour;
      d.st.w = 3;
    }
    S.sel = null;
    S.ver += 1;
  }, [i, p, MAGENTA]);
}

/** The picture in the dialog, read back: its size and the colours at the given picture pixels. */
const readPicture = (page, points) => page.evaluate(async (pts) => {
  const img = document.querySelector('#gBody img.shot');
  await img.decode();
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  const ctx = c.getContext('2d');
  ctx.drawImage(img, 0, 0);
  const at = ([x, y]) => Array.from(ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3));
  const head = ctx.getImageData(0, 0, c.width, Math.round(40 * devicePixelRatio)).data;
  let bright = 0;
  for (let j = 0; j < head.length; j += 4) if (head[j] > 200 && head[j + 1] > 200 && head[j + 2] > 200) bright += 1;
  return { w: c.width, h: c.height, colours: pts.map(at), bright };
}, points);

const isMagenta = ([r, g, b]) => r > 180 && g < 110 && b > 180;
const near = (rgb, hex) => rgb.every((v, j) => Math.abs(v - parseInt(hex.slice(1 + 2 * j, 3 + 2 * j), 16)) < 40);

for (const scale of [1, 1.5]) {
  test(`at display scale ${scale} the picture has the chart's size in display pixels, overlay over the candles`, async () => {
    const page = await openTools({ scale });
    const geo = await page.evaluate(() => {
      const { S, chart } = window.__t;
      const ts = chart.timeScale();
      const r = ts.getVisibleLogicalRange();
      // The visible bar with the tallest body: its middle is plainly the candle's colour.
      let best = -1;
      for (let i = Math.ceil(r.from) + 5; i < Math.min(S.bars.length - 2, Math.floor(r.to)); i++) {
        const b = S.bars[i];
        if (best < 0 || Math.abs(b.close - b.open) > Math.abs(S.bars[best].close - S.bars[best].open)) best = i;
      }
      const b = S.bars[best];
      const box = document.querySelector('#chart').getBoundingClientRect();
      // The horizontal line halfway between the lowest low and the highest high in view.
      const shown = S.bars.slice(Math.max(0, Math.ceil(r.from)), Math.floor(r.to));
      const p = (Math.min(...shown.map((x) => x.low)) + Math.max(...shown.map((x) => x.high))) / 2;
      return { i: best, x: ts.logicalToCoordinate(best), p, w: box.width, h: box.height };
    });
    await markBar(page, geo.i, geo.p);
    await settle(page);
    const yLine = await page.evaluate((p) => window.__t.yOf(p), geo.p);
    await page.evaluate(() => window.__t.snapshot());
    await page.waitForFunction(() => document.querySelector('#gBody img.shot')?.complete);
    const top = 40;
    const px = (x, y) => [x * scale, (y + top) * scale];
    const pic = await readPicture(page, [
      px(geo.x, 30), px(geo.x + 8, 30), px(geo.x - 8, 30),
      px(40, yLine), px(40, yLine + 8), px(40, yLine - 8),
    ]);
    assert.equal(pic.w, Math.round(geo.w * scale), 'width');
    assert.equal(pic.h, Math.round((geo.h + top) * scale), 'height: the chart and the header');
    const [onV, rightV, leftV, onH, belowH, aboveH] = pic.colours;
    assert.ok(isMagenta(onV) && !isMagenta(rightV) && !isMagenta(leftV), `vertical line at the bar: ${pic.colours}`);
    assert.ok(isMagenta(onH) && !isMagenta(belowH) && !isMagenta(aboveH), `horizontal line at its price: ${pic.colours}`);
    assert.ok(pic.bright > 50, 'the header has its text');
    assert.equal(await page.$eval('#gTitle', (el) => el.textContent), 'Chart snapshot');
    assert.equal(await page.$eval('#genM .mbox', (el) => el.style.width), 'min(900px, 100%)');
    assert.deepEqual(page.errors, []);
  });
}

// Held from before the page loads: the start-up's market tick adds no random step to the prices.
const holdPrices = () => { window.__freeze = true; };

/** CSS heights of the lines drawn across the whole chart: the bid line and the overlay's levels. */
const linesAcross = () => [window.__t.yOf(window.__t.S.bars.at(-1).close),
  ...[...document.querySelectorAll('#ov line')].filter((l) => l.getAttribute('y1') === l.getAttribute('y2'))
    .map((l) => Number(l.getAttribute('y1')))];

test('the candles in the picture sit where the chart draws them', async () => {
  const page = await openTools({ scale: 1.5, init: holdPrices });
  const bodies = await page.evaluate((across) => {
    const { S, chart, yOf } = window.__t;
    const ts = chart.timeScale();
    const r = ts.getVisibleLogicalRange();
    // A body's middle is read where no line across the chart covers it.
    const clear = (y) => across.every((at) => Math.abs(at - y) > 4);
    const out = [];
    for (let i = Math.ceil(r.from) + 2; i < S.bars.length - 2 && out.length < 3; i++) {
      const b = S.bars[i];
      const h = Math.abs(yOf(b.open) - yOf(b.close));
      const y = yOf((b.open + b.close) / 2);
      if (h > 12 && clear(y)) out.push({ x: ts.logicalToCoordinate(i), y, up: b.close >= b.open });
    }
    return out;
  }, await page.evaluate(linesAcross));
  assert.ok(bodies.length >= 2, 'bars with tall bodies in view');
  await page.evaluate(() => window.__t.snapshot());
  const pic = await readPicture(page, bodies.map((b) => [b.x * 1.5, (b.y + 40) * 1.5]));
  pic.colours.forEach((rgb, j) => {
    assert.ok(near(rgb, bodies[j].up ? '#2BD07B' : '#D9735A'), `body ${j}: ${rgb}`);
  });
});

test('the copy puts the picture on the clipboard; a host that forbids it gets the refusal and the dialog stays', async () => {
  const page = await openTools();
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.evaluate(() => window.__t.snapshot());
  await page.click('#gCopy');
  await page.waitForFunction(() => document.querySelector('#toast').textContent === 'Picture copied');
  const copied = await page.evaluate(async () => {
    const [item] = await navigator.clipboard.read();
    const blob = await item.getType('image/png');
    const bmp = await createImageBitmap(blob);
    const img = document.querySelector('#gBody img.shot');
    return [item.types, bmp.width, bmp.height, img.naturalWidth, img.naturalHeight];
  });
  assert.deepEqual(copied.slice(0, 1), [['image/png']]);
  assert.deepEqual(copied.slice(1, 3), copied.slice(3));
  const refused = await openTools({ base: forbidding.url });
  await refused.evaluate(() => window.__t.snapshot());
  await refused.click('#gCopy');
  await refused.waitForFunction(() => document.querySelector('#toast').classList.contains('bad'));
  assert.equal(await toastText(refused), "The browser didn't allow copying. Save it with a right-click.");
  assert.equal(await genOpen(refused), true);
  assert.deepEqual([...page.errors, ...refused.errors], []);
});

// The held clock keeps the chart's next frame away: each change still waits for it as the picture is taken.
test('a picture taken before the chart has drawn a scroll or a zoom comes, and the change is drawn after it', async () => {
  const spacing = () => {
    const ts = window.__t.chart.timeScale();
    return ts.logicalToCoordinate(100) - ts.logicalToCoordinate(99);
  };
  const margin = () => window.__t.chart.timeScale().scrollPosition();
  const zoomIn = async (page) => {
    const box = await page.locator('#cw').boundingBox();
    await page.mouse.click(box.x + 300, box.y + 200, { button: 'right' });
    await page.click('#menu [data-cm="zin"]');
  };
  // [what, the change as a trader makes it, what it changes once drawn]
  const CASES = [
    ['the right margin switched off', (page) => page.click('#shiftBtn'), margin],
    ['a zoom step from the chart menu', zoomIn, spacing],
  ];
  for (const [what, change, read] of CASES) {
    const page = await openTools();
    const before = await page.evaluate(read);
    const box = await page.evaluate(() => document.querySelector('#chart').getBoundingClientRect().toJSON());
    await change(page);
    // A page that never comes back from the click fails here, not at the runner's end.
    await within(WAIT_MS, `${what}: the picture`, (async () => {
      await page.click('#shotBtn');
      await page.waitForFunction(() => document.querySelector('#gBody img.shot')?.complete);
    })());
    const pic = await readPicture(page, []);
    assert.deepEqual([pic.w, pic.h], [Math.round(box.width), Math.round(box.height + 40)], what);
    assert.equal(await page.evaluate(read), before, `${what}: not drawn yet`);
    await settle(page);
    assert.notEqual(await page.evaluate(read), before, `${what}: drawn on the next frame`);
    assert.deepEqual(page.errors, [], what);
  }
});

test('a picture that cannot be taken says so and opens nothing', async () => {
  const page = await openTools();
  await page.evaluate(() => {
    HTMLCanvasElement.prototype.toDataURL = () => { throw new DOMException('tainted', 'SecurityError'); };
  });
  await page.click('#shotBtn');
  await page.waitForFunction(() => document.querySelector('#toast').classList.contains('bad'));
  assert.equal(await toastText(page), "Couldn't take the picture");
  assert.equal(await genOpen(page), false);
});

test('the alert dialog suggests a price on the side of its condition and keeps to its rules', async () => {
  const page = await openTools();
  const MID = 4000;
  const mismatch = "Price doesn't match the condition";
  const noPrice = 'Enter the order price.';
  // [condition, typed price, toast, price of the alert made or null]
  const CASES = [
    ['up', '4000.00', mismatch, null],
    ['up', '4000.01', 'Alert set: XAUUSD 4000.01', 4000.01],
    ['up', '3999.99', mismatch, null],
    ['dn', '4000', mismatch, null],
    ['dn', '3999.99', 'Alert set: XAUUSD 3999.99', 3999.99],
    ['dn', '4000,01', mismatch, null],
    ['up', '4100,5', 'Alert set: XAUUSD 4100.50', 4100.5],
    ['up', '', noPrice, null],
    ['up', 'abc', noPrice, null],
    ['dn', '-5', noPrice, null],
    // Beyond what the terminal holds, and a number too long to be finite.
    ['up', '100000000000', noPrice, null],
    ['up', '9'.repeat(400), noPrice, null],
  ];
  await page.evaluate((mid) => { window.__t.SY.XAUUSD.p = mid; }, MID);
  for (const [cond, typed, said, made] of CASES) {
    const count = await page.evaluate(() => window.__t.ALERTS.length);
    await page.click('#alBtn');
    assert.equal(await page.$eval('#gTitle', (el) => el.textContent), 'Create alert');
    assert.equal(await page.$eval('#gBody p.muted', (el) => el.textContent), 'XAUUSD · 3999.85');
    assert.equal(await page.$eval('#gCond', (el) => el.value), 'up');
    assert.equal(await page.inputValue('#gPrice'), '4005.20');
    await page.selectOption('#gCond', 'dn');
    assert.equal(await page.inputValue('#gPrice'), '3994.80');
    await page.selectOption('#gCond', cond);
    await page.fill('#gPrice', typed);
    await page.keyboard.press('Enter');
    assert.equal(await toastText(page), said, `${cond} ${typed}`);
    assert.equal(await genOpen(page), false, `${cond} ${typed}: the dialog closes`);
    const alerts = await page.evaluate(() => window.__t.ALERTS.map((a) => [a.sym, a.price, a.above]));
    assert.equal(alerts.length, count + (made == null ? 0 : 1), `${cond} ${typed}`);
    if (made != null) assert.deepEqual(alerts.at(-1), ['XAUUSD', made, cond === 'up']);
  }
  // The mid at opening holds, whatever the price does while the dialog is open.
  await page.click('#alBtn');
  await page.evaluate(() => { window.__t.SY.XAUUSD.p = 4200; });
  await page.fill('#gPrice', '4100');
  await page.click('#gOk');
  assert.equal(await toastText(page), 'Alert set: XAUUSD 4100.00');
  assert.deepEqual(page.errors, []);
});
