// The terminal fits the common screens in every interface language, in real Chromium: no control
// of the top bar, the ticket, the tables or the account bar off screen or under another; the
// Cyrillic interface face; no stray text selection from a drag across the panels.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

// The language marker "2" keeps a stored "lat" as the newer orthography.
const inLang = (code, extra = {}) => ({ qzlang: code, qzlv: '2', ...extra });
const ready = (page) => page.waitForFunction(() => window.__t?.S?.bars?.length > 0);

/** The families Chromium drew an element's text with. */
async function drawnFamilies(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const { root } = await cdp.send('DOM.getDocument');
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
  await cdp.detach();
  return fonts.map((f) => f.familyName).sort();
}

// The embedded faces; anything else is a system fallback.
const EMBEDDED = ['Figtree', 'Commissioner', 'JetBrains Mono'];

test('interface text is drawn in embedded faces only, Cyrillic letters in the Cyrillic companion face', async () => {
  // Each case: [language, a text element of the interface, the face its letters must be drawn in].
  const cases = [
    ['uz', '#indBtn > span', 'Figtree'],
    ['en', '#tabs [data-tab="log"]', 'Figtree'],
    ['ru', '#indBtn > span', 'Commissioner'],
    ['ru', '#tabs [data-tab="pos"]', 'Commissioner'],
    ['cyr', '#indBtn > span', 'Commissioner'],
    // Uzbek Cyrillic letters outside the Russian alphabet (Ҳ in "Ҳажм").
    ['cyr', '#ticket > .f:has(> .lot) > span', 'Commissioner'],
  ];
  // One page a language: reading its faces changes nothing.
  const pages = new Map();
  for (const [lang, selector, face] of cases) {
    if (!pages.has(lang)) {
      pages.set(lang, await s.open({ storage: inLang(lang) }));
      await ready(pages.get(lang));
    }
    const page = pages.get(lang);
    await page.evaluate(async (sel) => {
      await document.fonts.load('600 13px Figtree', document.querySelector(sel).textContent);
      await document.fonts.ready;
    }, selector);
    const text = await page.locator(selector).textContent();
    // A variable face reports its family with the name of its default instance ("Figtree Light").
    const drawn = await drawnFamilies(page, selector);
    const what = `${lang} ${selector} "${text}": ${drawn}`;
    assert.ok(drawn.some((f) => f.startsWith(face)), what);
    assert.ok(drawn.every((f) => EMBEDDED.some((e) => f.startsWith(e))), what);
  }
});

const LANGS = ['uz', 'lat', 'cyr', 'ru', 'en'];
const SIZES = [[1440, 900], [1920, 1080]];
// The shell's bridge object makes the page's desktop layer add its window buttons to the top bar.
const SHELL = () => { window.__TVK__ = { core: { invoke: () => Promise.resolve(null) } }; };

const frames = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));

/**
 * Every shown control of each region that is whole inside the window and the region's visible box
 * and on top at its centre; answers the faults found, each named, and how many were checked.
 */
function controlFaults() {
  const REGIONS = [
    ['top bar', '.top', 'button, a'],
    ['ticket', '#secTk', 'button, input, select'],
    ['table', '#tbl', 'button'],
  ];
  const faults = [];
  let checked = 0;
  const W = innerWidth;
  const H = innerHeight;
  for (const [name, sel, controls] of REGIONS) {
    const region = document.querySelector(sel);
    const box = region.getBoundingClientRect();
    for (const el of region.querySelectorAll(controls)) {
      const r = el.getBoundingClientRect();
      if (!el.getClientRects().length || r.width === 0) continue;
      // Table rows below the area's height are reached by scrolling down, as in any table.
      if (name === 'table' && (r.top + r.height / 2 < box.top || r.top + r.height / 2 > box.bottom)) continue;
      checked += 1;
      const label = `${name} ${el.id || el.dataset.mode || el.dataset.cancel || el.dataset.closep || el.dataset.mod || el.textContent.trim() || el.className}`;
      if (r.left < 0 || r.top < 0 || r.right > W + 0.5 || r.bottom > H + 0.5) faults.push(`${label} off screen`);
      else if (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.bottom > box.bottom + 0.5) faults.push(`${label} cut off`);
      else {
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (!hit || !(el === hit || el.contains(hit))) faults.push(`${label} under ${hit?.className || hit?.tagName}`);
      }
    }
  }
  // The account bar keeps one line inside the window, over the tables and under nothing.
  const bar = document.getElementById('acBar');
  const b = bar.getBoundingClientRect();
  const mid = (r) => (r.top + r.bottom) / 2;
  const off = [...bar.children].filter((c) => c.getClientRects().length && Math.abs(mid(c.getBoundingClientRect()) - mid(b)) > 4);
  if (off.length) faults.push(`account bar wraps: ${off.map((c) => c.textContent).join(', ')}`);
  if (b.right > W + 0.5 || b.bottom > H + 0.5) faults.push('account bar off screen');
  if (!bar.contains(document.elementFromPoint(b.left + 20, b.top + b.height / 2))) faults.push('account bar covered');
  return { faults, checked };
}

