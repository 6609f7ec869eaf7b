import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeStore, STORAGE_KEYS, PREFIX, isBool, isNum, isInt, isStr, isArr, isObj, isColor, oneOf, orNull, listOf }
  from '../../../page/core/store.js';
import { S, DEFAULT_FAV, DEFAULT_FAV_TOOLS, DEFAULT_LAST_TOOLS } from '../../../page/core/state.js';

// A local storage with its failures: `failGet`/`failSet` make it throw as a disabled or full one does.
class Storage {
  constructor(entries = {}) {
    this.map = new Map(Object.entries(entries));
    this.failGet = false;
    this.failSet = false;
  }
  getItem(k) {
    if (this.failGet) throw new DOMException('denied', 'SecurityError');
    return this.map.has(k) ? this.map.get(k) : null;
  }
  setItem(k, v) {
    if (this.failSet) throw new DOMException('full', 'QuotaExceededError');
    this.map.set(k, String(v));
  }
  removeItem(k) {
    if (this.failSet) throw new DOMException('denied', 'SecurityError');
    this.map.delete(k);
  }
}

test('get: only an absent key or unreadable text takes the default; stored null is null', () => {
  const ls = new Storage({ qzt_n: 'null', qzt_bad: '{', qzt_obj: '{"a":[1,2]}', qzt_f: 'false', qzt_empty: '' });
  const store = makeStore(() => ls);
  const cases = [['n', null], ['bad', 'D'], ['absent', 'D'], ['obj', { a: [1, 2] }], ['f', false], ['empty', 'D']];
  for (const [k, want] of cases) assert.deepEqual(store.get(k, 'D'), want, `get(${k})`);
});

test('keep writes a value only where storage holds another text, and answers whether storage holds it', () => {
  const ls = new Storage({ qzt_same: '{"a":1}', qzt_other: '{"a":2}' });
  const writes = [];
  const setItem = ls.setItem.bind(ls);
  ls.setItem = (k, v) => {
    writes.push(k);
    setItem(k, v);
  };
  const store = makeStore(() => ls);
  const cases = [['same', true, []], ['other', true, ['qzt_other']], ['absent', true, ['qzt_absent']]];
  for (const [key, held, written] of cases) {
    writes.length = 0;
    assert.equal(store.keep(key, { a: 1 }), held, key);
    assert.deepEqual(writes, written, key);
    assert.equal(ls.getItem(`qzt_${key}`), '{"a":1}', key);
  }
  ls.failSet = true;
  assert.equal(store.keep('same', { a: 1 }), true, 'a full storage that holds the text already holds it');
  assert.equal(store.keep('same', { a: 3 }), false, 'a refused write of another text answers false');
  assert.equal(ls.getItem('qzt_same'), '{"a":1}');
  const circular = {};
  circular.self = circular;
  assert.equal(store.keep('c', circular), false, 'a value with no JSON text is not written');
});

test('change applies to the value as stored now, the window\'s own where none good is stored, and stores the result', () => {
  const ls = new Storage({ qzt_fav: '["1h","4h"]', qzt_bad: '[1]' });
  const store = makeStore(() => ls);
  const add = (code) => (list) => [...list, code];
  const cases = [['fav', ['1h'], ['1h', '4h', '1D']], ['bad', ['1h'], ['1h', '1D']], ['absent', ['5m'], ['5m', '1D']]];
  for (const [key, mine, want] of cases) {
    assert.deepEqual(store.change(key, listOf(isStr), mine, add('1D')), { value: want, taken: true }, key);
    assert.deepEqual(JSON.parse(ls.getItem(`qzt_${key}`)), want, key);
  }
  ls.failSet = true;
  assert.deepEqual(store.change('fav', listOf(isStr), [], add('1W')), { value: ['1h', '4h', '1D', '1W'], taken: false },
    'a refused write answers the change, not taken');
  assert.deepEqual(JSON.parse(ls.getItem('qzt_fav')), ['1h', '4h', '1D']);
});

test('get and set never throw: a failing or missing storage leaves the defaults', () => {
  const ls = new Storage({ qzt_x: '1' });
  const store = makeStore(() => ls);
  ls.failGet = true;
  assert.equal(store.get('x', 7), 7);
  assert.equal(store.raw.get('qzt_x'), null);
  ls.failGet = false;
  ls.failSet = true;
  assert.doesNotThrow(() => store.set('x', 2));
  assert.equal(store.set('x', 2), false, 'a refused write answers false');
  assert.equal(store.raw.set('qzlang', 'ru'), false);
  assert.doesNotThrow(() => store.raw.remove('qzt_x'));
  assert.equal(store.get('x', 7), 1, 'the refused write changed nothing');
  const none = makeStore(() => { throw new Error('no storage'); });
  assert.equal(none.get('x', 'd'), 'd');
  assert.doesNotThrow(() => none.set('x', 1));
  const circular = {};
  circular.self = circular;
  assert.doesNotThrow(() => makeStore(() => new Storage()).set('c', circular));
  assert.equal(makeStore(() => new Storage()).set('c', circular), false, 'a value with no JSON text is not written');
});

