import test from 'node:test';
import assert from 'node:assert/strict';
import { feedUrl, originOK, readQuote, plausible, narrowSpread, FEED_PATH } from '../../../page/market/feed-rules.js';

const DEF = `wss://telvarok.example${FEED_PATH}`;

test('a stored address is used only when it names a local server with a path', () => {
  const cases = [
    ['ws://localhost:8080/ws/narx', true],
    ['wss://127.0.0.1/', true],
    ['ws://localhost/any/path?x=1', true],
    ['ws://localhost:8080', false],
    ['ws://192.168.1.5/ws/narx', false],
    ['ws://localhost.evil.example/ws/narx', false],
    ['ws://localhost@evil.example/ws/narx', false],
    ['WS://localhost:8080/ws/narx', false],
    ['http://localhost:8080/ws/narx', false],
    [' ws://localhost:8080/ws/narx', false],
    ['ws://localhost:80a/', false],
    ['', false],
    [null, false],
  ];
  for (const [stored, used] of cases) assert.equal(feedUrl(stored, DEF), used ? stored : DEF, String(stored));
});

test('the feed runs only from the shell, local hosts and the maker\'s site', () => {
  const cases = [
    ['tvk://localhost/', true],
    ['capacitor://localhost/', true],
    ['http://localhost:5173/', true],
    ['https://127.0.0.1/', true],
    ['https://telvarok.example/terminal/', true],
    ['https://app.telvarok.example/', true],
    ['https://TELVAROK.example/', true],
    ['https://telvarok.example.evil.test/', false],
    ['https://eviltelvarok.example/', false],
    ['https://other.test/', false],
    ['file:///home/u/index.html', false],
    ['ftp://localhost/', false],
    ['http://192.168.1.5/', false],
  ];
  for (const [href, ok] of cases) assert.equal(originOK(new URL(href), 'telvarok.example'), ok, href);
  assert.equal(originOK(new URL('http://x.test/'), ''), false, 'an empty domain matches nothing');
});

test('quotes are read only for instruments, with a positive bid and an ask at or above it', () => {
  const now = 1700000000000;
  const cases = [
    ['EURUSD', [1.1, 1.10012, 1699999999000], { mid: 1.10006, sp: 0.00012, ms: 1699999999000 }],
    ['EURUSD', ['1.1000', '1.1002'], { mid: 1.1001, sp: 0.0002, ms: now }],
    ['EURUSD', [1.1, 1.1, 0], { mid: 1.1, sp: 0.00001, ms: now }],
    ['EURUSD', [1.1, 1.100001, 'x'], { mid: 1.1000005, sp: 0.00001, ms: now }],
    ['XAUUSD', [4000, 4000.3], { mid: 4000.15, sp: 0.3, ms: now }],
    ['US30', [46000, 46002.04], { mid: 46001.02, sp: 2.04, ms: now }],
    ['US30', [46000, 46002.041], { mid: 46001.0205, sp: 2.04, ms: now }],
    ['EURUSD', [0, 1], null],
    ['EURUSD', [1.2, 1.1], null],
    ['EURUSD', [-1, 1], null],
    ['EURUSD', [1.1, Infinity], null],
    ['EURUSD', [true, 2], null],
    ['EURUSD', [[1.1], [1.2]], null],
    ['EURUSD', ['', '1.2'], null],
    ['EURUSD', [1.1], null],
    ['EURUSD', { 0: 1.1, 1: 1.2 }, null],
    ['EURUSD', null, null],
    ['BTCUSD', [1, 2], null],
    ['__proto__', [1, 2], null],
    ['constructor', [1, 2], null],
    ['eurusd', [1, 2], null],
    ['EURUSD', ['0x1', '0x2'], null],
    ['EURUSD', ['1.1', '0x2'], null],
    ['EURUSD', ['1e0', '1.2'], { mid: 1.1, sp: 0.2, ms: now }],
    ['EURUSD', [' 1.1 ', '+1.2', '0x10'], { mid: 1.15, sp: 0.1, ms: now }],
    ['EURUSD', ['0b1', '1.2'], null],
    ['EURUSD', ['Infinity', 'Infinity'], null],
    ['EURUSD', ['1_000', '2000'], null],
  ];
  for (const [k, v, want] of cases) {
    const got = readQuote(k, v, now);
    if (want === null) assert.equal(got, null, `${k} ${JSON.stringify(v)}`);
    else {
      assert.ok(Math.abs(got.mid - want.mid) < 1e-12 * want.mid, `${k} mid ${got.mid}`);
      assert.ok(Math.abs(got.sp - want.sp) < 1e-12, `${k} spread ${got.sp}`);
      assert.equal(got.ms, want.ms, `${k} time`);
    }
  }
});

test('a quote is plausible within a factor of 1.5 of the current price, either way', () => {
  const cases = [[1.1642, 1.1642, true], [1.5, 1, true], [1.5000001, 1, false], [1 / 1.5, 1, true],
    [0.66, 1, false], [5e299, 1.1642, false], [1e308, 4012.5, false], [1e-300, 4012.5, false], [1e300, 0, true]];
  for (const [mid, current, want] of cases) assert.equal(plausible(mid, current), want, `${mid} against ${current}`);
});

test('a quoted spread is plausible up to one per cent of its mid', () => {
  const cases = [[0.3, 4000, true], [40, 4000, true], [40.01, 4000, false], [2000, 4000, false],
    [0.00012, 1.1, true], [0.2, 1.1, false], [2, 46001, true], [Infinity, 1.1, false], [NaN, 1.1, false]];
  for (const [sp, mid, want] of cases) assert.equal(narrowSpread(sp, mid), want, `${sp} at ${mid}`);
});
