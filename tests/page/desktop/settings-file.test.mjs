import { test } from 'node:test';
import assert from 'node:assert/strict';
import { IMPORTED_KEY } from '../../../page/core/import-stamp.js';
import { OK_KEY, settingsText, proposedName, readSettings, NOT_JSON, NOT_OURS, NO_SETTINGS }
  from '../../../page/desktop/settings-file.js';

const SAVED = Date.UTC(2024, 2, 9, 21, 5, 7, 42);

test('the file text is one-space JSON with the stored texts as strings, in storage order', () => {
  const entries = [['qzt_fav', '["1m","5m"]'], ['qzlang', 'ru'], ['qzt_note', 'Ўзбек "q" \\ \n\t\u0001 ✓']];
  const expected = [
    '{',
    ' "app": "TELVAROK Terminal",',
    ' "format": 1,',
    ' "version": "1.4.3",',
    ' "saved": "2024-03-09T21:05:07.042Z",',
    ' "data": {',
    '  "qzt_fav": "[\\"1m\\",\\"5m\\"]",',
    '  "qzlang": "ru",',
    '  "qzt_note": "Ўзбек \\"q\\" \\\\ \\n\\t\\u0001 ✓"',
    ' }',
    '}',
  ].join('\n');
  assert.equal(settingsText(entries, SAVED, '1.4.3'), expected);
  assert.match(settingsText([], SAVED, '1.0.0'), /"version": "1\.0\.0",\n "saved": "[^"]+",\n "data": \{\}\n\}$/);
});

test('the export key rule takes the terminal keys, the language and the notification switch only', () => {
  const cases = [
    ['qzt_fav', true], ['qzt_', true], ['qzt_st1', true], ['qzlang', true], ['qzd_notif', true],
    ['qzlv', false], ['qzfeed', false], ['qzfeedurl', false], ['qzd_upd', false], ['QZT_fav', false],
    ['xqzt_fav', false], ['qzlang2', false], ['', false], [IMPORTED_KEY, false],
  ];
  for (const [key, ok] of cases) assert.equal(OK_KEY(key), ok, key);
});

test('the proposed name carries the local date, which may be a day after the saved UTC date', () => {
  const zone = process.env.TZ;
  try {
    process.env.TZ = 'Asia/Tashkent';
    const early = new Date(Date.UTC(2024, 11, 31, 20, 30));
    assert.equal(proposedName(early), 'QZ-terminal-2025-01-01.json');
    assert.equal(early.toISOString().slice(0, 10), '2024-12-31');
    process.env.TZ = 'UTC';
    assert.equal(proposedName(new Date(Date.UTC(987, 0, 5))), 'QZ-terminal-0987-01-05.json');
  } finally {
    process.env.TZ = zone;
    if (zone === undefined) delete process.env.TZ;
  }
});

test('a file is refused unless it is JSON of this program with at least one accepted entry', () => {
  const file = (fields) => JSON.stringify({ app: 'TELVAROK Terminal', ...fields });
  const cases = [
    ['not JSON', 'qzt_fav=1', NOT_JSON],
    ['a byte-order mark first', `\uFEFF${file({ data: { qzlang: 'ru' } })}`, NOT_JSON],
    ['empty text', '', NOT_JSON],
    ['null', 'null', NOT_OURS],
    ['a number', '5', NOT_OURS],
    ['a string', '"TELVAROK Terminal"', NOT_OURS],
    ['an array', '[{"app":"TELVAROK Terminal","data":{"qzlang":"ru"}}]', NOT_OURS],
    ['another app', JSON.stringify({ app: 'TELVAROK terminal', data: { qzlang: 'ru' } }), NOT_OURS],
    ['data null', file({ data: null }), NOT_OURS],
    ['no data', file({}), NOT_OURS],
    ['data a number', file({ data: 1 }), NOT_OURS],
    ['data a string', file({ data: 'qzlang' }), NOT_OURS],
    ['data empty', file({ data: {} }), NO_SETTINGS],
    ['data an array', file({ data: ['ru'] }), NO_SETTINGS],
    ['only other keys', file({ data: { qzd_upd: '1', qzlv: '2', qzfeed: '0' } }), NO_SETTINGS],
    ['no string values', file({ data: { qzt_fav: ['1m'], qzlang: 1, qzd_notif: null } }), NO_SETTINGS],
  ];
  for (const [what, text, error] of cases) assert.deepEqual(readSettings(text), { error }, what);
});

test('an accepted file gives its string entries under the rule, in the file order', () => {
  const text = JSON.stringify({
    app: 'TELVAROK Terminal', format: 'ignored', data: {
      qzt_b: '2', qzd_upd: '5', qzlang: 'en', qzt_a: { not: 'a string' }, qzd_notif: '0', qzt_c: '',
    },
  });
  assert.deepEqual(readSettings(text), { entries: [['qzt_b', '2'], ['qzlang', 'en'], ['qzd_notif', '0'], ['qzt_c', '']] });
});
