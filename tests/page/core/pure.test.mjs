import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const CORE = fileURLToPath(new URL('../../../page/core/', import.meta.url));
const dict = readdirSync(path.join(CORE, 'dict')).filter((f) => f.endsWith('.js')).map((f) => `dict/${f}`);
const PURE = ['format.js', 'time.js', 'hash.js', 'lang.js', 'ids.js', 'num.js', ...dict];

test('pure core modules import only pure modules and touch no page globals', () => {
  for (const file of PURE) {
    const src = readFileSync(path.join(CORE, file), 'utf8');
    for (const [, source] of src.matchAll(/^\s*import\s[^'"]*['"]([^'"]+)['"]/gm)) {
      const target = path.relative(CORE, path.resolve(path.dirname(path.join(CORE, file)), source));
      assert.ok(PURE.includes(target), `${file} imports ${source}, which is not pure`);
    }
    const code = src.replace(/"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|\/\/.*$|\/\*[\s\S]*?\*\//gm, '""');
    assert.doesNotMatch(code, /\b(document|window|localStorage|setTimeout|setInterval)\b/, file);
  }
});
