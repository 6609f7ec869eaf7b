import test from 'node:test';
import assert from 'node:assert/strict';
import { S, isInstWindow } from '../../../page/core/state.js';
import { makeStore } from '../../../page/core/store.js';
import { loadView } from '../../../page/app/view.js';
import { fragSym } from '../../../page/app/fragment.js';

const storeOf = (entries) => {
  const map = new Map(Object.entries(entries));
  return makeStore(() => ({ getItem: (k) => (map.has(k) ? map.get(k) : null), setItem: (k, v) => map.set(k, v) }));
};

const DEFAULTS = {
  fav: ['1m', '5m', '15m', '1h', '4h', '1D', '1W'], bOpen: true, secs: { watch: true, tk: true },
  favT: ['arrow', 'trend', 'hray', 'path', 'long', 'hline', 'rect', 'brush', 'fibr', 'measure', 'fibc', 'short',
    'vline', 'text'],
  fbar: { on: true, x: null, y: null }, wid: 'watch', light: false, showTools: true, sw: 320, bh: 240,
  last: { lines: 'trend', fib: 'fibr', shapes: 'rect', proj: 'long' },
};
const viewOf = () => Object.fromEntries(Object.keys(DEFAULTS).map((k) => [k, S[k]]));

test('an empty store gives every stored field its default', () => {
  loadView(storeOf({}));
  assert.deepEqual(viewOf(), DEFAULTS);
});

test('stored values of the right form are taken', () => {
  loadView(storeOf({
    qzt_fav: '["1s","1M"]', qzt_bOpen: 'false', qzt_secs: '{"watch":false,"tk":true}', qzt_favT: '["trend"]',
    qzt_fbar: '{"on":false,"x":12.5,"y":null}', qzt_wid: 'null', qzt_light: 'true', qzt_showTools: 'false',
    qzt_sw: '410', qzt_bh: '180', qzt_lastTools: '{"lines":"ray","fib":"fibc"}',
  }));
  assert.deepEqual(viewOf(), {
    fav: ['1s', '1M'], bOpen: false, secs: { watch: false, tk: true }, favT: ['trend'],
    fbar: { on: false, x: 12.5, y: null }, wid: null, light: true, showTools: false, sw: 410, bh: 180,
    last: { lines: 'ray', fib: 'fibc', shapes: 'rect', proj: 'long' },
  });
});

test('garbage in every key takes the defaults, field by field in records', () => {
  const garbage = ['{', '"text"', '"42"', '1e999', '[1,2]', '{"on":1,"x":[]}', 'null', '-5', '"1m"'];
  for (const g of garbage) {
    const keys = ['fav', 'bOpen', 'secs', 'favT', 'fbar', 'light', 'showTools', 'sw', 'bh', 'lastTools'];
    loadView(storeOf(Object.fromEntries(keys.map((k) => [`qzt_${k}`, g]))));
    const v = viewOf();
    for (const k of Object.keys(DEFAULTS)) {
      if (k === 'wid') continue;
      assert.deepEqual(v[k], DEFAULTS[k], `${k} from ${g}`);
    }
  }
  loadView(storeOf({ qzt_fav: '["1h","1H"]', qzt_wid: '7', qzt_fbar: '{"on":false,"x":"a","y":3}' }));
  assert.deepEqual([S.fav, S.wid, S.fbar], [DEFAULTS.fav, 'watch', { on: false, x: null, y: 3 }]);
});

test('stored favourite tools: each id once, where it first stands, ids of no tool kept', () => {
  for (const [stored, want] of [
    [['trend', 'trend', 'rect', 'trend'], ['trend', 'rect']],
    [[...Array(5000).fill('ell'), 'nope', 'toString', 'rect', 'ell', 'nope'], ['ell', 'nope', 'toString', 'rect']],
    [['nope'], ['nope']],
    [[], []],
  ]) {
    loadView(storeOf({ qzt_favT: JSON.stringify(stored) }));
    assert.deepEqual(S.favT, want, JSON.stringify(stored.slice(0, 4)));
  }
});

test('a stored widget is one of the rail\'s or none; any other text opens the watchlist', () => {
  for (const [stored, want] of [['"dom"', 'dom'], ['null', null], ['"help"', 'help'], ['"bogus"', 'watch'],
    ['"toString"', 'watch'], ['""', 'watch']]) {
    loadView(storeOf({ qzt_wid: stored }));
    assert.equal(S.wid, want, stored);
  }
});

test('the fragment names an instrument only in its one exact form', () => {
  const cases = [
    ['#s=EURUSD', 'EURUSD', true],
    ['#s=US30', 'US30', true],
    ['#s=EURUSD&x', null, true],
    ['#x&s=EURUSD', null, true],
    ['#s=eurusd', null, true],
    ['#s=ABCDEF', null, true],
    ['#s=', null, true],
    ['#S=EURUSD', null, false],
    ['#rec', null, false],
    ['#xs=EURUSD', null, false],
    ['', null, false],
  ];
  for (const [hash, sym, inst] of cases) {
    assert.equal(fragSym(hash), sym, hash);
    assert.equal(isInstWindow(hash), inst, hash);
  }
});
