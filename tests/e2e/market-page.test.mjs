// The built page starts its own feed: against the loopback quote server it subscribes, goes live,
// takes the quoted spreads and says so in the status bar.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { reloadStarted, session, WAIT_MS } from './lib/page.mjs';
import { until } from '../lib/wait.mjs';
import { startQuoteServer } from '../servers/quote-server/index.mjs';

let s;
let server;

before(async () => {
  [s, server] = await Promise.all([session(), startQuoteServer({ quotes: { EURUSD: [1.1, 1.10012] }, manba: 'sim' })]);
});

after(async () => {
  await Promise.all([s?.close(), server?.stop()]);
});

const waitFor = (check, what) => until(WAIT_MS, what, check, 10);

test('the page subscribes to the stored local server, goes live and labels the live source', async () => {
  const page = await s.open({ storage: { qzfeedurl: server.url } });
  await waitFor(() => page.evaluate(() => window.__feed.FEED.live), 'the feed to go live');
  assert.deepEqual(server.received, ['{"sub":"*"}']);
  const seen = await page.evaluate(() => {
    const { FEED, SY } = window.__feed;
    return { url: FEED.url, st: FEED.st, q: FEED.q.EURUSD.mid, sp: SY.EURUSD.sp, n: Object.keys(SY).length };
  });
  assert.deepEqual({ ...seen, sp: Math.round(seen.sp * 1e6) }, { url: server.url, st: 'live', q: 1.10006, sp: 120, n: 32 });
  await waitFor(() => page.evaluate(() => document.getElementById('stFeed').className === 'fdlive'), 'the live label');
  assert.equal(await page.textContent('#stFeed'), 'Jonli narx · server simulyatori');
  assert.deepEqual(page.errors, []);
});

test('the feed connects, and so hears its first quote, only once the start-up has finished', async () => {
  // Real time: the loopback server answers within a millisecond, while a long start-up runs.
  const init = () => {
    window.__beforeStart = [];
    const RealWebSocket = window.WebSocket;
    window.WebSocket = class extends RealWebSocket {
      constructor(...args) {
        super(...args);
        window.__beforeStart.push(['connect', !window.__t]);
        this.addEventListener('message', () => window.__beforeStart.push(['message', !window.__t]));
      }
    };
  };
  const page = await s.open({ storage: { qzfeedurl: server.url }, init });
  await waitFor(() => page.evaluate(() => window.__feed.FEED.live), 'the feed to go live');
  const seen = await page.evaluate(() => window.__beforeStart);
  assert.deepEqual(seen.map(([what]) => what), ['connect', 'message', 'message'], 'one connection, greeting and snapshot');
  assert.deepEqual(seen.filter(([, early]) => early), [], 'nothing before the window was complete');
  assert.deepEqual(page.errors, []);
});

test('one market for every window and start: a second page and a reload show the first page\'s prices', async () => {
  const T = Date.UTC(2026, 2, 11, 9, 30, 0);
  const noFeed = { qzfeed: '0' };
  const first = await s.open({ held: T, storage: noFeed });
  await first.waitForFunction(() => window.__t);
  const [sym, id] = await first.evaluate(() => {
    document.querySelector('#lots').value = '1.00';
    window.__t.market(1);
    return [window.__t.S.sym, window.__t.POS.at(-1).id];
  });
  await first.clock.fastForward(60000);
  // The model price of this very second, as the first page's chart builds it: the close of the
  // one-second bar that ends now.
  const model = () => first.evaluate(() => {
    window.__t.setTF('1s');
    const bar = window.__t.S.bars.at(-2);
    return { time: bar.time, close: bar.close, closes: window.__t.S.bars.slice(-30, -1).map((b) => b.close) };
  });
  const want = await model();
  assert.equal(want.time + 1, (T + 60000) / 1000);

  // A page opened a minute later, prices held, in the same storage.
  const second = await first.context().newPage();
  await second.addInitScript(() => { window.__freeze = true; });
  await second.goto(s.url);
  await second.waitForFunction(() => window.__t);
  const seen = await second.evaluate(([k, n]) => {
    window.__t.setTF('1s');
    const { SY, POS, bid, S } = window.__t;
    return { p: SY[k].p, closes: S.bars.slice(-30, -1).map((b) => b.close), bid: bid(k),
      entry: POS.find((x) => x.id === n)?.entry };
  }, [sym, id]);
  assert.equal(seen.p, want.close, 'the price of the moment');
  assert.deepEqual(seen.closes, want.closes, 'the same history');
  assert.ok(seen.entry > 0, 'the first page\'s position');
  await second.close();

  // The first page reloaded at the same moment keeps its price, and so the position's result.
  await first.addInitScript(() => { window.__freeze = true; });
  await reloadStarted(first);
  const again = await first.evaluate(([k, n]) => ({ p: window.__t.SY[k].p,
    entry: window.__t.POS.find((x) => x.id === n)?.entry, bid: window.__t.bid(k) }), [sym, id]);
  assert.deepEqual(again, { p: want.close, entry: seen.entry, bid: seen.bid });
  assert.deepEqual(first.errors, []);
  await first.context().close();
});
