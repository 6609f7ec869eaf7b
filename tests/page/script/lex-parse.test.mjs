// Tokens and program trees of the script language.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { qzLex } from '../../../page/script/lex.js';
import { qzParse } from '../../../page/script/parse.js';

const kv = (src) => qzLex(src).map(({ k, v, l }) => `${k}:${v}@${l}`);

test('tokens carry their kind, value and line; comments drop, prefixes ta. and math. go', () => {
  const src = 'a = ta.sma(close, 5.25) // note\r\nplot(math.abs(a), "x\\"y", color=#AbCdEf); b != 2';
  assert.deepEqual(qzLex(src).map(({ k, v, l }) => [k, v, l]), [
    ['id', 'a', 1], ['op', '=', 1], ['id', 'sma', 1], ['op', '(', 1], ['id', 'close', 1], ['op', ',', 1],
    ['num', 5.25, 1], ['op', ')', 1], ['nl', '\n', 1],
    ['id', 'plot', 2], ['op', '(', 2], ['id', 'abs', 2], ['op', '(', 2], ['id', 'a', 2], ['op', ')', 2],
    ['op', ',', 2], ['str', 'x\\"y', 2], ['op', ',', 2], ['id', 'color', 2], ['op', '=', 2], ['col', '#AbCdEf', 2],
    ['op', ')', 2], ['nl', ';', 2], ['id', 'b', 2], ['op', '!=', 2], ['num', 2, 2], ['nl', '', 2], ['eof', '', 2],
  ]);
});

test('operators of two characters win; names keep later dots; a text may span lines uncounted', () => {
  assert.deepEqual(kv('a<=b>=c==d&&e||f<g'), ['id:a@1', 'op:<=@1', 'id:b@1', 'op:>=@1', 'id:c@1', 'op:==@1',
    'id:d@1', 'op:&&@1', 'id:e@1', 'op:||@1', 'id:f@1', 'op:<@1', 'id:g@1', 'nl:@1', 'eof:@1']);
  assert.deepEqual(kv('my.val _x1 ta.ta.x'), ['id:my.val@1', 'id:_x1@1', 'id:ta.x@1', 'nl:@1', 'eof:@1']);
  assert.deepEqual(kv("'a\nb'\nc").slice(0, 4), ['str:a\nb@1', 'nl:\n@1', 'id:c@2', 'nl:@2']);
  assert.deepEqual(kv('1  \t\u00a0'), ['num:1@1', 'nl:@1', 'eof:@1'], 'trailing white space of any kind ends the text');
});

const tree = (expr) => qzParse(`x = ${expr}`)[0].e;
// The tree as one bracketed text, so precedence reads at a glance.
function show(n) {
  switch (n.t) {
    case 'num': case 'str': case 'col': return String(n.v);
    case 'id': return n.n;
    case 'un': return `(${n.op}${show(n.a)})`;
    case 'bin': return `(${show(n.a)} ${n.op} ${show(n.b)})`;
    case 'tern': return `(${show(n.c)} ? ${show(n.a)} : ${show(n.b)})`;
    case 'idx': return `${show(n.a)}[${show(n.k)}]`;
    case 'call': return `${n.f}(${[...n.args.map(show), ...[...n.named].map(([k, v]) => `${k}=${show(v)}`)].join(', ')})`;
    default: throw new Error(n.t);
  }
}

test('precedence and associativity', () => {
  const cases = [
    ['1 + 2 * 3', '(1 + (2 * 3))'],
    ['a - b - c', '((a - b) - c)'],
    ['a < b < c', '((a < b) < c)'],
    ['a or b and c', '(a or (b and c))'],
    ['a || b && c == d', '(a || (b && (c == d)))'],
    ['a == b < c + d * e % f', '(a == (b < (c + ((d * e) % f))))'],
    ['-a * b', '((-a) * b)'],
    ['not a and b', '((!a) and b)'],
    ['!a[1] + 1', '((!a[1]) + 1)'],
    ['- -a', '(-(-a))'],
    ['c > 0 ? a : b', '((c > 0) ? a : b)'],
    ['p ? a : q ? b : c', '(p ? a : (q ? b : c))'],
    ['p ? q ? 1 : 2 : 3', '(p ? (q ? 1 : 2) : 3)'],
    ['(a + b) * c', '((a + b) * c)'],
    ['sma(close, 5)[1][2]', 'sma(close, 5)[1][2]'],
    ['x[k ? 1 : 2]', 'x[(k ? 1 : 2)]'],
    ['f(a ? b : c, n = 1 + 2)', 'f((a ? b : c), n=(1 + 2))'],
  ];
  for (const [src, want] of cases) assert.equal(show(tree(src)), want, src);
});

test('statements, empty lines, calls with named arguments and trailing commas', () => {
  const prog = qzParse('\n\na = 1;;\nplot(a, "t", color=#112233, width=2, color=#445566,)\nf()');
  assert.deepEqual(prog.map((s) => [s.t, s.l, s.n]), [['set', 3, 'a'], ['do', 4, undefined], ['do', 5, undefined]]);
  const call = prog[1].e;
  assert.equal(call.f, 'plot');
  assert.equal(call.l, 4);
  assert.deepEqual(call.args.map(show), ['a', 't']);
  assert.deepEqual([...call.named].map(([k, v]) => [k, show(v)]), [['color', '#445566'], ['width', '2']],
    'a repeated name keeps its first place and takes the later value');
  assert.deepEqual(prog[2].e.args, []);
  assert.equal(show(tree('a == b')), '(a == b)', 'a comparison is no assignment');
});
