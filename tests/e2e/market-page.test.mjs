// The built page starts its own feed: against the loopback quote server it subscribes, goes live,
// takes the quoted spreads and says so in the status bar.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { startQuoteServer } from '../servers/quote-server/index.mjs';

let s;
let server;

before(async () => {
  [s, server] = await Promise.all([session(), startQuoteServer({ quotes: { EURUSD: [1.1, 1.10012] }, manba: 'sim' })]);
});

after(async () => {
  await Promise.all([s?.close(), server?.stop()]);
});

async function waitFor(check, what) {
  for (let i = 0; i < 500; i++) {
    if (await check()) return;
    await new Promise((ok) => setTimeout(ok, 10));
  }
  assert.fail(`timed out waiting for ${what}`);
}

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
