import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { TR, FILES, DUPLICATES } from '../../../page/core/dict/index.js';
import general from '../../../page/core/dict/core-general.js';
import { mergeDict } from '../../../page/core/dict/merge.js';
import { placeholders } from '../../../page/core/lang.js';

const DICT_DIR = fileURLToPath(new URL('../../../page/core/dict/', import.meta.url));
const NOT_TEXTS = new Set(['index.js', 'merge.js']);
const LAST = 'core-general.js';
const entries = [...TR];

test('every dictionary file of the folder is merged, the general one last', async () => {
  const onDisk = readdirSync(DICT_DIR).filter((f) => f.endsWith('.js') && !NOT_TEXTS.has(f)).sort();
  const listed = [...Object.keys(FILES), LAST].sort();
  assert.deepEqual(listed, onDisk, 'a file of page/core/dict needs its import and its row in FILES of index.js');
  assert.ok(!(LAST in FILES));
});

test('no source text twice, across files or inside one', async () => {
  const twice = mergeDict({ 'a.js': { X: { ru: 'x1', en: 'x1' } }, 'b.js': { Y: { ru: 'y', en: 'y' }, X: { ru: 'x2', en: 'x2' } } });
  assert.deepEqual(twice.DUPLICATES, [{ key: 'X', files: ['a.js', 'b.js'] }]);
  assert.deepEqual([...twice.TR], [['X', ['x1', 'x1']], ['Y', ['y', 'y']]], 'the first file keeps its text and place');
  assert.deepEqual(DUPLICATES, [], DUPLICATES.map((d) => `"${d.key}" in ${d.files.join(' and ')}`).join('\n'));
  // An object literal silently keeps the last of two equal keys: count the keys as written.
  const written = /(?<=^\s*)(["'])((?:\\.|(?!\1).)*)\1\s*:\s*\{/gm;
  for (const file of [...Object.keys(FILES), LAST]) {
    const text = readFileSync(path.join(DICT_DIR, file), 'utf8');
    const keys = [...text.matchAll(written)].map((m) => m[2]);
    const repeated = keys.filter((k, i) => keys.indexOf(k) !== i);
    assert.deepEqual(repeated, [], `${file} writes these keys twice`);
  }
});

test('every entry: a clean source text, both translations, the same placeholders', () => {
  const problems = [];
  for (const [src, [ru, en]] of entries) {
    const say = (what) => problems.push(`"${src}": ${what}`);
    if (src !== src.trim() || /\s{2,}|[\t\n]/.test(src)) say('white space at an end or doubled inside');
    if (/[\u2018\u2019\u02BB\u02BC`]/.test(src)) say('the source text writes apostrophes as plain "\'"');
    if (typeof ru !== 'string' || !ru.trim()) say('no Russian text');
    if (typeof en !== 'string' || !en.trim()) say('no English text');
    const ph = placeholders(src);
    if (ph.some((n, i) => n !== i) || ph.length > 5) say(`placeholders ${ph} are not {0}…{4} in ascending order`);
    const sorted = (s) => placeholders(String(s)).sort().join();
    if (sorted(ru) !== ph.join()) say(`Russian placeholders ${sorted(ru)} differ from ${ph}`);
    if (sorted(en) !== ph.join()) say(`English placeholders ${sorted(en)} differ from ${ph}`);
  }
  assert.deepEqual(problems, []);
});

test('template order: "Order #{0} {1}" before the other "Order #" templates, "{0} · {1}" last', () => {
  const templates = entries.map(([k]) => k).filter((k) => k.includes('{0}'));
  const orderRows = templates.filter((k) => k.startsWith('Order #'));
  assert.equal(orderRows[0], 'Order #{0} {1}');
  assert.equal(templates.at(-1), '{0} · {1}');
  assert.equal(entries.at(-1)[0], '{0} · {1}');
});

test('the terminal\'s own texts: 619 entries, 50 templates, names unchanged only where meant', () => {
  const coreFiles = Object.entries(FILES).filter(([f]) => f.startsWith('core-')).map(([, e]) => e);
  const all = [...coreFiles, general].flatMap(Object.keys);
  assert.equal(all.length, 619);
  assert.equal(all.filter((k) => k.includes('{0}')).length, 50);
  const sameInEnglish = all.filter((k) => TR.get(k)[1] === k).sort();
  assert.deepEqual(sameInEnglish, ['Bollinger (20, 2)', 'Gann', 'Heikin Ashi', 'Instrument', 'Momentum',
    'Order #{0} {1}', 'Span B', 'Supertrend', 'Trend', '{0} · {1}']);
  const sameInRussian = all.filter((k) => TR.get(k)[0] === k).sort();
  assert.deepEqual(sameInRussian, ['Bollinger (20, 2)', 'Heikin Ashi', 'Span B', '{0} · {1}']);
});

test('single entries that serve several places', () => {
  const rows = [
    ['Kattalashtirish', 'Увеличить', 'Zoom in'],
    ['d', 'м', 'm'], ['k', 'д', 'd'], ['s', 'ч', 'h'], ['lot', 'лот', 'lots'],
    ['Signal', 'Алерт', 'Alert'],
    ['Signal: {0} {1} darajasiga yetdi', 'Алерт: {0} достиг {1}', 'Alert: {0} reached {1}'],
  ];
  for (const [src, ru, en] of rows) assert.deepEqual(TR.get(src), [ru, en], src);
});

test('journal lines of orders read in full in Russian and English, not only their general template', async () => {
  const { t, useLang } = await import('../../../page/core/i18n.js');
  const cases = [
    ["Order #5 bajarilmadi: Hajm kamida 0.01 lot bo'lishi kerak.",
      'Ордер #5 не исполнен: Объём — минимум 0.01 лота.', 'Order #5 not filled: Volume must be at least 0.01 lots.'],
    ['Order #884100 bekor qilindi', 'Ордер #884100 отменён', 'Order #884100 cancelled'],
    ['Order #884101 muddati tugadi', 'Ордер #884101 истёк', 'Order #884101 expired'],
  ];
  try {
    for (const [uz, ru, en] of cases) {
      useLang('ru');
      assert.equal(t(uz), ru, uz);
      useLang('en');
      assert.equal(t(uz), en, uz);
    }
  } finally {
    useLang('uz');
  }
});
