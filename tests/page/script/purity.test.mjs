// The script language is pure and never turns script text into code of the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';

const ROOM = new URL('../../../page/script/', import.meta.url);

// The language's modules and what each may import: pure modules only.
const PURE = {
  'lex.js': ['../core/i18n.js'],
  'parse.js': ['../core/i18n.js', './lex.js'],
  'values.js': ['../chart/ta.js'],
  'builtins.js': ['../core/i18n.js', '../chart/ta.js', '../chart/indicators.js', './lex.js', './values.js'],
  'run.js': ['../core/i18n.js', '../core/colors.js', '../core/store.js', './builtins.js', './lex.js', './values.js'],
  'def.js': ['../core/num.js', './parse.js', './run.js'],
  'samples.js': [],
  'saved.js': ['../core/store.js', './run.js'],
};
const PAGE_FACILITIES = /\b(document|window|localStorage|sessionStorage|setTimeout|setInterval|Date)\b/;
const CODE_FROM_TEXT = /\beval\b|\bFunction\s*\(|\bimport\s*\(|\bsetTimeout\s*\(\s*['"`]/;

// Comments and string literals blanked, so only code is searched.
const codeOf = (src) => src.replace(/"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|`(?:\\.|[^`\\])*`|\/\/.*$|\/\*[\s\S]*?\*\//gm, '""');

test('the language modules import only pure modules and touch no page facility', () => {
  for (const [file, allowed] of Object.entries(PURE)) {
    const src = readFileSync(new URL(file, ROOM), 'utf8');
    const imports = [...src.matchAll(/^import .* from '([^']+)';$/gm)].map((m) => m[1]);
    assert.deepEqual(imports, allowed, file);
    assert.doesNotMatch(codeOf(src), PAGE_FACILITIES, file);
  }
});

test('no module of the room compiles text as code', () => {
  const files = readdirSync(ROOM).filter((f) => f.endsWith('.js'));
  assert.ok(files.length >= Object.keys(PURE).length);
  for (const file of files) assert.doesNotMatch(codeOf(readFileSync(new URL(file, ROOM), 'utf8')), CODE_FROM_TEXT, file);
});
