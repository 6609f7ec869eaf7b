// Builds the page's icon sprite: the logos, the hand-drawn chart and tool icons, and the interface
// glyphs picked from the Phosphor icon set at build time.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { DRAWN, GRIP, LOGOS } from './drawn.mjs';

// Interface glyphs: sprite id i-<name> ← light weight, f-<name> ← fill weight.
export const LIGHT = [
  'crosshair-simple', 'minus', 'line-vertical', 'rectangle', 'ruler', 'bell-simple', 'trash',
  'magnifying-glass', 'caret-down', 'caret-up', 'caret-right', 'chart-line', 'x', 'pencil-simple',
  'eye', 'eye-slash', 'squares-four', 'plus', 'list', 'info', 'arrow-up', 'arrow-down', 'function',
  'arrows-horizontal', 'crosshair', 'triangle', 'text-t', 'magnet', 'star', 'gear-six',
  'sidebar-simple', 'list-bullets', 'notebook', 'arrow-counter-clockwise', 'arrow-clockwise',
  'corners-out', 'camera', 'alarm', 'play', 'pause', 'skip-forward', 'rewind', 'stack',
  'magnifying-glass-plus', 'lock-simple-open', 'smiley', 'fire', 'calendar-dots', 'bell',
  'chat-circle-dots', 'dots-nine', 'moon', 'keyboard', 'globe', 'floppy-disk', 'copy', 'target',
  'pencil-line', 'arrow-square-out', 'code', 'layout', 'play-circle',
];
export const FILL = ['star', 'lock-simple'];

const STROKE = 'fill="none" stroke="currentColor" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"';

function glyph(dir, weight, name) {
  const file = path.join(dir, 'assets', weight, `${name}-${weight}.svg`);
  const svg = readFileSync(file, 'utf8');
  const body = svg.slice(svg.indexOf('>') + 1, svg.lastIndexOf('</svg>')).trim();
  if (!body) throw new Error(`icon ${file} is empty`);
  return body;
}

/** The sprite markup for the start of the body. */
export function buildSprite(root) {
  const dir = path.join(root, 'node_modules/@phosphor-icons/core');
  // Keeps the icon set's licence with the glyphs it covers.
  const licence = readFileSync(path.join(dir, 'LICENSE'), 'utf8').replace(/--/g, '-').trim();
  const phosphor = [
    ...LIGHT.map((n) => [`i-${n}`, glyph(dir, 'light', n)]),
    ...FILL.map((n) => [`f-${n}`, glyph(dir, 'fill', n)]),
  ].map(([id, body]) => `<symbol id="${id}" viewBox="0 0 256 256">${body}</symbol>`);
  const drawn = Object.entries(DRAWN)
    .map(([id, body]) => `<symbol id="${id}" viewBox="0 0 24 24"><g ${STROKE}>${body}</g></symbol>`);
  return '<svg xmlns="http://www.w3.org/2000/svg" class="sprite" width="0" height="0" aria-hidden="true" focusable="false">'
    + `<defs>${LOGOS}${drawn.join('')}${GRIP}\n<!-- Interface glyphs: Phosphor Icons (@phosphor-icons/core)\n${licence}\n-->\n${phosphor.join('')}</defs></svg>`;
}
