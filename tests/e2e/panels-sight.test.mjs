// Live figures that cannot be seen (watchlist rows scrolled out of the list, account figures that
// the window's width or the fit hides, account-bar figures scrolled out of the bar, rows of the depth
// of market and the most active list scrolled out of the widget) are left as they are by the tick
// or the widget's refresh, and show the figures of the moment in the very frame that brings them into sight:
// each is read in that frame, after its layout and before its paint, under a held clock.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';
import { WAIT_MS, until } from '../lib/wait.mjs';

// A Wednesday morning in New York: the market is open and moves on every tick.
const T = Date.UTC(2026, 2, 11, 14, 30);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// Each watchlist row (by a selector): the bid it shows and whether it crosses the list's view.
const WATCH = () => {
  const box = document.querySelector('#wl').getBoundingClientRect();
  return [...document.querySelectorAll('#wl .wrow')].map((row) => {
    const r = row.getBoundingClientRect();
    return { sel: `#wl .wrow[data-sym="${row.dataset.sym}"] .px`, shows: row.querySelector('.px').textContent,
      inView: r.bottom > box.top && r.top < box.bottom };
  });
};

// The bid of the moment of every watchlist row.
const watchNow = (page) => page.evaluate(() => Object.fromEntries([...document.querySelectorAll('#wl .wrow')]
  .map((row) => [`#wl .wrow[data-sym="${row.dataset.sym}"] .px`,
    window.__t.bid(row.dataset.sym).toFixed(window.__t.SY[row.dataset.sym].dg)])));

// The top bar's floating result and every figure of the account bar: what each shows and whether
// it is laid out and, in the bar, crosses the bar's view (the bar scrolls sideways).
const ACCOUNT = () => {
  const bar = document.querySelector('#acBar');
  const box = bar.getBoundingClientRect();
  const item = (el, sel, clip) => {
    const r = el.getBoundingClientRect();
    return { sel, shows: el.textContent, inView: el.checkVisibility() && (!clip || (r.right > box.left && r.left < box.right)) };
  };
  return [item(document.querySelector('#aPl'), '#aPl'),
    ...[...bar.children].map((span, i) => span.querySelector('b') && item(span.querySelector('b'), `#acBar > :nth-child(${i + 1}) > b`, true))
      .filter(Boolean)];
};

// The account figures of the moment: the top bar's floating result is the one beside the bottom
// tabs; the account bar's figures are what the bar writes as the bottom panel opens again.
async function accountNow(page) {
  await page.click('#bToggle');
  await page.click('#bToggle');
  return page.evaluate(() => ({
    '#aPl': document.querySelector('#flt').textContent,
    ...Object.fromEntries([...document.querySelector('#acBar').children].map((span, i) => [`#acBar > :nth-child(${i + 1}) > b`,
      span.querySelector('b')?.textContent])),
  }));
}

// Resolves once the page's view observers have told what they see: they were made before this one,
// and each frame's reports reach the observers in the order they were made.
const viewsTold = (page, figures) => page.evaluate((figures) => new Promise((ok) => {
  const told = new IntersectionObserver(() => {
    told.disconnect();
    ok();
  });
  for (const f of (0, eval)(`(${figures})`)()) told.observe(document.querySelector(f.sel));
}), String(figures));

/**
 * Runs `change` (a function of the page, or none), then reads `figures` in every frame in which the
 * page or one of them changes its size, once its layout is done and before its paint, and keeps
 * each figure as it first stood in sight: what that frame shows. A size observer tells then, after
 * the frame's scroll events and the size observers of the page, which were made before it.
 */
const recordInSight = (page, figures, change) => page.evaluate(([figures, change]) => {
  const read = (0, eval)(`(${figures})`);
  window.__cameInSight = new Map();
  const sized = new ResizeObserver(() => {
    for (const f of read()) if (f.inView && !window.__cameInSight.has(f.sel)) window.__cameInSight.set(f.sel, f);
  });
  sized.observe(document.body);
  for (const f of read()) sized.observe(document.querySelector(f.sel));
  if (change) (0, eval)(`(${change})`)();
}, [String(figures), change && String(change)]);

