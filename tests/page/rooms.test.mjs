// The page's rooms: which room may import which, the modules that must stay pure, and the few
// calls by name that let a lower room reach a higher one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { UPWARD, call, hookFaults, provide } from '../../page/core/hooks.js';

const PAGE = fileURLToPath(new URL('../../page/', import.meta.url));

// Each room and the rooms it may import, lowest first. A room reaches a room above it only by a
// listed call by name (page/core/hooks.js).
const ROOMS = {
  core: [],
  ui: ['core'],
  market: ['core'],
  trading: ['core', 'market'],
  chart: ['core', 'market', 'trading'],
  desk: ['core', 'ui', 'market', 'trading'],
  draw: ['core', 'ui', 'market', 'trading', 'chart', 'desk'],
  workspace: ['core', 'ui', 'market', 'trading', 'chart', 'draw', 'desk'],
  script: ['core', 'ui', 'chart'],
  app: ['core', 'ui', 'market', 'trading', 'chart', 'desk', 'draw', 'workspace', 'script'],
  desktop: ['core'],
};

// The modules that tests drive with plain values: what each may import, and the page facilities
// that none of them touches.
const FACILITIES = /\b(document|window|localStorage|sessionStorage|setTimeout|setInterval|WebSocket)\b/;
const specifier = (from, to) => {
  const rel = path.relative(path.dirname(from), to);
  return rel.startsWith('.') ? rel : `./${rel}`;
};
const coreDict = readdirSync(path.join(PAGE, 'core/dict')).filter((f) => f.endsWith('.js')).map((f) => `dict/${f}`);
const CORE_PURE = ['format.js', 'time.js', 'hash.js', 'lang.js', 'ids.js', 'num.js', 'list-merge.js', 'rows-window.js', ...coreDict];
const PURE = {
  core: Object.fromEntries(CORE_PURE.map((f) => [f, CORE_PURE.map((g) => specifier(f, g))])),
  market: {
    'instruments.js': ['../core/hash.js'],
    'price.js': ['../core/hash.js', './instruments.js'],
    'calendar.js': [],
    'feed-rules.js': ['./instruments.js'],
  },
  trading: {
    'numbers.js': ['../core/format.js'],
    'figures.js': ['../market/instruments.js', '../market/price.js', './records.js', './numbers.js'],
    'checks.js': ['../core/format.js', '../market/instruments.js', '../market/price.js', './records.js',
      './figures.js', './numbers.js', '../core/i18n.js'],
    'saved.js': ['../core/ids.js', '../core/store.js', '../market/instruments.js', './records.js', './checks.js'],
  },
  chart: {
    'props-model.js': ['../core/format.js', '../core/colors.js'],
    'multi-model.js': [],
  },
  workspace: {
    'wid-model.js': ['../core/hash.js'],
  },
  // The script language also reads no clock of its own: its runs are repeatable.
  script: {
    'lex.js': ['../core/i18n.js'],
    'parse.js': ['../core/i18n.js', './lex.js', './bounds.js'],
    'bounds.js': ['../core/i18n.js', './lex.js'],
    'values.js': ['../chart/ta.js'],
    'builtins.js': ['../core/i18n.js', '../chart/ta.js', '../chart/indicators.js', './lex.js', './values.js'],
    'run.js': ['../core/i18n.js', '../core/colors.js', '../core/format.js', '../core/store.js', './bounds.js',
      './builtins.js', './lex.js', './values.js'],
    'def.js': ['../core/num.js', './parse.js', './run.js'],
    'samples.js': [],
    'saved.js': ['../core/format.js', '../core/ids.js', '../core/store.js', './run.js'],
  },
};
const ROOM_FACILITIES = { script: /\b(document|window|localStorage|sessionStorage|setTimeout|setInterval|Date)\b/ };
const CODE_FROM_TEXT = /\beval\b|\bFunction\s*\(|\bimport\s*\(|\bsetTimeout\s*\(\s*['"`]/;

// The two guards that call an upward name they are handed, each a wrapper of `call`.
const NAME_WRAPPERS = { 'trading/tick.js': 'safely', 'market/feed.js': 'guarded' };

// Source with its comments taken out (strings kept, for the import sources), or with its strings
// blanked as well (for searching the code alone).
const STRING_OR_COMMENT = /("(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|`(?:\\.|[^`\\])*`)|\/\/.*$|\/\*[\s\S]*?\*\//gm;
const noComments = (src) => src.replace(STRING_OR_COMMENT, (m, str) => str ?? '');
const codeOf = (src) => src.replace(STRING_OR_COMMENT, (m, str) => (str ? '""' : ''));

/** The module sources a file imports or re-exports: single- and multi-line, bare and dynamic. */
export function importsOf(src) {
  const code = noComments(src);
  const found = [];
  const forms = [
    /(?:^|[;\n])\s*import\s*(?:[\w$*{}\s,]+?\s*from\s*)?['"]([^'"]+)['"]/g,
    /(?:^|[;\n])\s*export\s*(?:\*(?:\s*as\s+[\w$]+)?|\{[^}]*\})\s*from\s*['"]([^'"]+)['"]/g,
    /\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g,
  ];
  for (const form of forms) for (const m of code.matchAll(form)) found.push([m.index, m[1]]);
  return found.sort((a, b) => a[0] - b[0]).map(([, source]) => source);
}

function pageFiles(dir = PAGE, out = []) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) pageFiles(full, out);
    else if (entry.name.endsWith('.js')) out.push(path.relative(PAGE, full));
  }
  return out;
}

const FILES = pageFiles();
const SOURCE = Object.fromEntries(FILES.map((f) => [f, readFileSync(path.join(PAGE, f), 'utf8')]));
const roomOf = (file) => (file.includes('/') ? file.split('/')[0] : null);
const target = (file, source) => path.normalize(path.join(path.dirname(file), source));

/** The imports of the page that cross the room table: [file, source, its room, the target's room]. */
function wrongImports(files = FILES, source = SOURCE) {
  const wrong = [];
  for (const file of files) {
    const room = roomOf(file);
    if (!room) continue;
    for (const s of importsOf(source[file])) {
      if (!s.startsWith('.')) continue;
      const to = roomOf(target(file, s));
      if (to !== room && !ROOMS[room]?.includes(to)) wrong.push([file, s, room, to]);
    }
  }
  return wrong;
}

/** Whether the file imports the page's `call` (the script parser has a `call` of its own). */
const importsCall = (file) => /\bimport\s*\{[^}]*\bcall\b[^}]*\}\s*from\s*'[./]*(?:core\/)?hooks\.js'/.test(noComments(SOURCE[file]));