test('set writes JSON under the prefix; raw keys are plain text', () => {
  const ls = new Storage();
  const store = makeStore(() => ls);
  assert.equal(store.set('fav', ['1m', '1h']), true, 'a taken write answers true');
  store.set('wid', null);
  store.raw.set('qzlang', 'en');
  assert.equal(ls.map.get('qzt_fav'), '["1m","1h"]');
  assert.equal(ls.map.get('qzt_wid'), 'null');
  assert.equal(ls.map.get('qzlang'), 'en');
  assert.equal(store.get('wid', 'watch'), null);
  store.raw.remove('qzlang');
  assert.equal(store.raw.get('qzlang'), null);
});

test('read takes the stored value only when its check accepts it', () => {
  const ls = new Storage({ qzt_sw: '"wide"', qzt_bh: '300', qzt_wid: 'null', qzt_fav: '["1m",5]',
    qzt_secs: '[true]', qzt_c: '"#2BD07B"', qzt_bad: '{' });
  const store = makeStore(() => ls);
  const cases = [
    ['sw', isNum, 320, 320],
    ['bh', isNum, 240, 300],
    ['wid', orNull(oneOf(['watch', 'dom'])), 'watch', null],
    ['fav', listOf(isStr), ['1h'], ['1h']],
    ['secs', isObj, { watch: true }, { watch: true }],
    ['c', isColor, '#000000', '#2BD07B'],
    ['bad', isObj, {}, {}],
    ['absent', isBool, true, true],
  ];
  for (const [k, check, fallback, want] of cases) assert.deepEqual(store.read(k, check, fallback), want, `read(${k})`);
});

test('checks: finite numbers, plain objects, page colour forms', () => {
  const rows = [
    [isNum, [0, -1.5, 1e9], [NaN, Infinity, '1', null]],
    [isInt, [0, 7, -3], [1.5, '2', NaN]],
    [isBool, [true, false], [0, 'true', null]],
    [isArr, [[], [1]], [{}, 'a', null]],
    [isObj, [{}, { a: 1 }], [null, [], 'x', 3]],
    [isColor, ['#2BD07B', '#abcdef', 'rgba(26,43,74,.55)', 'rgb(1, 2, 3)'],
      ['#abc', 'red', '#2BD07BX', 'rgba(1,2,3);x', 'url(a)', 5, null]],
  ];
  for (const [check, good, bad] of rows) {
    for (const v of good) assert.ok(check(v), `${check.name || 'check'} accepts ${JSON.stringify(v)}`);
    for (const v of bad) assert.ok(!check(v), `${check.name || 'check'} refuses ${JSON.stringify(v)}`);
  }
});

const ROOMS = ['core', 'market', 'trading', 'chart', 'draw', 'workspace', 'script', 'desktop'];

test('key table: every key once, store keys under the prefix, defaults as the view state has them', () => {
  const keys = STORAGE_KEYS.map((r) => r.key);
  assert.equal(new Set(keys).size, keys.length, 'no key twice');
  assert.equal(keys.length, 40);
  for (const row of STORAGE_KEYS) {
    assert.ok(row.raw || row.key.startsWith(PREFIX), `${row.key}: a store key carries the prefix`);
    assert.ok(ROOMS.includes(row.room), `${row.key}: names the room of the page that owns it`);
  }
  const def = (k) => STORAGE_KEYS.find((r) => r.key === k).def;
  const stateDefaults = { qzt_fav: DEFAULT_FAV, qzt_favT: DEFAULT_FAV_TOOLS, qzt_lastTools: DEFAULT_LAST_TOOLS,
    qzt_bOpen: S.bOpen, qzt_secs: S.secs, qzt_sw: S.sw, qzt_bh: S.bh, qzt_wid: S.wid, qzt_light: S.light,
    qzt_showTools: S.showTools, qzt_fbar: S.fbar };
  for (const [k, v] of Object.entries(stateDefaults)) assert.deepEqual(def(k), v, `${k} default`);
  const raw = STORAGE_KEYS.filter((r) => r.raw).map((r) => r.key);
  assert.deepEqual(raw, ['qzt_sinov', 'qzt_wkDemo', 'qzlang', 'qzlv', 'qzfeed', 'qzfeedurl', 'qzd_notif', 'qzd_upd',
    'qzd_imported']);
  assert.ok(Object.isFrozen(STORAGE_KEYS) && STORAGE_KEYS.every(Object.isFrozen));
});
