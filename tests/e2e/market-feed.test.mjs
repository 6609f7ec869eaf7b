// The live quote feed in Chromium against the loopback quote server: the market room is bundled on
// its own into a small page, so each test starts the feed itself and controls the clock.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { boundContext, launchBrowser, setClock, WAIT_MS } from './lib/page.mjs';
import { until as waitUntil } from '../lib/wait.mjs';
import { startQuoteServer } from '../servers/quote-server/index.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const T = Date.parse('2025-03-12T14:00:00Z');
const DEFAULT_URL = 'wss://telvarok.example/ws/narx';
const STALE = 'Narx yangilanmayapti — namuna narxlar';

// The room as the page loads it, plus what the tests look at: the events raised and the chart
// rebuilds asked for through the room hooks.
const ENTRY = `
import '../../page/core/index.js';
import '../../page/market/index.js';
import * as feed from '../../page/market/feed.js';
import { P } from '../../page/market/price.js';
import { SY } from '../../page/market/instruments.js';
import { provide } from '../../page/core/hooks.js';
import { S } from '../../page/core/state.js';
const events = [];
const rebuilt = [];
const logged = [];
// Connection attempts by page time: a refused one may fail before the test looks at the socket.
const attempts = [];
const RealWebSocket = window.WebSocket;
window.WebSocket = class extends RealWebSocket {
  constructor(...args) { super(...args); attempts.push(Date.now()); }
};
provide({ loadChart: (keep) => rebuilt.push('loadChart ' + keep), loadMinis: () => rebuilt.push('loadMinis'),
  log: (m, bad) => logged.push([m, bad]) });
window.addEventListener('qzfeed', (e) => events.push(e.detail));
const now = (sym) => P(sym, Date.now() / 1000);
window.__market = { ...feed, P, SY, S, events, rebuilt, logged, now, attempts };
`;

let browser;
let html;
let pageServer;
let ORIGIN;

before(async () => {
  const out = await build({
    stdin: { contents: ENTRY, resolveDir: HERE, loader: 'js' },
    bundle: true, format: 'iife', write: false, define: { TVK_DOMAIN: '"telvarok.example"' },
  });
  html = `<!doctype html><meta charset="utf-8"><body><span id="stFeed" data-notr>Simulyatsiya oqimi</span>
<script>${out.outputFiles[0].text.replace(/<\/script/gi, '<\\/script')}</script>`;
  browser = await launchBrowser();
  // A real loopback server: Chromium lets only a page that truly comes from loopback reach loopback.
  pageServer = http.createServer((req, res) => {
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
    res.end(html);
  });
  await new Promise((ok) => pageServer.listen(0, '127.0.0.1', ok));
  ORIGIN = `http://localhost:${pageServer.address().port}`;
});

after(async () => {
  await browser?.close();
  await new Promise((ok) => (pageServer ? pageServer.close(ok) : ok()));
});

/**
 * A fresh page with local storage seeded and the clock paused at T, from the loopback server or,
 * given `href`, answered by the browser context as if it came from that site.
 */
async function open({ storage = {}, href } = {}) {
  const context = await boundContext(browser);
  if (href) await context.route(href, (route) => route.fulfill({ contentType: 'text/html; charset=utf-8', body: html }));
  await setClock(context, T, { held: true });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e));
  await page.addInitScript((entries) => {
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, storage);
  await page.goto(href ?? `${ORIGIN}/`);
  page.close = () => context.close();
  return page;
}

/** Evaluates fn(window.__market, arg) in the page. */
const m = (page, fn, arg) => page.evaluate(([src, a]) => (0, eval)(src)(window.__market, a), [String(fn), arg]);

/** Waits for socket events (real time, not the page clock) until fn holds. */
const until = (page, fn, arg, what = String(fn)) => waitUntil(WAIT_MS, what, () => m(page, fn, arg), 10);
const waitFor = (check, what) => waitUntil(WAIT_MS, what, check, 10);

const start = (page) => m(page, (k) => { k.feedListen(); k.feedLabelRefresh(); k.feedStart(); });
const label = (page) => page.evaluate(() => {
  const el = document.getElementById('stFeed');
  return { text: el.textContent, cls: el.className };
});
const near = (a, b, what) => assert.ok(Math.abs(a / b - 1) < 1e-9, `${what}: ${a} vs ${b}`);

