import test from 'node:test';
import assert from 'node:assert/strict';
import { TR } from '../../../page/core/dict/index.js';
import { useLang } from '../../../page/core/i18n.js';
import { G, TFG, TFS, KEYS, SY } from '../../../page/market/instruments.js';
import { FEED, feedLabel } from '../../../page/market/feed.js';

test('every heading, timeframe name and instrument description has its translation', () => {
  // Index and company names read the same in every language.
  const named = KEYS.filter((k) => SY[k].g === 'fx' || SY[k].g === 'met').map((k) => SY[k].d);
  const texts = [...Object.values(G), ...Object.values(TFG), ...TFS.map(([, , n]) => n), ...named];
  assert.deepEqual(texts.filter((s) => !TR.has(s)), []);
});

test('the feed label names the source in force, in the interface language', () => {
  const cases = [
    [{ live: true, src: 'sim', st: 'live' }, 'Jonli narx · server simulyatori', 'Live price · server simulator'],
    [{ live: true, src: 'upstream', st: 'live' }, 'Jonli narx', 'Live price'],
    [{ live: false, src: 'sim', st: 'stale' }, 'Narx yangilanmayapti — namuna narxlar', null],
    [{ live: false, src: '', st: 'off' }, 'Simulyatsiya oqimi', 'Simulated feed'],
  ];
  const saved = { live: FEED.live, src: FEED.src, st: FEED.st };
  try {
    for (const [state, uz, en] of cases) {
      Object.assign(FEED, state);
      useLang('uz');
      assert.equal(feedLabel(), uz, JSON.stringify(state));
      useLang('en');
      assert.equal(feedLabel(), en ?? TR.get(uz)[1], JSON.stringify(state));
    }
  } finally {
    Object.assign(FEED, saved);
    useLang('uz');
  }
});