/** The names each file calls by name: `call('x')` and the two guards' `safely('x')`/`guarded('x')`. */
function namedCalls(file) {
  if (!importsCall(file)) return [];
  const code = noComments(SOURCE[file]);
  const wrapper = NAME_WRAPPERS[file];
  const form = new RegExp(`\\b(?:call${wrapper ? `|${wrapper}` : ''})\\(\\s*'([\\w$]+)'`, 'g');
  return [...code.matchAll(form)].map((m) => m[1]);
}

/** Calls of `call` whose name is not written out where it is called (the guards' own excepted). */
function hiddenCalls(file) {
  if (!importsCall(file)) return [];
  const code = codeOf(SOURCE[file]);
  const all = [...code.matchAll(/(?<![\w$.])call\(\s*([^\s,)]*)/g)].map((m) => m[1]);
  return all.filter((arg) => arg !== '""' && !(NAME_WRAPPERS[file] && arg === 'name'));
}

/** name → the files that register it with `provide({ … })`. */
function providers() {
  const out = {};
  for (const file of FILES) {
    if (file === 'core/hooks.js') continue;
    for (const m of noComments(SOURCE[file]).matchAll(/\bprovide\(\{([\s\S]*?)\}\);/g)) {
      for (const entry of m[1].split(/,(?![^(]*\))/)) {
        const name = entry.split(':')[0].trim();
        if (name) (out[name] ??= []).push(file);
      }
    }
  }
  return out;
}

test('the import reader sees multi-line imports, re-exports, bare and dynamic imports, not comments', () => {
  const src = [
    "import { a } from './one.js';",
    'import {',
    '  b,',
    '  c,',
    "} from '../core/two.js';",
    "import './three.js';",
    "import * as all from './four.js';",
    "export { d } from './five.js';",
    "export * from './six.js';",
    "// import { e } from './seven.js';",
    "/* import './eight.js'; */",
    "const f = () => import('./nine.js');",
    "export const g = './ten.js';",
  ].join('\n');
  assert.deepEqual(importsOf(src),
    ['./one.js', '../core/two.js', './three.js', './four.js', './five.js', './six.js', './nine.js']);
});

test('the room table names every room of the page and only rooms below each', () => {
  const rooms = [...new Set(FILES.map(roomOf).filter(Boolean))].sort();
  assert.deepEqual(rooms, Object.keys(ROOMS).sort());
  const order = Object.keys(ROOMS);
  for (const [room, below] of Object.entries(ROOMS)) {
    for (const r of below) assert.ok(order.indexOf(r) < order.indexOf(room), `${room} may import ${r}, listed after it`);
  }
});

test('each room imports only itself and the rooms the table gives it', () => {
  assert.deepEqual(wrongImports(), []);
});

test('the direction check refuses an upward import written over several lines', () => {
  const source = { 'desk/planted.js': "import {\n  setSym,\n} from '../workspace/switch.js';\n" };
  assert.deepEqual(wrongImports(['desk/planted.js'], source), [['desk/planted.js', '../workspace/switch.js', 'desk', 'workspace']]);
});