// The rows of the open side widget that its refresh writes in sight only (the depth of market's
// levels, the most active instruments), as WATCH gives the watchlist's.
const WIDGET_ROWS = () => {
  const box = document.querySelector('#widBody').getBoundingClientRect();
  return [...document.querySelectorAll('#widBody .dr, #widBody .wrow')].map((row) => {
    const r = row.getBoundingClientRect();
    const list = row.parentElement.matches('.dom') ? '.dom' : '[data-notr]';
    return { sel: `#widBody ${list} > :nth-child(${[...row.parentElement.children].indexOf(row) + 1})`,
      shows: row.textContent, inView: r.bottom > box.top && r.top < box.bottom };
  });
};

// The widget's rows of the moment: what a render of the whole widget writes now.
const widgetNow = (page) => page.evaluate((rows) => {
  window.__t.renderWid();
  return Object.fromEntries((0, eval)(`(${rows})`)().map((f) => [f.sel, f.shows]));
}, String(WIDGET_ROWS));

const scrollWidget = () => {
  const body = document.querySelector('#widBody');
  body.scrollTop = body.scrollHeight;
};

const openWidget = (id) => async (page) => {
  await page.click(`nav.rail [data-wid="${id}"]`);
  await settle(page);
};

// [what, figures, their figures of the moment, the change in the page that brings some into sight,
// or a change of the window, what shows the figures first]
const CASES = [
  ['watchlist rows scrolled into the list', WATCH, watchNow, () => {
    const list = document.querySelector('#wl');
    list.scrollTop = list.scrollHeight;
  }],
  ['account figures that a wider window and its fit show', ACCOUNT, accountNow, null,
    (page) => page.setViewportSize({ width: 1920, height: 800 })],
  ['account-bar figures scrolled into the bar', ACCOUNT, accountNow, () => {
    document.querySelector('#acBar').scrollLeft = 1e6;
  }],
  ['depth-of-market levels scrolled into the widget', WIDGET_ROWS, widgetNow, scrollWidget, null, openWidget('dom')],
  ['most active instruments scrolled into the widget', WIDGET_ROWS, widgetNow, scrollWidget, null, openWidget('hot')],
];

for (const [what, figures, figuresNow, change, resize, opening] of CASES) {
  test(`${what}: the tick leaves them out of sight; the frame that shows them shows the figures of the moment`, async () => {
    const page = await s.open({ held: T, viewport: { width: 1280, height: 800 } });
    await settle(page);
    await opening?.(page);
    await viewsTold(page, figures);
    const hidden = (await page.evaluate(figures)).filter((f) => !f.inView).map((f) => f.sel);
    assert.ok(hidden.length > 0, `${what}: some are out of sight`);
    for (let i = 0; i < 2; i++) await page.clock.runFor(1000);
    const before = Object.fromEntries((await page.evaluate(figures)).map((f) => [f.sel, f.shows]));
    await recordInSight(page, figures, change);
    await resize?.(page);
    const came = await until(WAIT_MS, 'figures that were out of sight in sight', () => page.evaluate(
      (hidden) => [...window.__cameInSight.values()].filter((f) => hidden.includes(f.sel)), hidden)
      .then((c) => c.length > 0 && c));
    const now = await figuresNow(page);
    const cameStale = came.filter((f) => before[f.sel] !== now[f.sel]).map((f) => f.sel);
    assert.ok(cameStale.length > 0, `${what}: the ticks left some out of sight: ${JSON.stringify({ came, now })}`);
    assert.deepEqual(came.filter((f) => f.shows !== now[f.sel]).map((f) => [f.sel, f.shows, now[f.sel]]), [],
      `${what}: in the frame they show, they show the figures of the moment`);
    assert.deepEqual(page.errors, []);
  });
}