/** A page on `server` with its feed started and live. */
async function openLive(server) {
  const page = await open({ storage: { qzfeedurl: server.url } });
  await start(page);
  await until(page, (k) => k.FEED.live, null, 'the feed to go live');
  return page;
}

async function withServer(opts, fn) {
  const server = await startQuoteServer(opts);
  try {
    await fn(server);
  } finally {
    await server.stop();
  }
}

test('a snapshot makes the feed live, anchors each symbol once and drives prices to the quoted mids', async () => {
  const quotes = { EURUSD: [1.1, 1.10012, T - 500], XAUUSD: ['3000.5', '3000.5'] };
  await withServer({ quotes, manba: 'sim' }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await until(page, (k) => k.FEED.live, null, 'the feed to go live');

    assert.deepEqual(server.received, ['{"sub":"*"}']);
    assert.deepEqual(server.connections.map((c) => [c.origin, c.path]), [[ORIGIN, '/ws/narx']]);
    const s = await m(page, (k) => ({
      st: k.FEED.st, src: k.FEED.src, anch: Object.keys(k.FEED.anch).sort(), q: k.FEED.q,
      sp: [k.SY.EURUSD.sp, k.SY.XAUUSD.sp, k.SY.GBPUSD.sp], gbpRef: k.SY.GBPUSD.ref,
      model: [k.P('EURUSD', Date.now() / 1000), k.P('XAUUSD', Date.now() / 1000)],
      next: [k.pxNext('EURUSD', Date.now() / 1000), k.pxNext('XAUUSD', Date.now() / 1000)],
      events: k.events, rebuilt: k.rebuilt,
    }));
    assert.equal(s.st, 'live');
    assert.equal(s.src, 'sim');
    assert.deepEqual(s.anch, ['EURUSD', 'XAUUSD']);
    assert.deepEqual(s.q, { EURUSD: { mid: 1.10006, ms: T - 500 }, XAUUSD: { mid: 3000.5, ms: T } });
    near(s.sp[0], 0.00012, 'EURUSD spread');
    assert.deepEqual(s.sp.slice(1), [0.01, 0.0001], 'one price step for an ask at the bid; others untouched');
    assert.equal(s.gbpRef, 1.331);
    near(s.model[0], 1.10006, 'EURUSD model now');
    near(s.model[1], 3000.5, 'XAUUSD model now');
    assert.deepEqual(s.next, [1.10006, 3000.5]);
    assert.deepEqual(s.events, [{ live: true, changed: true }]);
    assert.deepEqual(s.rebuilt, [], 'going live rebuilds once it has held for a second');
    assert.deepEqual(await label(page), { text: 'Jonli narx · server simulyatori', cls: 'fdlive' });

    // A later quote of an anchored symbol moves its price but neither re-anchors nor raises an event.
    server.update({ EURUSD: [1.2, 1.2002] });
    await until(page, (k) => k.FEED.q.EURUSD.mid === 1.2001, null, 'the EURUSD update');
    const after1 = await m(page, (k, t0) => ({ model: k.P('EURUSD', t0 / 1000), next: k.pxNext('EURUSD', Date.now() / 1000),
      events: k.events.length }), T + 1);
    near(after1.model, 1.10006, 'EURUSD model keeps its first anchoring');
    await page.clock.runFor(1000 + 20);
    assert.deepEqual(await m(page, (k) => k.rebuilt), ['loadChart true', 'loadMinis']);
    assert.equal(after1.next, 1.2001);
    assert.equal(after1.events, 1);

    // The first quote of another symbol while live anchors it and asks for the rebuilds once more.
    server.update({ GBPUSD: [1.3, 1.3001] });
    await until(page, (k) => k.events.length === 2, null, 'the GBPUSD anchoring event');
    const gbp = await m(page, (k) => k.now('GBPUSD'));
    // An anchoring while live rebuilds in the next frame.
    await page.clock.runFor(20);
    const after2 = { ...(await m(page, (k) => ({ ev: k.events[1], rebuilt: k.rebuilt.length }))), model: gbp };
    assert.deepEqual(after2.ev, { live: true, changed: true });
    assert.equal(after2.rebuilt, 4);
    near(after2.model, 1.30005, 'GBPUSD model now');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('bad quotes and junk frames change nothing', async () => {
  await withServer({ quotes: { EURUSD: [1.1, 1.1001] } }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await until(page, (k) => k.FEED.live, null, 'the feed to go live');
    const snap = (k) => JSON.stringify({ q: k.FEED.q, anch: k.FEED.anch, st: k.FEED.st, events: k.events,
      rows: Object.keys(k.SY).map((s) => [s, k.SY[s].ref, k.SY[s].sp]) });
    const before1 = await m(page, snap);

    server.sendRaw('{"t":"q","q":{"__proto__":[1,2],"constructor":[1,2],"toString":[1,2],"EURUSD":[0,1],'
      + '"USDJPY":[1.2,1.1],"BTCUSD":[1,2],"NZDUSD":"0.6","AUDUSD":[true,2],"USDCAD":[1.4,"x"]}}');
    for (const junk of ['not json', '{"t":"snap"', '[]', 'null', '{"t":"q","q":"EURUSD"}', '{"t":"q","q":[[1,2]]}',
      '{"t":"nope","q":{"EURUSD":[1,2]}}', '{"q":{"EURUSD":[1,2]}}']) server.sendRaw(junk);
    // Messages arrive in order: once this heartbeat is taken, everything before it was handled.
    server.heartbeat({ manba: 'marker' });
    await until(page, (k) => k.FEED.src === 'marker', null, 'the marker heartbeat');

    assert.equal(await m(page, snap), before1);
    assert.deepEqual(await m(page, () => [({}).constructor === Object, Object.keys(Object.prototype)]), [true, []]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('hexadecimal and implausible quotes are dropped, the implausible ones with one journal line', async () => {
  await withServer({ quotes: { EURUSD: [1.1, 1.1001], XAUUSD: [4000, 4000.3] } }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await until(page, (k) => k.FEED.live, null, 'the feed to go live');
    const snap = (k) => JSON.stringify({ q: k.FEED.q, rows: Object.keys(k.SY).map((s) => [s, k.SY[s].ref, k.SY[s].sp]) });
    const before1 = await m(page, snap);
    server.update({ EURUSD: ['0x1', '0x2'], GBPUSD: ['0x1.5', '1.3'] });
    server.update({ EURUSD: [5e299, 5e299], XAUUSD: [1e308, 1e308] });
    server.update({ EURUSD: [5e299, 5e299], XAUUSD: [1, 1.1] });
    server.heartbeat({ manba: 'marker' });
    await until(page, (k) => k.FEED.src === 'marker', null, 'the marker heartbeat');
    assert.equal(await m(page, snap), before1, 'nothing applied');
    const logged = await m(page, (k) => k.logged);
    assert.deepEqual(logged.map(([text, bad]) => [text.split(':')[0], text.split(' ')[4], bad]),
      [['Ishonchsiz narx tashlab yuborildi', 'EURUSD', true], ['Ishonchsiz narx tashlab yuborildi', 'XAUUSD', true]],
      'one line per symbol however often it repeats');

    // A sound quote moves the price again, and a later wild one is reported again.
    server.update({ EURUSD: [1.2, 1.2002] });
    server.update({ EURUSD: [2, 2] });
    server.heartbeat({ manba: 'marker 2' });
    await until(page, (k) => k.FEED.src === 'marker 2', null, 'the second marker');
    assert.deepEqual(await m(page, (k) => [k.FEED.q.EURUSD.mid, k.logged.length]), [1.2001, 3]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('a quote far wider than any market spread is dropped with one journal line; a sound one is taken', async () => {
  await withServer({ quotes: { XAUUSD: [4000, 4000.3] } }, async (server) => {
    const page = await openLive(server);
    const gold = (k) => [k.FEED.q.XAUUSD.mid, k.SY.XAUUSD.sp];
    // Around the held mid, so that only the width is wrong: a sell would close at 5000.
    server.update({ XAUUSD: [3000, 5000.3] });
    server.update({ XAUUSD: [3979.5, 4020.8] });
    server.heartbeat({ manba: 'marker' });
    await until(page, (k) => k.FEED.src === 'marker', null, 'the marker heartbeat');
    assert.deepEqual(await m(page, gold), [4000.15, 0.3], 'the wide quotes left the price and spread alone');
    assert.deepEqual(await m(page, (k) => k.logged), [['Ishonchsiz spred tashlab yuborildi: XAUUSD 2000.30 (oʻrta narx 4000.15).', true]]);
    server.update({ XAUUSD: [4001, 4001.5] });
    server.heartbeat({ manba: 'marker 2' });
    await until(page, (k) => k.FEED.src === 'marker 2', null, 'the second marker');
    assert.deepEqual(await m(page, gold), [4001.25, 0.5]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('a frame past the size bound is dropped unread; one within it is read', async () => {
  await withServer({ quotes: { EURUSD: [1.1, 1.1001] } }, async (server) => {
    const page = await openLive(server);
    // Padding that the reader would skip: only the size tells the two frames apart.
    const frame = (bid, size) => {
      const head = JSON.stringify({ t: 'q', q: { EURUSD: [bid, bid + 0.0001] }, pad: '' });
      return head.replace('"pad":""', `"pad":"${'x'.repeat(size - head.length)}"`);
    };
    server.sendRaw(frame(1.2, 1024 * 1024 + 1));
    server.heartbeat({ manba: 'marker' });
    await until(page, (k) => k.FEED.src === 'marker', null, 'the marker heartbeat');
    assert.equal(await m(page, (k) => k.FEED.q.EURUSD.mid), 1.10005, 'a frame one character past the bound');
    server.sendRaw(frame(1.2, 1024 * 1024));
    await until(page, (k) => k.FEED.q.EURUSD.mid === 1.20005, null, 'the frame at the bound read');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('a server flapping its upstream flag 2,000 times a second rebuilds the charts at most once a second', async () => {
  await withServer({ mode: 'flap', quotes: { EURUSD: [1.1, 1.1001] } }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await until(page, (k) => k.events.length >= 1000, null, 'a thousand flips handled');
    // The page clock stands still: no frame and no second has passed, so nothing was rebuilt.
    assert.deepEqual(await m(page, (k) => k.rebuilt), []);
    server.stopFlapping();
    server.heartbeat({ manba: 'marker', ulangan: true });
    await until(page, (k) => k.FEED.src === 'marker', null, 'the marker heartbeat');
    await page.clock.runFor(1000 + 20);
    assert.deepEqual(await m(page, (k) => k.rebuilt), ['loadChart true', 'loadMinis'],
      'one rebuild for going live, none for the flips');
    assert.ok(server.flips >= 1000, `flips sent: ${server.flips}`);

    // Flips that end where they began, while live, rebuild nothing at all.
    server.heartbeat({ ulangan: false });
    server.heartbeat({ ulangan: true });
    server.heartbeat({ manba: 'marker 2', ulangan: true });
    await until(page, (k) => k.FEED.src === 'marker 2', null, 'the second marker');
    await page.clock.runFor(2000);
    assert.deepEqual(await m(page, (k) => [k.FEED.live, k.rebuilt.length]), [true, 2]);
    assert.deepEqual(await label(page), { text: 'Jonli narx', cls: 'fdlive' });
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('the garbage server never makes the feed live', async () => {
  await withServer({ mode: 'garbage' }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await waitFor(() => server.connections.length === 1, 'the connection');
    server.heartbeat({ manba: 'marker' });
    await until(page, (k) => k.FEED.src === 'marker', null, 'the marker heartbeat');
    assert.deepEqual(await m(page, (k) => [k.FEED.live, k.FEED.st, k.FEED.q, k.events]), [false, 'off', {}, []]);
    assert.deepEqual(await label(page), { text: 'Simulyatsiya oqimi', cls: '' });
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

test('a closed socket re-anchors at the last mids, shows the stale label and reconnects after 1 s', async () => {
  await withServer({ quotes: { EURUSD: [1.1, 1.1002], US30: [46000, 46002] } }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await until(page, (k) => k.FEED.live, null, 'the feed to go live');
    server.update({ EURUSD: [1.2, 1.2002] });
    await until(page, (k) => k.FEED.q.EURUSD.mid === 1.2001, null, 'the EURUSD update');

    server.dropAll();
    await until(page, (k) => k.FEED.ws === null, null, 'the close');
    const s = await m(page, (k) => ({ st: k.FEED.st, live: k.FEED.live, q: k.FEED.q, anch: k.FEED.anch,
      wait: k.FEED.wait, eur: k.now('EURUSD'), us30: k.now('US30'), ev: k.events.at(-1),
      next: k.pxNext('EURUSD', Date.now() / 1000) }));
    assert.deepEqual([s.st, s.live, s.q, s.anch, s.wait], ['stale', false, {}, {}, 2000]);
    near(s.eur, 1.2001, 'EURUSD model continues from the last live mid');
    near(s.us30, 46001, 'US30 model continues from the last live mid');
    assert.ok(Math.abs(s.next / 1.2001 - 1) < 1e-4, `the next tick stays at the last price: ${s.next}`);
    assert.deepEqual(s.ev, { live: false, changed: true });
    assert.deepEqual(await label(page), { text: STALE, cls: 'fdstale' });

    const seen = server.upgrades;
    await page.clock.runFor(999);
    assert.equal(await m(page, (k) => k.attempts.length), 1, 'no attempt before 1 s');
    await page.clock.runFor(1);
    assert.equal(await m(page, (k) => k.attempts.length), 2, 'an attempt at 1 s');
    await until(page, (k) => k.FEED.live, null, 'live again');
    assert.equal(server.upgrades, seen + 1);
    assert.deepEqual(await m(page, (k) => [k.FEED.wait, Object.keys(k.FEED.anch).sort()]), [1000, ['EURUSD', 'US30']]);
    await page.close();
  });
});

test('repeated failures wait 1, 2, 4, 8, 16 and then 30 s; an opened connection restarts at 1 s', async () => {
  await withServer({ mode: 'refuse', quotes: { EURUSD: [1.1, 1.1002] } }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    const attempts = () => m(page, (k) => k.attempts.length);
    for (const [i, delay] of [1000, 2000, 4000, 8000, 16000, 30000, 30000].entries()) {
      await waitFor(() => server.upgrades === i + 1, `attempt ${i + 1}`);
      await until(page, (k) => k.FEED.ws === null, null, `failure ${i + 1}`);
      await page.clock.runFor(delay - 1);
      assert.equal(await attempts(), i + 1, `no attempt before ${delay} ms`);
      await page.clock.runFor(1);
      assert.equal(await attempts(), i + 2, `attempt after ${delay} ms`);
    }
    assert.deepEqual(await m(page, (k) => [k.FEED.st, k.FEED.wait]), ['off', 30000]);
    assert.deepEqual(await label(page), { text: 'Simulyatsiya oqimi', cls: '' });

    await waitFor(() => server.upgrades === 8, 'attempt 8');
    await until(page, (k) => k.FEED.ws === null, null, 'failure 8');
    server.setMode('normal');
    await page.clock.runFor(30000);
    await until(page, (k) => k.FEED.live, null, 'live once the server accepts');
    server.dropAll();
    await until(page, (k) => k.FEED.ws === null, null, 'the close');
    await page.clock.runFor(999);
    assert.equal(await attempts(), 9, 'no attempt before 1 s');
    await page.clock.runFor(1);
    assert.equal(await attempts(), 10, 'the series restarted at 1 s');
    await page.close();
  });
});

test('30 s of silence turns a live feed stale at the next check, closes and reconnects', async () => {
  await withServer({ quotes: { XAUUSD: [3000, 3000.3] } }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await until(page, (k) => k.FEED.live, null, 'the feed to go live');
    // The clock stood still while the messages came, so the silence starts now.
    await page.clock.runFor(30000);
    assert.equal(await m(page, (k) => k.FEED.st), 'live', 'not stale after exactly 30 s');
    await page.clock.runFor(5000);
    assert.equal(await m(page, (k) => k.FEED.st), 'stale', 'stale at the check after 30 s');
    near(await m(page, (k) => k.now('XAUUSD')), 3000.15, 'XAUUSD re-anchored at its last mid');
    await until(page, (k) => k.FEED.ws === null, null, 'the close');
    const seen = server.upgrades;
    await page.clock.runFor(1000);
    await until(page, (k) => k.FEED.live, null, 'live again');
    assert.equal(server.upgrades, seen + 1);
    await page.close();
  });
});

test('an upstream reported down holds and anchors quotes without going live', async () => {
  await withServer({ ulangan: false, quotes: { EURUSD: [1.1, 1.1002] } }, async (server) => {
    const page = await open({ storage: { qzfeedurl: server.url } });
    await start(page);
    await waitFor(() => server.received.length === 1, 'the subscription');
    await until(page, (k) => 'EURUSD' in k.FEED.q, null, 'the snapshot');
    const s = await m(page, (k) => ({ live: k.FEED.live, st: k.FEED.st, up: k.FEED.up, anch: k.FEED.anch,
      model: k.now('EURUSD'), events: k.events }));
    assert.deepEqual([s.live, s.st, s.up, s.anch, s.events], [false, 'off', false, { EURUSD: 1 }, []]);
    near(s.model, 1.1001, 'EURUSD anchored while the upstream is down');
    assert.deepEqual(await label(page), { text: 'Simulyatsiya oqimi', cls: '' });

    // During a replay the label follows the feed but the charts are left alone.
    await m(page, (k) => { k.S.rp = { on: true }; });
    server.heartbeat({ ulangan: true });
    await until(page, (k) => k.FEED.live, null, 'live once the upstream is back');
    await page.clock.runFor(1000 + 20);
    assert.deepEqual(await m(page, (k) => [k.events, k.rebuilt]), [[{ live: true, changed: true }], []]);
    assert.deepEqual(await label(page), { text: 'Jonli narx', cls: 'fdlive' });
    await m(page, (k) => { k.S.rp = null; });

    server.update({ EURUSD: [1.3, 1.3002] });
    await until(page, (k) => k.FEED.q.EURUSD.mid === 1.3001, null, 'the update');
    server.heartbeat({ ulangan: false });
    await until(page, (k) => !k.FEED.live, null, 'the upstream down again');
    const model = await m(page, (k) => k.now('EURUSD'));
    await page.clock.runFor(1000 + 20);
    const down = await m(page, (k, v) => ({ st: k.FEED.st, open: k.FEED.ws.readyState, model: v,
      rebuilt: k.rebuilt }), model);
    assert.deepEqual([down.st, down.open, down.rebuilt], ['stale', 1, ['loadChart true', 'loadMinis']]);
    near(down.model, 1.3001, 'EURUSD re-anchored at its last live mid');
    assert.deepEqual(await label(page), { text: STALE, cls: 'fdstale' });
    await page.close();
  });
});

test('the feed never connects when switched off, from another site or to a stored non-local address', async () => {
  await withServer({ quotes: { EURUSD: [1.1, 1.1002] } }, async (server) => {
    const cases = [
      { what: 'switched off', storage: { qzfeed: '0', qzfeedurl: server.url }, url: server.url },
      { what: 'another site', storage: { qzfeedurl: server.url }, href: 'https://other.test/terminal/', url: server.url },
      { what: 'address without a path', storage: { qzfeedurl: `ws://127.0.0.1:${server.port}` }, url: DEFAULT_URL },
      { what: 'address of another machine', storage: { qzfeedurl: 'ws://192.168.1.5/ws/narx' }, url: DEFAULT_URL },
    ];
    for (const c of cases) {
      const page = await open(c);
      await start(page);
      const s = await m(page, (k) => ({ url: k.FEED.url, ok: k.feedOK(), ws: k.FEED.ws }));
      assert.equal(s.url, c.url, c.what);
      if (c.url === server.url) assert.deepEqual([s.ok, s.ws], [false, null], c.what);
      await page.clock.runFor(60000);
      assert.equal(server.upgrades, 0, c.what);
      if (c.url === server.url) assert.equal(await m(page, (k) => k.attempts.length), 0, c.what);
      assert.deepEqual(await label(page), { text: 'Simulyatsiya oqimi', cls: '' }, c.what);
      await page.close();
    }
  });
});
