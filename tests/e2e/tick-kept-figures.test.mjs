// What the market tick leaves as it stands while nothing it shows has moved (the legend's name line,
// the ticket's form, the watchlist's colours, each indicator pane's tags) is written again the
// moment it does move: after a switch of instrument, timeframe, language or state, at the next tick,
// it reads as a line built afresh.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

// A Wednesday morning, far from the news events: the market is open.
const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const LANGS = ['uz', 'lat', 'cyr', 'ru', 'en'];
let s;
before(async () => { s = await session(); });
after(() => s.close());

const tick = (page) => page.evaluate(() => window.__t.engine());

// The element's text after a tick, and the text a tick writes into it once other code has emptied it.
async function shownAndFresh(page, sel) {
  await tick(page);
  const shown = await page.$eval(sel, (el) => el.textContent);
  await page.$eval(sel, (el) => { el.innerHTML = ''; });
  await tick(page);
  return [shown, await page.$eval(sel, (el) => el.textContent)];
}

test('the legend\'s name line follows every switch of instrument, timeframe and language at the next tick', async () => {
  const page = await s.openSettled(T);
  const steps = LANGS.flatMap((lang) => [['setLang', lang], ['setSym', 'EURUSD'], ['setTF', '15m'], ['setSym', 'XAUUSD'],
    ['setTF', '1h']].map(([call, arg]) => [`${call}(${arg}) in ${lang}`, call, arg]));
  let before = await page.$eval('#lg1', (el) => el.textContent);
  for (const [name, call, arg] of steps) {
    await page.evaluate(([fn, a]) => window.__t[fn](a), [call, arg]);
    const [shown, fresh] = await shownAndFresh(page, '#lg1');
    assert.equal(shown, fresh, name);
    if (call !== 'setLang') assert.notEqual(shown, before, `${name}: the line names the new one`);
    before = shown;
  }
  assert.match(before, /XAUUSD/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the ticket\'s price label and place button follow the order type, the expiry and the language at the next tick', async () => {
  const page = await s.openSettled(T);
  await page.evaluate(() => window.__t.setMode('pending'));
  const form = () => page.evaluate(() => ({
    label: document.getElementById('pPriceLab').textContent,
    place: document.getElementById('placeBtn').textContent,
    limitBox: !document.getElementById('pSLBox').hidden,
    atBox: !document.getElementById('pAtBox').hidden,
  }));
  // A form changed with no refresh of its own (the fields set as a layout sets them): the tick shows it.
  const setQuietly = (type, exp) => page.evaluate(([ty, ex]) => {
    window.__t.S.ptype = ty;
    document.getElementById('pExp').value = ex;
  }, [type, exp]);
  for (const lang of LANGS) {
    await page.evaluate((code) => window.__t.setLang(code), lang);
    for (const [type, exp, limitBox, atBox] of [['buy_stop_limit', 'gtc', true, false], ['sell_limit', 'at', false, true],
      ['buy_stop', 'day', false, false]]) {
      await setQuietly(type, exp);
      await tick(page);
      const live = await form();
      // The refresh a change of the type list makes writes the whole form.
      await page.evaluate(() => window.__t.setMode('pending'));
      const full = await form();
      assert.deepEqual(live, full, `${type}, ${exp} in ${lang}`);
      assert.deepEqual([live.limitBox, live.atBox], [limitBox, atBox], `${type}, ${exp} in ${lang}: the boxes`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a watchlist price keeps the colour of its last move: up, up again, unchanged, down', async () => {
  const page = await s.openSettled(T);
  const step = (k, factor) => page.evaluate(([sym, f]) => {
    const r = window.__t.SY[sym];
    r.prev = r.p;
    r.p *= f;
    // The tick's own price step is held (prices frozen); the panels take the mids as set.
    window.__t.engine();
    return document.getElementById(`w_${sym}`).className;
  }, [k, factor]);
  for (const k of ['EURUSD', 'GBPUSD', 'USDJPY']) {
    const classes = [];
    for (const f of [1.001, 1.002, 1, 0.999, 1, 1.001]) classes.push(await step(k, f));
    assert.deepEqual(classes, ['px up', 'px up', 'px', 'px down', 'px', 'px up'], k);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('each indicator pane\'s value tags follow their own values, tick after tick', async () => {
  const page = await s.openSettled(T);
  await page.evaluate(() => { for (const k of ['rsi', 'macd']) window.__t.addInd(k); });
  const tags = () => page.evaluate(() => {
    const t = window.__t;
    window.__t.render();
    const texts = [...document.querySelectorAll('#ov text')].map((el) => el.textContent);
    // The last value of every pane's lines as the legend reads them.
    const last = t.S.inds.filter((inst) => inst.pane).flatMap((inst) => Object.values(inst.vals)
      .map((vals) => vals[vals.length - 1]).filter((v) => typeof v === 'number' && Number.isFinite(v)));
    return { texts, count: last.length };
  });
  const first = await tags();
  assert.ok(first.count >= 4, 'the two panes have their lines');
  for (let i = 0; i < 4; i++) {
    await page.evaluate(() => {
      const { SY, S } = window.__t;
      const r = SY[S.sym];
      r.prev = r.p;
      r.p *= 1.004;
      window.__t.engine();
    });
    const now = await tags();
    // A value tag reads its line's last value as the pane's own formatting writes it.
    const wanted = await page.evaluate(() => {
      const t = window.__t;
      return t.S.inds.filter((inst) => inst.pane && inst.vis).flatMap((inst) => [...document.querySelectorAll(`#iv${inst.id} span`)]
        .map((el) => el.textContent));
    });
    for (const v of wanted.filter((text) => text && text !== '—')) assert.ok(now.texts.includes(v), `tick ${i + 1}: a tag reads ${v}`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
