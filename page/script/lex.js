// The script language's error and its lexer: a script text becomes a list of tokens
// { k: kind, v: value, l: line }. Kinds: "nl" (end of a statement), "num", "str", "col", "id",
// "op" and a final "eof".
import { fm, t } from '../core/i18n.js';

/** A failure of the script language: its message in the interface language and its 1-based line. */
export class QZErr extends Error {
  constructor(message, line) {
    super(message);
    this.name = 'QZErr';
    this.line = line;
  }
}

// The engine's own report of a stack it ran out of (a nesting too deep to parse or evaluate).
const isStackOverflow = (err) => (err instanceof RangeError || err?.name === 'InternalError')
  && /call stack|recursion/i.test(String(err.message));

/**
 * Any failure while a script is read or run, as the language's error of that line: a QZErr as it
 * is, a stack overflow with the language's own message, anything else with its description.
 */
export function asQZErr(err, line) {
  if (err instanceof QZErr) return err;
  if (isStackOverflow(err)) return new QZErr(t('Ifoda juda chuqur ichma-ich joylashgan'), line);
  return new QZErr(String(err?.message ?? err), line);
}

const TWO_CHAR_OPS = ['==', '!=', '<=', '>=', '&&', '||'];
const ONE_CHAR_OPS = '-+*/%<>=?:()[],!';
const BLANK = /[ \t\r]*/y;
const NUMBER = /\d+(?:\.\d+)?/y;
const TEXT = /"(?:\\[\s\S]|[^"\\])*"|'(?:\\[\s\S]|[^'\\])*'/y;
const COLOUR = /#[0-9a-fA-F]{6}/y;
const NAME = /[\p{L}_][\p{L}\d_.]*/uy;
// One leading library prefix is dropped: ta.ema is `ema`, math.abs is `abs`.
const PREFIX = /^(?:ta|math)\.(?=.)/;

function sticky(re, src, at) {
  re.lastIndex = at;
  const m = re.exec(src);
  return m ? m[0] : null;
}

function operator(src, at) {
  const two = src.slice(at, at + 2);
  if (TWO_CHAR_OPS.includes(two)) return two;
  return ONE_CHAR_OPS.includes(src[at]) ? src[at] : null;
}

/** The tokens of a script text; raises QZErr at a character that begins no token. */
export function qzLex(src) {
  const text = String(src ?? '');
  const out = [];
  let line = 1;
  let at = 0;
  while (at < text.length) {
    at += sticky(BLANK, text, at).length;
    if (at >= text.length) break;
    const ch = text[at];
    if (text.startsWith('//', at)) {
      const end = text.indexOf('\n', at);
      at = end < 0 ? text.length : end;
      continue;
    }
    if (ch === '\n' || ch === ';') {
      out.push({ k: 'nl', v: ch, l: line });
      if (ch === '\n') line++;
      at++;
      continue;
    }
    let m;
    if ((m = sticky(NUMBER, text, at))) out.push({ k: 'num', v: Number(m), l: line });
    else if ((m = sticky(TEXT, text, at))) out.push({ k: 'str', v: m.slice(1, -1), l: line });
    else if ((m = sticky(COLOUR, text, at))) out.push({ k: 'col', v: m, l: line });
    else if ((m = sticky(NAME, text, at))) out.push({ k: 'id', v: m.replace(PREFIX, ''), l: line });
    else if ((m = operator(text, at))) out.push({ k: 'op', v: m, l: line });
    else {
      const rest = text.slice(at);
      if (!rest.trim()) break;
      throw new QZErr(fm('Tushunarsiz belgi: {0}', [...rest.trimStart()][0]), line);
    }
    at += m.length;
  }
  out.push({ k: 'nl', v: '', l: line }, { k: 'eof', v: '', l: line });
  return out;
}
