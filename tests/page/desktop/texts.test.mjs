// Every source text the desktop layer shows has its Russian and English entry, and the pure
// settings-file module stays free of page globals.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { TR } from '../../../page/core/dict/index.js';
import * as FILE from '../../../page/desktop/settings-file.js';
import { SHELL_TEXTS } from '../../../page/desktop/bridge.js';

const DESKTOP = fileURLToPath(new URL('../../../page/desktop/', import.meta.url));
const source = (f) => readFileSync(path.join(DESKTOP, f), 'utf8');
const CALL = /(?<![\w$.])tt\(\s*(?:'((?:\\.|[^'\\\n])*)'|"((?:\\.|[^"\\\n])*)")/g;
// Titles that the page's translation pass takes over from the frame's buttons.
const LABELS = /(?:label|title): (?:'([^']*)'|"([^"]*)")/g;

test('texts passed to tt, the menu labels, the frame titles, the refusals and the shell\'s own texts have translations', () => {
  const texts = new Set([FILE.NOT_JSON, FILE.NOT_OURS, FILE.NO_SETTINGS]);
  for (const f of readdirSync(DESKTOP).filter((n) => n.endsWith('.js'))) {
    for (const m of source(f).matchAll(CALL)) texts.add(m[1] ?? m[2]);
    for (const m of source(f).matchAll(LABELS)) texts.add(m[1] ?? m[2]);
  }
  texts.add('Kompyuter menyusi');
  for (const text of SHELL_TEXTS) texts.add(text);
  assert.ok(texts.size > 20, `${texts.size} texts found`);
  for (const text of texts) {
    const [ru, en] = TR.get(text) ?? [];
    assert.ok(ru && en, `no translation of "${text}"`);
  }
});

test('the settings-file module imports nothing and touches no page globals', () => {
  const code = source('settings-file.js').replace(/"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|\/\/.*$/gm, '""');
  assert.doesNotMatch(code, /^\s*import\s/m);
  assert.doesNotMatch(code, /\b(document|window|localStorage|setTimeout|setInterval|Date\.now)\b/);
});