test('no control of the top bar, the ticket or the tables is off screen, cut off or covered', async () => {
  for (const frame of ['browser', 'shell']) {
    for (const lang of LANGS) {
      const page = await s.open({ storage: inLang(lang), init: frame === 'shell' ? SHELL : undefined });
      await ready(page);
      await page.evaluate(() => document.fonts.ready);
      if (frame === 'shell') assert.equal(await page.locator('.top > .wctl button').count(), 4, 'the frame is built');
      // The taller pending form and the widest table are the ones to fit.
      await page.click('[data-mode="pending"]');
      for (const [width, height] of SIZES) {
        await page.setViewportSize({ width, height });
        for (const tab of ['pos', 'ord']) {
          await page.click(`#tabs [data-tab="${tab}"]`);
          await frames(page);
          const { faults, checked } = await page.evaluate(controlFaults);
          const where = `${frame} ${lang} ${width}×${height} ${tab}`;
          assert.ok(checked > 40, `${where}: ${checked} controls checked`);
          assert.deepEqual(faults, [], where);
        }
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  }
});

test('the top bar takes back what it dropped once there is room again', async () => {
  const page = await s.open({ storage: inLang('ru'), viewport: { width: 1920, height: 1080 } });
  await ready(page);
  await page.evaluate(() => document.fonts.ready);
  await frames(page);
  const shown = () => page.evaluate(() => ['.top .lng', '#aBal', '#aPl', '.top .kab', '#rpBtn .hl2']
    .map((sel) => document.querySelector(sel).getClientRects().length > 0));
  const wide = await shown();
  assert.ok(wide.includes(false), `Russian drops something at 1920: ${wide}`);
  await page.evaluate(() => window.__t.setLang('uz'));
  await frames(page);
  assert.deepEqual(await shown(), [true, true, true, true, true], 'Uzbek at 1920 shows the whole bar');
  await page.setViewportSize({ width: 1440, height: 900 });
  await frames(page);
  assert.deepEqual(await shown(), [false, false, false, false, false], 'narrower, the bar drops the same parts');
});

const T0 = Date.UTC(2025, 0, 8, 12);
// Resolves once the page has been laid out and its size watchers told (the clock may be held).
const rendered = (page) => page.evaluate(() => new Promise((ok) => {
  const sized = new ResizeObserver(() => {
    sized.disconnect();
    ok();
  });
  sized.observe(document.body);
}));

// The top bar's steps on, whether it fits with them, and whether it overflows with one step fewer.
const topFit = () => {
  const top = document.querySelector('.top');
  const over = () => top.scrollWidth > top.clientWidth + 1;
  const n = [...top.classList].filter((c) => /^fit\d$/.test(c)).length;
  const fits = !over();
  let fewerOverflows = true;
  if (n) {
    top.classList.remove(`fit${n - 1}`);
    fewerOverflows = over();
    top.classList.add(`fit${n - 1}`);
  }
  // The try above is the test's own.
  window.__topWatch?.takeRecords();
  return { n, fits, fewerOverflows };
};

test('tab switches back and forth keep the top bar at its fewest steps, without trying them again, the figures moving', async () => {
  const tabs = JSON.stringify([{ s: 'XAUUSD', tf: '1h' }, { s: 'EURUSD', tf: '15m' }]);
  // The clock held: no tick moves a figure of the bar and no save marks its layout name meanwhile.
  const page = await s.openSettled(T0, inLang('ru', { qzt_ctabs: tabs, qzt_ctabi: '0' }));
  await page.evaluate(() => document.fonts.ready);
  const show = async (tab) => {
    await page.click(`#ctabs [data-cti="${tab}"]`);
    await page.clock.runFor(16);
    await rendered(page);
  };
  for (const tab of [1, 0, 1, 0]) await show(tab);
  await page.evaluate(() => {
    window.__topClasses = [];
    window.__topWatch = new MutationObserver((list) => window.__topClasses.push(...list.map((m) => m.oldValue)));
    window.__topWatch.observe(document.querySelector('.top'), { attributeOldValue: true, attributeFilter: ['class'] });
  });
  for (const tab of [1, 0, 1]) {
    // The account figures move meanwhile, each within its measured box, and one box follows its
    // text again as before it was measured, with a text of the same shape: the bar stands as it stood.
    const moved = await page.evaluate(() => {
      const boxes = [...document.querySelectorAll('.top tvk-fig')].filter((box) => /\d/.test(box.firstChild?.data ?? ''));
      for (const box of boxes) box.firstChild.data = box.firstChild.data.replace(/\d/g, (d) => String((Number(d) + 1) % 10));
      const measured = boxes.filter((box) => box.classList.contains('fixed')).length;
      boxes[0]?.classList.remove('fixed');
      boxes[0]?.style.removeProperty('width');
      boxes[0]?.style.removeProperty('height');
      return { boxes: boxes.length, measured };
    });
    assert.ok(moved.boxes > 0 && moved.measured > 0, `the bar shows figures in measured boxes: ${JSON.stringify(moved)}`);
    await show(tab);
    const fit = await page.evaluate(topFit);
    assert.ok(fit.n > 0 && fit.fits && fit.fewerOverflows, `tab ${tab}: ${JSON.stringify(fit)}`);
  }
  assert.deepEqual(await page.evaluate(() => window.__topClasses), [], 'the steps stand as they were found');
  // Another language measures again, and the first one comes back to its steps.
  for (const lang of ['uz', 'ru']) {
    await page.evaluate((code) => window.__t.setLang(code), lang);
    await page.clock.runFor(16);
    await rendered(page);
    const fit = await page.evaluate(topFit);
    assert.ok(fit.fits && fit.fewerOverflows, `${lang}: ${JSON.stringify(fit)}`);
  }
  assert.deepEqual(page.errors, []);
});

test('a drag from the chart across the panels selects no text; a drag in a field still does', async () => {
  const page = await s.open({ storage: inLang('en') });
  await ready(page);
  const at = (sel) => page.locator(sel).first().boundingBox();
  const chart = await at('#cw');
  const watch = await at('#wl');
  const table = await at('#tbl');
  await page.mouse.move(chart.x + 20, chart.y + chart.height - 60);
  await page.mouse.down();
  for (const [x, y] of [[watch.x + 100, watch.y + 60], [table.x + 300, table.y + 40], [watch.x + 150, watch.y + 200]]) {
    await page.mouse.move(x, y, { steps: 8 });
  }
  await page.mouse.up();
  assert.equal(await page.evaluate(() => getSelection().toString()), '');
  // A drag that starts on the account bar or a table cell selects nothing either.
  const bar = await at('#acBar');
  await page.mouse.move(bar.x + 10, bar.y + bar.height / 2);
  await page.mouse.down();
  await page.mouse.move(table.x + table.width - 20, table.y + 10, { steps: 8 });
  await page.mouse.up();
  assert.equal(await page.evaluate(() => getSelection().toString()), '');
  await page.fill('#wq', 'EURUSD');
  const field = await at('#wq');
  await page.mouse.move(field.x + 2, field.y + field.height / 2);
  await page.mouse.down();
  await page.mouse.move(field.x + field.width - 4, field.y + field.height / 2, { steps: 6 });
  await page.mouse.up();
  assert.equal(await page.evaluate(() => { const q = document.getElementById('wq'); return q.value.slice(q.selectionStart, q.selectionEnd); }), 'EURUSD');
});

test('the panel grips straddle their hairline and show on hover', async () => {
  const page = await s.open({ storage: inLang('en') });
  await ready(page);
  for (const [grip, across] of [['#rzv', 'width'], ['#rzh', 'height']]) {
    const box = await page.locator(grip).boundingBox();
    assert.ok(box[across] >= 9, `${grip} is ${box[across]} px across`);
    const shown = () => page.$eval(grip, (el) => Number(getComputedStyle(el, '::after').opacity));
    assert.equal(await shown(), 0);
    // Both sides of the hairline catch the grip.
    const mid = across === 'width' ? [box.x + box.width / 2, box.y + box.height / 2] : [box.x + 200, box.y + box.height / 2];
    for (const d of [-3, 3]) {
      const [x, y] = across === 'width' ? [mid[0] + d, mid[1]] : [mid[0], mid[1] + d];
      assert.equal(await page.evaluate(([px, py]) => document.elementFromPoint(px, py)?.id, [x, y]), grip.slice(1));
    }
    await page.mouse.move(...mid);
    await page.waitForFunction((sel) => Number(getComputedStyle(document.querySelector(sel), '::after').opacity) === 1, grip);
  }
});
