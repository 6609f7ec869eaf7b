// The side widgets in Chromium on a held clock: the depth of market and its level orders, the most
// active instruments, the calendar and its countdowns, the notifications, the alerts, the object
// tree and its actions, the help card, and the refresh of the moving widgets.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// An account without positions, orders or alerts, so that no risk limit stands in the way.
const EMPTY = JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [] });

const openWid = (wid, storage = {}) => s.openSettled(T, { qzt_st1: EMPTY, qzt_wid: JSON.stringify(wid), ...storage });

// Texts as written in the source: the Uzbek display turns "'" into its own marks.
const plain = (v) => (typeof v === 'string' ? v.replace(/[\u02BB\u02BC]/g, "'") : Array.isArray(v) ? v.map(plain) : v);

const rows = async (page, sel) => plain(await page.$$eval(sel, (els) => els.map((e) => e.textContent.replace(/\s+/g, ' ').trim())));

test('the depth of market: steps by kind, ten levels a side, the best ask right above the spread line', async () => {
  const page = await openWid('dom');
  for (const [k, step] of [['XAUUSD', 0.1], ['AAPL', 0.02], ['EURUSD', 0.00005]]) {
    await page.evaluate((sym) => { window.__t.setSym(sym); window.__t.renderWid(); }, k);
    const got = await page.evaluate(() => {
      const levels = [...document.querySelectorAll('#widBody .dom > *')];
      const mid = levels.findIndex((el) => el.classList.contains('mid'));
      const k = window.__t.S.sym;
      const dg = window.__t.SY[k].dg;
      return {
        mid,
        sides: levels.map((el) => el.dataset.doms ?? 'mid').join(','),
        prices: levels.filter((el) => el.dataset.domp).map((el) => Number(el.dataset.domp)),
        shown: levels.filter((el) => el.dataset.domp).map((el) => el.children[1].textContent),
        ask: Number(window.__t.ask(k).toFixed(dg)),
        bid: Number(window.__t.bid(k).toFixed(dg)),
        dg,
        title: document.querySelector('#widTitle').textContent,
        spread: levels[mid].textContent,
      };
    });
    assert.equal(got.title, 'Bozor chuqurligi');
    assert.equal(got.sides, `${Array(10).fill('-1').join(',')},mid,${Array(10).fill('1').join(',')}`, k);
    assert.equal(got.mid, 10);
    assert.equal(got.prices[9], got.ask, `${k}: the best ask sits right above the spread line`);
    assert.equal(got.prices[10], got.bid, `${k}: the best bid right below it`);
    for (let i = 1; i < 20; i++) {
      if (i === 10) continue;
      assert.equal(Number((got.prices[i - 1] - got.prices[i]).toFixed(got.dg)), step, `${k} step at ${i}`);
    }
    assert.deepEqual(got.shown, got.prices.map((p) => p.toFixed(got.dg)), `${k}: prices at the instrument's digits`);
    assert.match(got.spread, /^Spred \d+\.\d$/);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the depth of market keeps its sizes within a two-second slot and changes them in the next', async () => {
  const page = await openWid('dom');
  const sizes = () => page.$$eval('#widBody .dr', (els) => els.map((el) => Number(el.querySelector('.av, .bv').innerText)));
  const bars = () => page.$$eval('#widBody .dr i', (els) => els.map((el) => parseFloat(el.style.width)));
  // To the start of a slot: sizes then hold for two seconds.
  const slotAt = await page.evaluate(() => 2000 - (Date.now() % 2000));
  await page.clock.runFor(slotAt);
  await page.evaluate(() => window.__t.renderWid());
  const a = await sizes();
  await page.clock.runFor(1900);
  await page.evaluate(() => window.__t.renderWid());
  assert.deepEqual(await sizes(), a, 'the same sizes within the slot');
  assert.ok(a.every((n) => Number.isInteger(n) && n >= 20), String(a));
  const w = await bars();
  assert.equal(Math.max(...w), 100, 'the largest size fills its cell');
  assert.ok(w.every((x, i) => Math.abs(x - (a[i] / Math.max(...a)) * 100) < 0.1));
  await page.clock.runFor(200);
  await page.evaluate(() => window.__t.renderWid());
  assert.notDeepEqual(await sizes(), a, 'new sizes in the next slot');
  await page.context().close();
});

test('a level click places a limit order at its price with the ticket\'s volume, or shows the refusal', async () => {
  const page = await openWid('dom');
  await page.fill('#lots', '0.07');
  await page.dispatchEvent('#lots', 'input');
  const placed = [];
  for (const [sel, type] of [['#widBody .dr[data-doms="1"]:nth-child(14)', 'buy_limit'],
    ['#widBody .dr[data-doms="-1"]:nth-child(4)', 'sell_limit']]) {
    const price = Number(await page.$eval(sel, (el) => el.dataset.domp));
    await page.click(sel);
    const got = await page.evaluate(() => window.__t.ORD.splice(0).map((o) => [o.type, o.price, o.lots, o.exp?.k]));
    placed.push(got);
    assert.deepEqual(got, [[type, price, 0.07, 'gtc']], type);
    assert.match(await page.textContent('#toast'), /^Joylashtirildi: Limitli (sotib olish|sotish) 0\.07 XAUUSD @ /);
  }
  await page.fill('#lots', '0');
  await page.dispatchEvent('#lots', 'input');
  await page.click('#widBody .dr[data-doms="1"]');
  assert.deepEqual(await page.evaluate(() => window.__t.ORD.length), 0, 'nothing placed');
  assert.deepEqual(plain(await page.evaluate(() => [document.querySelector('#toast').textContent,
    document.querySelector('#toast').classList.contains('bad')])), ["Hajm kamida 0.01 lot bo'lishi kerak.", true]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Presses a row, lets the held clock run past the widget's refreshes, and releases it.
async function pressAcrossRefresh(page, sel, ms) {
  const box = await (await page.$(sel)).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.clock.runFor(ms);
  await page.mouse.up();
}

test('a press that the refresh falls into still ends in one click: a level order, a most-active switch', async () => {
  const dom = await openWid('dom');
  const level = '#widBody .dr[data-doms="1"]:nth-child(14)';
  const sizes = () => dom.$$eval('#widBody .dr', (els) => els.map((el) => el.querySelector('.av, .bv').textContent).join());
  const before = await sizes();
  // Past a two-second slot and a refresh after it, so the sizes under the pressed row change.
  await pressAcrossRefresh(dom, level, 3600);
  assert.notEqual(await sizes(), before, 'the refresh wrote new sizes while the button was down');
  const price = Number(await dom.$eval(level, (el) => el.dataset.domp));
  assert.deepEqual(await dom.evaluate(() => window.__t.ORD.map((o) => [o.type, o.price])), [['buy_limit', price]]);
  await dom.context().close();

  const hot = await openWid('hot');
  const row = '#widBody .wrow:not([aria-current="true"])';
  const sym = await hot.$eval(row, (el) => el.dataset.sym);
  await pressAcrossRefresh(hot, row, 1600);
  assert.equal(await hot.evaluate(() => window.__t.S.sym), sym);
  assert.deepEqual([...dom.errors, ...hot.errors], []);
  await hot.context().close();
});

test('the most active: twelve rows of 32 instruments, the largest rises then the largest falls', async () => {
  const page = await openWid('hot');
  const got = plain(await page.evaluate(() => {
    const { SY } = window.__t;
    window.__t.renderWid();
    const ranked = Object.keys(SY).map((k) => [k, ((SY[k].p - SY[k].open) / SY[k].open) * 100])
      .sort((a, b) => b[1] - a[1]);
    const shown = [...document.querySelectorAll('#widBody .wrow')].map((b) => [b.dataset.sym,
      b.querySelector('.ch').textContent, b.querySelector('.ch').className, b.getAttribute('aria-current')]);
    return { n: Object.keys(SY).length, ranked, shown, heads: [...document.querySelectorAll('#widBody .wg')].map((h) => h.textContent) };
  }));
  assert.equal(got.n, 32);
  assert.equal(got.shown.length, 12);
  assert.deepEqual(plain(got.heads), ["Eng ko'p o'sganlar", "Eng ko'p tushganlar"]);
  const want = [...got.ranked.slice(0, 6), ...got.ranked.slice(-6).reverse()];
  assert.deepEqual(got.shown.map((r) => r[0]), want.map(([k]) => k));
  for (const [i, [, ch]] of want.entries()) {
    assert.equal(got.shown[i][1], `${ch >= 0 ? '+' : '\u2212'}${Math.abs(ch).toFixed(2)}%`);
    assert.equal(got.shown[i][2], `ch ${ch >= 0 ? 'up' : 'down'}`);
  }
  assert.equal(got.shown.find((r) => r[0] === 'XAUUSD')?.[3] ?? 'true', 'true');
  const other = got.shown.find((r) => r[0] !== 'XAUUSD')[0];
  await page.click(`#widBody .wrow[data-sym="${other}"]`);
  assert.equal(await page.evaluate(() => window.__t.S.sym), other, 'a row switches the chart');
  await page.context().close();
});

test('the calendar: seven rows by time with their importance and countdowns, past events "hozir"', async () => {
  const page = await openWid('cal');
  const cal = async () => plain(await page.$$eval('#widBody .cal .wrow2', (els) => els.map((el) => [el.querySelector('b').textContent,
    el.querySelector('small').textContent.split(' · ')[1], el.querySelectorAll('.lvl.on').length, el.lastElementChild.textContent])));
  const first = await cal();
  assert.deepEqual(first.map((r) => r.slice(0, 3)), [
    ['AQSh inflyatsiyasi (oylik)', 'USD', 3], ['Yevrozona YaIM (choraklik)', 'EUR', 2],
    ['Buyuk Britaniya inflyatsiyasi', 'GBP', 3], ["FZT yig'ilishi bayonnomasi", 'USD', 3],
    ['AQSh ishsizlik nafaqasi arizalari', 'USD', 2], ['Yaponiya markaziy banki qarori', 'JPY', 3],
    ["Kanada ish o'rinlari hisoboti", 'CAD', 2]]);
  assert.equal(first[3][3], '1 kun 2 soat', 'the news 26 h 5 min away');
  assert.equal(first[6][3], '3 kun 4 soat', 'the last sample 76 h away');
  assert.equal(await page.$eval('#widBody .cal .wrow2 [title]', (el) => el.title), 'Ahamiyati');
  // 59 min 59 s before the first news, then past it: the refresh shows each without a call.
  await page.clock.setSystemTime(T + (2 * 3600 + 14 * 60 - 3599) * 1000);
  await page.clock.runFor(1500);
  assert.equal((await cal())[0][3], '59 daqiqa');
  await page.clock.setSystemTime(T + (2 * 3600 + 15 * 60) * 1000);
  await page.clock.runFor(1500);
  const later = await cal();
  assert.equal(later[0][3], 'hozir', 'a past event stays in the list');
  assert.equal(later[1][3], '3 soat 14 daqiqa');
  await page.evaluate(() => window.__t.setLang('en'));
  assert.deepEqual((await cal())[0], ['US inflation (monthly)', 'USD', 3, 'now']);
  assert.equal((await cal())[1][3], '3h 14m');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('only the three moving widgets are rebuilt by the 1500 ms refresh', async () => {
  const page = await openWid('watch');
  for (const [wid, rebuilt] of [['dom', true], ['hot', true], ['cal', true], ['alerts', false], ['tree', false],
    ['notif', false], ['help', false]]) {
    await page.click(`nav.rail [data-wid="${wid}"]`);
    await page.$eval('#widBody', (el) => { el.insertAdjacentHTML('beforeend', '<i id="mark"></i>'); });
    await page.clock.runFor(1500);
    assert.equal(await page.$('#mark') === null, rebuilt, wid);
  }
  await page.context().close();
});

test('a moving widget closed for a while is refreshed again once it is shown again', async () => {
  const page = await openWid('dom');
  const mark = () => page.$eval('#widBody', (el) => { el.insertAdjacentHTML('beforeend', '<i id="mark"></i>'); });
  await page.click('nav.rail [data-wid="dom"]');
  assert.equal(await page.evaluate(() => window.__t.S.wid), null, 'the second press closes it');
  await page.clock.runFor(4500);
  for (const wid of ['dom', 'hot']) {
    await page.click(`nav.rail [data-wid="${wid}"]`);
    await mark();
    await page.clock.runFor(1500);
    assert.equal(await page.$('#mark'), null, `${wid} refreshed`);
  }
  await page.context().close();
});

test('notifications: the 80 newest journal entries, escaped, errors marked, translated when raw', async () => {
  const page = await openWid('notif');
  await page.evaluate(() => {
    const { LOG } = window.__t;
    LOG.splice(0);
    for (let i = 0; i < 200; i++) LOG.push({ t: 1773221412 - i, m: `#${i} <img src=x onerror="window.__x=1">`, bad: i % 2 === 1 });
    LOG[2] = { t: 1773221410, m: 'Hisob holati tiklandi (oxirgi saqlangan holat).', raw: 1 };
    window.__t.setLang('en');
  });
  const got = await page.$$eval('#widBody .wrow2', (els) => els.map((el) => [el.firstElementChild.textContent,
    el.firstElementChild.className, el.querySelector('small').textContent]));
  assert.equal(got.length, 80);
  assert.deepEqual(got[0], ['#0 <img src=x onerror="window.__x=1">', '', '14:30:12']);
  assert.deepEqual(got[1].slice(0, 2), ['#1 <img src=x onerror="window.__x=1">', 'down']);
  assert.equal(got[2][0], 'Account state restored (last saved).');
  assert.equal(got[79][0].split(' ')[0], '#79');
  assert.equal(await page.evaluate(() => window.__x ?? null), null, 'journal text is never markup');
  await page.evaluate(() => { window.__t.LOG.splice(0); window.__t.renderWid(); });
  assert.deepEqual(await rows(page, '#widBody .empty'), ['—']);
  await page.context().close();
});

test('a journal entry redraws an open notifications widget', async () => {
  const page = await openWid('notif');
  await page.evaluate(() => window.__t.addOrd('XAUUSD', 'buy_limit', 0.01, 3900, null, null, null, { k: 'gtc' }));
  await page.clock.runFor(10);
  assert.match((await rows(page, '#widBody .wrow2'))[0], /^Kechiktirilgan order joylashtirildi #\d+: Limitli sotib olish 0\.01 XAUUSD @ 3900\.00/);
  await page.context().close();
});

test('alerts: one row per alert with its condition and state, a delete button, the note when none', async () => {
  const page = await openWid('alerts');
  await page.evaluate(() => {
    window.__t.ALERTS.push({ id: 11, sym: 'EURUSD', price: 1.2, above: true, hit: false },
      { id: 12, sym: 'XAUUSD', price: 3900.5, above: false, hit: true });
    window.__t.renderWid();
  });
  const got = plain(await page.$$eval('#widBody .wrow2', (els) => els.map((el) => [el.querySelector('b').textContent,
    el.querySelector('small').textContent, el.children[1].textContent, el.children[1].className,
    el.querySelector('[data-delal]').title])));
  assert.deepEqual(got, [
    ['EURUSD', 'Narx yuqoriga yetsa 1.20000', 'Kutilmoqda', 'muted', "O'chirish"],
    ['XAUUSD', 'Narx pastga tushsa 3900.50', 'Ishladi', 'up', "O'chirish"]]);
  assert.equal(await page.$eval('#widAct #widAdd', (b) => b.title), 'Signal yaratish');
  await page.click('#widAdd');
  assert.equal(await page.$eval('#genM', (m) => m.hidden), false, 'the add button opens the alert dialog');
  await page.keyboard.press('Escape');
  await page.click('#widBody [data-delal="11"]');
  assert.deepEqual(await page.evaluate(() => window.__t.ALERTS.map((a) => a.id)), [12]);
  assert.equal((await rows(page, '#widBody .wrow2')).length, 1, 'the widget follows the deletion');
  await page.click('#widBody [data-delal="12"]');
  assert.match((await rows(page, '#widBody .empty'))[0], /^Signal yo'q\./);
  await page.evaluate(() => window.__t.ALERTS.length === 0);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Two drawings on XAUUSD and one on EURUSD, with a name that must stay text.
const DRAWS = (t0) => [
  { id: 1, sym: 'XAUUSD', type: 'hline', pts: [{ t: t0, p: 4000 }], st: { c: '#D1B062', w: 1, ls: 'solid' } },
  { id: 2, sym: 'EURUSD', type: 'trend', pts: [{ t: t0, p: 1.16 }, { t: t0 + 3600, p: 1.17 }], st: { c: '#D1B062', w: 1, ls: 'solid' } },
  { id: 3, sym: 'XAUUSD', type: 'rect', pts: [{ t: t0 - 7200, p: 4001 }, { t: t0, p: 4010 }], st: { c: '#D1B062', w: 1, ls: 'solid' } },
];

test('the object tree: indicator rows and their actions, the drawings of the instrument and theirs', async () => {
  const page = await openWid('tree');
  await page.evaluate((draws) => {
    window.__t.S.draw = draws;
    window.__t.addInd('ema');
    window.__t.renderWid();
  }, DRAWS(T / 1000));
  const tree = async () => plain(await page.evaluate(() => [...document.querySelectorAll('#widBody .wg, #widBody .wrow2, #widBody .wnote')]
    .map((el) => [[...el.querySelectorAll(':scope > *, :scope > span > *')].filter((c) => !c.matches('span.tri, span:has(> b)')).map((c) => c.textContent).join(' ').trim() || el.textContent.trim(), el.querySelector('[data-ieye], [data-dhide]')?.querySelector('use')
      ?.getAttribute('href') ?? '', el.querySelector('b')?.style.color ?? ''])));
  const first = await tree();
  assert.equal(first[0][0], 'Indikatorlar');
  assert.match(first[1][0], /^EMA/);
  assert.equal(first[1][1], '#i-eye');
  assert.deepEqual(first.slice(2).map((r) => r.slice(0, 2)), [['Chizmalar · XAUUSD', ''],
    ['Gorizontal chiziq 11.03 14:30', '#i-eye'], ["To'rtburchak 11.03 12:30", '#i-eye']]);

  const iid = await page.$eval('#widBody [data-ieye]', (b) => b.dataset.ieye);
  await page.click('#widBody [data-ieye]');
  assert.equal(await page.evaluate((id) => window.__t.S.inds.find((i) => i.id === Number(id)).vis, iid), false);
  assert.equal((await tree())[1][1], '#i-eye-slash', 'the tree follows the indicator action');
  await page.click('#widBody [data-iset]');
  assert.equal(await page.$eval('#setM', (m) => m.hidden), false, 'the settings of the indicator open');
  await page.keyboard.press('Escape');

  await page.click('#widBody [data-tsel="3"] b');
  assert.equal(await page.evaluate(() => window.__t.S.sel), 3);
  assert.equal((await tree()).at(-1)[2], 'rgb(209, 176, 98)', 'the selected drawing in the accent colour');
  const ver = await page.evaluate(() => window.__t.S.ver);
  await page.click('#widBody [data-dhide="1"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.draw.find((d) => d.id === 1).hidden, window.__t.S.sel,
    window.__t.layDirty()]), [true, 3, true], 'hiding leaves the selection');
  assert.ok(await page.evaluate((v) => window.__t.S.ver > v, ver));
  assert.equal((await tree())[3][1], '#i-eye-slash');
  await page.click('#widBody [data-dremove="3"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.draw.map((d) => d.id), window.__t.S.sel]), [[1, 2], null]);
  await page.evaluate(() => window.__t.undo());
  assert.deepEqual(await page.evaluate(() => window.__t.S.draw.map((d) => d.id)), [1, 2, 3], 'the removal is undoable');

  await page.click('#widBody [data-idel]');
  assert.equal(await page.evaluate(() => window.__t.S.inds.length), 0);
  await page.evaluate(() => { window.__t.S.draw = window.__t.S.draw.filter((d) => d.sym !== 'XAUUSD'); window.__t.renderWid(); });
  assert.deepEqual((await tree()).map((r) => r[0]), ['Indikatorlar', '—', 'Chizmalar · XAUUSD', "Chizma yo'q"]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the help card and the product menu link outside the terminal; the menu\'s help row opens the card', async () => {
  const page = await openWid('help');
  const link = await page.$eval('#widBody a', (a) => [a.getAttribute('href'), a.target, a.rel, a.textContent]);
  assert.deepEqual(plain(link), ['https://telvarok.example/kabinet/#support', '_blank', 'noopener noreferrer',
    'Kabinetda murojaat yuborish']);
  await page.click('nav.rail [data-wid="dom"]');
  const btn = await page.$eval('#prodBtn', (b) => { const r = b.getBoundingClientRect(); return [r.left, r.top]; });
  await page.click('#prodBtn');
  const menu = plain(await page.$eval('#menu', (m) => ({ hidden: m.hidden, left: m.getBoundingClientRect().left,
    top: m.getBoundingClientRect().top, text: m.innerText.split('\n').map((x) => x.trim()).filter(Boolean),
    links: [...m.querySelectorAll('a')].map((a) => [a.getAttribute('href'), a.target]) })));
  assert.equal(menu.hidden, false);
  assert.deepEqual(menu.text, ['TELVAROK', 'Sayt', 'Kabinet', 'Yordam']);
  assert.deepEqual(menu.links, [['https://telvarok.example/', '_blank'], ['https://telvarok.example/kabinet/', '_blank']]);
  assert.equal(Math.round(menu.left), Math.round(btn[0] - 230));
  assert.equal(Math.round(menu.top), Math.round(btn[1] - 130));
  for (let i = 0; i < 2; i++) {
    await page.click('#prodBtn');
    await page.click('#menu [data-wid="help"]');
    assert.deepEqual(await page.evaluate(() => [window.__t.S.wid, document.querySelector('#menu').hidden]), ['help', true],
      'the help row always opens the card');
  }
  await page.context().close();
});
