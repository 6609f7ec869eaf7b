import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TPLB, putTemplate, readTemplate, readTemplates } from '../../../page/workspace/tpl-model.js';

const isType = (v) => v === 'candle' || v === 'line';

test('a stored template keeps its good fields; one without a text id or a name is dropped', () => {
  const long = 'x'.repeat(60);
  const cases = [
    [{ id: 'u1', name: 'A', cp: { grid: false }, type: 'line', inds: [{ k: 'ema' }] },
      { id: 'u1', name: 'A', cp: { grid: false }, type: 'line', inds: [{ k: 'ema' }] }],
    [{ id: 'u1', name: 'A', cp: 'red', type: 'pie', inds: [{ k: 'ema' }, 3, { p: {} }] },
      { id: 'u1', name: 'A', cp: null, inds: [{ k: 'ema' }] }],
    [{ id: 'u1', name: 'A', inds: 'all' }, { id: 'u1', name: 'A', cp: null, inds: [] }],
    [{ id: 'u1', name: long }, { id: 'u1', name: 'x'.repeat(40), cp: null, inds: [] }],
    [{ id: 'u1', name: '  ' }, null],
    [{ id: 7, name: 'A' }, null],
    [{ id: '', name: 'A' }, null],
    ['u1', null],
  ];
  for (const [stored, want] of cases) assert.deepEqual(readTemplate(stored, isType), want, JSON.stringify(stored));
});

test('a stored list gives a repeated id and a built-in id a free one, past every id it holds', () => {
  const list = [{ id: 'b2', name: 'fake' }, { id: 'u1', name: 'A', uid: 'w.1' }, { id: 'u1', name: 'B', uid: 'w.1' },
    { id: 'u2', name: 'C' }, { id: 'u1-2', name: 'D' }];
  assert.deepEqual(readTemplates(list, isType).map((tp) => [tp.id, tp.name, tp.uid]),
    [['b2-2', 'fake', undefined], ['u1', 'A', 'w.1'], ['u1-3', 'B', undefined], ['u2', 'C', undefined], ['u1-2', 'D', undefined]]);
  assert.deepEqual(readTemplates({ id: 'u1' }, isType), []);
  assert.deepEqual(TPLB.map((tp) => [tp.id, tp.b, tp.cp, tp.type]), [['b1', 1, null, 'candle'], ['b2', 1, null, 'candle'],
    ['b3', 1, null, 'candle']]);
});

test('a saved name of other letter case replaces that template in its place under its id', () => {
  const list = [{ id: 'u1', name: 'TREND', inds: [] }, { id: 'u2', name: 'Other', inds: [] }];
  assert.equal(putTemplate(list, { id: 'u9', name: 'Trend', inds: [{ k: 'rsi' }] }), 'u1');
  assert.deepEqual(list.map((tp) => [tp.id, tp.name, tp.inds.length]), [['u1', 'Trend', 1], ['u2', 'Other', 0]]);
  assert.equal(putTemplate(list, { id: 'u9', name: 'New', inds: [] }), 'u9');
  assert.deepEqual(list.map((tp) => tp.id), ['u1', 'u2', 'u9']);
});

test('templates saved under one time-based id each keep an id of their own, and all are read back', () => {
  const list = [{ id: 'u7', name: 'A', inds: [] }, { id: 'u7-2', name: 'B', inds: [] }];
  assert.equal(putTemplate(list, { id: 'u7', name: 'C', inds: [] }), 'u7-3');
  assert.equal(putTemplate(list, { id: 'u8', name: 'D', inds: [] }), 'u8');
  assert.equal(putTemplate(list, { id: 'u8', name: 'E', inds: [] }), 'u8-2');
  assert.equal(putTemplate(list, { id: 'b1', name: 'F', inds: [] }), 'b1-2', 'nor a built-in id');
  const read = readTemplates(JSON.parse(JSON.stringify(list)), isType);
  assert.deepEqual(read.map((tp) => [tp.id, tp.name]),
    [['u7', 'A'], ['u7-2', 'B'], ['u7-3', 'C'], ['u8', 'D'], ['u8-2', 'E'], ['b1-2', 'F']]);
});

test('what a read template leaves out of its stored text is reported, so the text can be kept whole', () => {
  const cases = [
    // stored entry → reports
    [{ id: 'u1', name: 'A', inds: [{ k: 'ema' }] }, []],
    [{ id: 'u1', name: 'x'.repeat(41) }, [['name']]],
    [{ id: 'u1', name: 'A', inds: [{ k: 'ema' }, 3, { p: {} }] }, [['inds', 1], ['inds', 2]]],
    [{ id: 'u1', name: 'A', cp: 'bars', type: 'kagi' }, [['cp'], ['type']]],
    [{ id: 'u1', name: 'A', cp: null, type: null }, []],
  ];
  for (const [stored, want] of cases) {
    const got = [];
    readTemplate(stored, isType, (...at) => got.push(at));
    assert.deepEqual(got, want, JSON.stringify(stored));
  }
  const dropped = [];
  readTemplates([{ id: 'u1', name: 'A' }, { id: 'u2', name: 'B', inds: [5] }], isType, (...at) => dropped.push(at));
  assert.deepEqual(dropped, [[1, 'inds', 0]]);
});