for (const [room, files] of Object.entries(PURE)) {
  test(`the pure modules of ${room} import only pure modules and touch no page facility`, () => {
    const facilities = ROOM_FACILITIES[room] ?? FACILITIES;
    for (const [file, allowed] of Object.entries(files)) {
      const src = SOURCE[`${room}/${file}`];
      assert.ok(src !== undefined, `${room}/${file} exists`);
      for (const s of importsOf(src)) assert.ok(allowed.includes(s), `${room}/${file} imports ${s}, which it may not`);
      assert.doesNotMatch(codeOf(src), facilities, `${room}/${file}`);
    }
  });
}

test('no module of the script room compiles text as code', () => {
  const files = FILES.filter((f) => roomOf(f) === 'script');
  assert.ok(files.length >= Object.keys(PURE.script).length);
  for (const file of files) assert.doesNotMatch(codeOf(SOURCE[file]), CODE_FROM_TEXT, file);
});

test('every name called by name is one of its room\'s listed upward calls, written out where it is called', () => {
  for (const file of FILES) {
    const room = roomOf(file);
    if (file === 'core/hooks.js') continue;
    assert.deepEqual(hiddenCalls(file), [], `${file} calls a name it does not write out`);
    for (const name of namedCalls(file)) {
      assert.ok(UPWARD[room]?.includes(name), `${file} calls ${name}, which ${room} does not list as an upward call`);
    }
  }
});

test('every listed upward name has exactly one provider, in a room its caller may not import', () => {
  const by = providers();
  for (const [name, files] of Object.entries(by)) {
    assert.ok(Object.values(UPWARD).some((names) => names.includes(name)), `${files} provide ${name}, which no room calls`);
  }
  for (const [room, names] of Object.entries(UPWARD)) {
    assert.ok(ROOMS[room], `${room} is a room`);
    assert.equal(new Set(names).size, names.length, `${room} lists a name twice`);
    for (const name of names) {
      assert.equal(by[name]?.length, 1, `${name}, called by ${room}, has ${by[name]?.length ?? 0} providers`);
      const from = roomOf(by[name][0]);
      assert.ok(from !== room && !ROOMS[room].includes(from), `${room} may import ${from}: ${name} should be an import`);
    }
  }
});

test('every listed upward name is called by its room', () => {
  const called = new Map();
  for (const file of FILES) for (const name of namedCalls(file)) called.set(`${roomOf(file)} ${name}`, true);
  for (const [room, names] of Object.entries(UPWARD)) {
    for (const name of names) assert.ok(called.has(`${room} ${name}`), `${room} lists ${name} but never calls it`);
  }
});

// The chart kit's objects and the kit calls that only the chart room makes; the outside hook
// (app/hook.js) hands the main chart to the tests as it is.
const KIT_OBJECTS = ['chart', 'ts', 'sCandle', 'sBar', 'sLine', 'sArea', 'sBase', 'MAIN', 'act'];
const KIT_CALLS = /\bLightweightCharts\b|\.(applyOptions|subscribeClick|subscribeVisibleLogicalRangeChange|setVisibleLogicalRange|getVisibleLogicalRange|priceToCoordinate|coordinateToPrice|timeScale|priceScale|removeSeries|add\w*Series)\s*\(/;
const KIT_HANDED_OUT = ['app/hook.js'];

test('only the chart room holds the chart kit\'s objects and calls the kit', () => {
  for (const file of FILES) {
    if (roomOf(file) === 'chart') continue;
    assert.doesNotMatch(codeOf(SOURCE[file]), KIT_CALLS, file);
    if (KIT_HANDED_OUT.includes(file)) continue;
    for (const m of noComments(SOURCE[file]).matchAll(/\bimport\s*\{([^}]*)\}\s*from\s*'([^']*chart\/(?:chart|kit)\.js)'/g)) {
      const names = m[1].split(',').map((n) => n.trim().split(/\s+as\s+/)[0]);
      assert.deepEqual(names.filter((n) => KIT_OBJECTS.includes(n)), [], `${file} imports kit objects`);
    }
  }
});

test('at run time a name outside the lists is neither provided nor called, and a listed one without a provider is reported', () => {
  assert.throws(() => provide({ redrawEverything: () => {} }), /redrawEverything is not a call any room makes upward/);
  assert.throws(() => call('redrawEverything'), /redrawEverything is not a call any room makes upward/);
  assert.equal(call('renderTable'), undefined, 'a listed name waits for its room');
  assert.ok(hookFaults().missing.includes('renderTable'));
  let drawn = 0;
  provide({ renderTable: () => ++drawn });
  assert.equal(call('renderTable'), 1);
  assert.ok(!hookFaults().missing.includes('renderTable'));
  assert.deepEqual(hookFaults().twice, []);
  provide({ renderTable: () => 0 });
  assert.deepEqual(hookFaults().twice, ['renderTable']);
});
