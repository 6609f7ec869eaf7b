// The script language's parser: tokens become a list of statements, each an assignment
// { t: "set", n, e, l } or an expression statement { t: "do", e, l }, over expression nodes
// num, str, col, id, un, bin, tern, call and idx.
import { fm, t } from '../core/i18n.js';
import { QZErr, asQZErr, qzLex } from './lex.js';
import { checkCounts, checkSize } from './bounds.js';

// Binding level of each two-operand operator, lowest first; prefix operators bind at level 8.
const BIN_LEVEL = {
  '||': 2, or: 2,
  '&&': 3, and: 3,
  '==': 4, '!=': 4,
  '<': 5, '>': 5, '<=': 5, '>=': 5,
  '+': 6, '-': 6,
  '*': 7, '/': 7, '%': 7,
};
const TOP_BIN = 2;
const LAST_BIN = 7;
const WORD_OPS = ['and', 'or'];
const LITERALS = ['num', 'str', 'col'];

const isOp = (tok, v) => tok.k === 'op' && tok.v === v;
const isLineEnd = (tok) => tok.k === 'nl' || tok.k === 'eof';

function binLevel(tok) {
  if (tok.k === 'op' || (tok.k === 'id' && WORD_OPS.includes(tok.v))) return BIN_LEVEL[tok.v] ?? 0;
  return 0;
}

function unexpected(tok) {
  const text = isLineEnd(tok) ? t('qator oxiri') : String(tok.v);
  return new QZErr(fm('Kutilmagan belgi: {0}', text), tok.l);
}

function parser(tokens) {
  let at = 0;
  const tok = () => tokens[at];
  const next = () => tokens[at + 1];
  const take = () => tokens[at++];
  const namedHere = () => tok().k === 'id' && isOp(next(), '=');

  function expect(sym) {
    if (!isOp(tok(), sym)) throw new QZErr(fm('Kutilgan: {0}', sym), tok().l);
    at++;
  }

  // The conditional stands only at the top of an expression; both its parts are whole expressions.
  function expr() {
    const c = binary(TOP_BIN);
    if (!isOp(tok(), '?')) return c;
    at++;
    const a = expr();
    expect(':');
    return { t: 'tern', c, a, b: expr() };
  }

  function binary(level) {
    if (level > LAST_BIN) return unary();
    let left = binary(level + 1);
    while (binLevel(tok()) === level) {
      const op = take().v;
      left = { t: 'bin', op, a: left, b: binary(level + 1) };
    }
    return left;
  }

  function unary() {
    const cur = tok();
    if (isOp(cur, '-') || isOp(cur, '!') || (cur.k === 'id' && cur.v === 'not')) {
      at++;
      return { t: 'un', op: cur.v === '-' ? '-' : '!', a: unary(), l: cur.l };
    }
    return operand();
  }

  function operand() {
    const cur = tok();
    if (LITERALS.includes(cur.k)) {
      at++;
      return { t: cur.k, v: cur.v };
    }
    if (isOp(cur, '(')) {
      at++;
      const e = expr();
      expect(')');
      // A bracket takes no history offset.
      if (isOp(tok(), '[')) throw unexpected(tok());
      return e;
    }
    if (cur.k !== 'id') throw unexpected(cur);
    at++;
    const node = isOp(tok(), '(') ? call(cur) : { t: 'id', n: cur.v, l: cur.l };
    return offsets(node);
  }

  function offsets(node) {
    let out = node;
    while (isOp(tok(), '[')) {
      at++;
      const k = expr();
      expect(']');
      out = { t: 'idx', a: out, k };
    }
    return out;
  }

  // A later named argument of the same name replaces the earlier one and keeps its place.
  function call(name) {
    at++;
    const node = { t: 'call', f: name.v, args: [], named: new Map(), l: name.l };
    if (isOp(tok(), ')')) {
      at++;
      return node;
    }
    for (;;) {
      if (namedHere()) {
        const key = take().v;
        at++;
        node.named.set(key, expr());
      } else {
        node.args.push(expr());
      }
      if (isOp(tok(), ',')) {
        at++;
        if (!isOp(tok(), ')')) continue;
      } else {
        expect(')');
        return node;
      }
      at++;
      return node;
    }
  }

  function statement() {
    const l = tok().l;
    if (namedHere()) {
      const n = take().v;
      at++;
      return { t: 'set', n, e: expr(), l };
    }
    return { t: 'do', e: expr(), l };
  }

  function program() {
    const out = [];
    while (tok().k !== 'eof') {
      if (tok().k === 'nl') {
        at++;
        continue;
      }
      out.push(statement());
      if (!isLineEnd(tok())) throw unexpected(tok());
    }
    return out;
  }

  return { program, line: () => tok()?.l ?? 1 };
}

/**
 * The program tree of a script text; raises QZErr with the line of the offending token, and the
 * error of a bound for a text too long to read (before it is read) or a program that makes too
 * many plots, levels or inputs.
 */
export function qzParse(src) {
  checkSize(src);
  const p = parser(qzLex(src));
  let prog;
  try {
    prog = p.program();
  } catch (err) {
    throw asQZErr(err, p.line());
  }
  checkCounts(prog);
  return prog;
}
