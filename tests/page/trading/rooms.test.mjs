import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const ROOM = new URL('../../../page/trading/', import.meta.url);

// The rules that tests drive with a controlled clock touch no element, storage or timer.
const PURE = {
  'numbers.js': ['../core/format.js'],
  'figures.js': ['../market/instruments.js', '../market/price.js', './records.js', './numbers.js'],
  'checks.js': ['../core/format.js', '../market/instruments.js', '../market/price.js', './records.js',
    './figures.js', './numbers.js', '../core/i18n.js'],
  'saved.js': ['../core/ids.js', '../core/store.js', '../market/instruments.js', './records.js', './checks.js'],
};

test('the checks, figures and saved-state rules import only pure modules', () => {
  for (const [file, allowed] of Object.entries(PURE)) {
    const src = readFileSync(new URL(file, ROOM), 'utf8');
    const imports = [...src.matchAll(/^import .* from '([^']+)';$/gm)].map((m) => m[1]);
    assert.deepEqual(imports.filter((i) => !allowed.includes(i)), [], file);
  }
});
