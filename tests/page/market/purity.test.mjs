import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

// The market's pure modules and what each may import: only pure modules, never the page's live parts.
const PURE = {
  'instruments.js': ['../core/hash.js'],
  'price.js': ['../core/hash.js', './instruments.js'],
  'calendar.js': [],
  'feed-rules.js': ['./instruments.js'],
};
const FORBIDDEN = /\b(document|localStorage|setTimeout|setInterval|WebSocket|window)\b/;

test('pure market modules import only pure modules and touch no page facilities', () => {
  for (const [file, allowed] of Object.entries(PURE)) {
    const src = readFileSync(new URL(`../../../page/market/${file}`, import.meta.url), 'utf8');
    const imports = [...src.matchAll(/^import .* from '([^']+)';$/gm)].map((x) => x[1]);
    assert.deepEqual(imports, allowed, file);
    const code = src.split('\n').filter((l) => !/^\s*(\/\/|\/\*\*|\*)/.test(l)).join('\n');
    assert.doesNotMatch(code, FORBIDDEN, file);
  }
});
