import { test } from 'node:test';
import assert from 'node:assert/strict';
import { favCodes, toggleFav } from '../../../page/workspace/timeframes.js';
import { symMatches } from '../../../page/ui/match.js';

const CODES = ['1m', '5m', '15m', '1h', '4h', '1D', '1W', '1M'];

test('top-bar timeframes follow the table order with the current one last when missing', () => {
  const cases = [
    [['1h', '4h'], '15m', ['1h', '4h', '15m']],
    [['4h', '1h'], '1h', ['1h', '4h']],
    [['1M', '1m'], '1D', ['1m', '1M', '1D']],
    [[], '1h', ['1h']],
  ];
  for (const [fav, tf, want] of cases) assert.deepEqual(favCodes(fav, tf, CODES), want, `${fav} at ${tf}`);
});

test('a star click toggles a favourite but keeps the last one', () => {
  const cases = [
    [['1h', '4h'], '4h', ['1h']],
    [['1h'], '1h', ['1h']],
    [['1h'], '1D', ['1h', '1D']],
    // Another window's list: the star asks for the favourite on or off, whatever that list holds.
    [['1h', '1D'], '1D', ['1h', '1D'], true],
    [['1h'], '1D', ['1h'], false],
    [['1h', '4h'], '4h', ['1h'], false],
  ];
  for (const [fav, code, want, on] of cases) assert.deepEqual(toggleFav(fav, code, on), want, `${fav} star ${code} ${on}`);
});

test('instrument search by symbol or description', () => {
  const cases = [['', 'EURUSD', 'Yevro', true], ['USD', 'EURUSD', 'Yevro', true], ['YEVRO', 'EURUSD', 'Yevro / AQSh', true],
    ['GOLD', 'XAUUSD', 'Oltin', false], ['OLT', 'XAUUSD', 'Oltin', true]];
  for (const [q, sym, desc, want] of cases) assert.equal(symMatches(q, sym, desc), want, `${q} in ${sym}`);
});
