import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dailyDue, DAY_MS } from '../../../page/desktop/update.js';
import { shortLink } from '../../../page/desktop/links.js';
import { versionOf, errText } from '../../../page/desktop/bridge.js';

const NOW = 1_700_000_000_000;

test('the daily check is due more than a day after the stored time, or when none is stored', () => {
  const cases = [
    [null, true], ['', true], ['not a number', true], ['NaN', true],
    [String(NOW - DAY_MS - 1), true], [String(NOW - DAY_MS), false], [String(NOW - 1000), false],
    [String(NOW + 5 * DAY_MS), false], [String(NOW - 1.5 * DAY_MS), true],
  ];
  for (const [stored, due] of cases) assert.equal(dailyDue(stored, NOW), due, String(stored));
});

test('a link is shown without its scheme and without one trailing slash', () => {
  const cases = [
    ['https://telvarok.example/kabinet/', 'telvarok.example/kabinet'],
    ['https://telvarok.example/kabinet/#support', 'telvarok.example/kabinet/#support'],
    ['https://example.com//', 'example.com/'],
    ['https://', ''],
  ];
  for (const [href, short] of cases) assert.equal(shortLink(href), short, href);
});

test('the version falls back to 1.0.0 and a failure reads as its message or itself', () => {
  assert.deepEqual(['1.4.3', '', undefined, 5].map(versionOf), ['1.4.3', '1.0.0', '1.0.0', '1.0.0']);
  assert.deepEqual([new Error('Fayl juda katta'), 'bare text', { message: 'm' }, null].map(errText),
    ['Fayl juda katta', 'bare text', 'm', 'null']);
});
