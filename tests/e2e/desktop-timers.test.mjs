// The desktop layer's timers under Playwright's clock: the daily update check 8000 ms after the
// start and at most once a day, and the layer's own 3500 ms toast. The host's answers come from
// a scripted bridge object, since the real host cannot run the page's clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, newContext, setClock } from './lib/page.mjs';

const START = Date.UTC(2026, 5, 1, 9, 0, 0);
const DAY = 86_400_000;
let s;

before(async () => { s = await session(); });
after(async () => s?.close());

// Answers each command from window.__answers (a value, or { reject: text }) and records the call.
function scriptedBridge() {
  window.__calls = [];
  window.__answers = { update_check: null };
  const invoke = (name, args) => {
    window.__calls.push(name);
    const a = window.__answers[name];
    return a && a.reject ? Promise.reject(a.reject) : Promise.resolve(a ?? null);
  };
  window.__TVK__ = Object.freeze({ core: Object.freeze({ invoke }) });
}

async function open({ storage = {}, answers = {} } = {}) {
  const context = await newContext(s.browser);
  await setClock(context, START, { held: true });
  const page = await context.newPage();
  await page.addInitScript(scriptedBridge);
  await page.addInitScript(([entries, replies]) => {
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    Object.assign(window.__answers, replies);
  }, [storage, answers]);
  await page.goto(s.url);
  await page.waitForFunction(() => window.__t);
  return page;
}

const checks = (page) => page.evaluate(() => window.__calls.filter((c) => c === 'update_check').length);
const toast = (page) => page.evaluate(() => [document.getElementById('toast').textContent, document.getElementById('toast').className]);

test('the daily check runs 8000 ms after a start with no check in the last day, and offers a newer version', async () => {
  const page = await open({ answers: { update_check: '1.5.0' } });
  assert.equal(await page.evaluate(() => localStorage.getItem('qzd_upd')), String(START));
  await page.clock.runFor(7999);
  assert.equal(await checks(page), 0);
  await page.clock.runFor(1);
  assert.equal(await checks(page), 1);
  assert.deepEqual(await toast(page), ['Yangi versiya: 1.5.0 — oʻrnatish uchun bosing', 'toast show']);
  await page.clock.runFor(3500);
  // Hidden, the offer lets clicks through to what lies beneath it.
  const under = await page.evaluate(() => {
    const r = document.getElementById('toast').getBoundingClientRect();
    return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)?.id;
  });
  assert.notEqual(under, 'toast');
  await page.context().close();
});

test('no daily check within a day of the last, nor before a stored time in the future', async () => {
  const cases = [
    [String(START - DAY + 60_000), 0],
    [String(START + 5 * DAY), 0],
    [String(START - DAY - 1), 1],
    ['garbage', 1],
  ];
  for (const [stored, expected] of cases) {
    const page = await open({ storage: { qzd_upd: stored } });
    await page.clock.runFor(10_000);
    assert.equal(await checks(page), expected, stored);
    const kept = await page.evaluate(() => localStorage.getItem('qzd_upd'));
    assert.equal(kept, expected ? String(START) : stored, `${stored}: stored time`);
    await page.context().close();
  }
});

test('the daily check stays silent when the service fails or there is nothing new', async () => {
  for (const answer of [{ reject: 'no update manifest was found at the update endpoints' }, null]) {
    const page = await open({ answers: { update_check: answer } });
    await page.clock.runFor(8000);
    assert.equal(await checks(page), 1);
    assert.deepEqual(await toast(page), ['', 'toast'], JSON.stringify(answer));
    await page.context().close();
  }
});

test('the layer\'s own toast hides after 3500 ms in the look it was shown in', async () => {
  const page = await open({ storage: { qzd_upd: String(START) }, answers: { open_url: { reject: 'no browser' } } });
  await page.locator('#dkMenuBtn').click();
  await page.locator('.dkm [data-dk="site"]').click();
  assert.deepEqual(await toast(page), ['no browser', 'toast show bad']);
  await page.clock.runFor(3499);
  assert.deepEqual(await toast(page), ['no browser', 'toast show bad']);
  await page.clock.runFor(1);
  assert.deepEqual(await toast(page), ['no browser', 'toast bad']);
  await page.context().close();
});
