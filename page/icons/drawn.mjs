// Hand-drawn chart-type and drawing-tool icons on a 24-unit box, stroked in the current colour.
// Anchor dots are filled with the panel colour so they read as handles over any line.

const dot = (x, y) => `<circle cx="${x}" cy="${y}" r="1.9" style="fill:var(--panel)"/>`;
const tint = (d) => `<path d="${d}" fill="currentColor" fill-opacity=".2" stroke="none"/>`;
const dash = (d) => `<path d="${d}" stroke-dasharray="2 2"/>`;

/** Symbol id → inner markup of the 24-unit box (the strokes inherit the symbol's group style). */
export const DRAWN = {
  'c-candle': '<path d="M8 3v4M8 16v5M16 5v3M16 15v4"/><rect x="5.5" y="7" width="5" height="9" rx="1"/><rect x="13.5" y="8" width="5" height="7" rx="1" fill="currentColor"/>',
  'c-hollow': '<path d="M8 3v5M8 15v6M16 4v3M16 17v3"/><rect x="5.5" y="8" width="5" height="7" rx="1"/><rect x="13.5" y="7" width="5" height="10" rx="1"/>',
  'c-bar': '<path d="M8 4v16M5 8h3M8 15h3M16 6v13M13 14h3M16 9h3"/>',
  'c-area': `${tint('M3 16l5-6 4 3 5-7 4 3v11H3z')}<path d="M3 16l5-6 4 3 5-7 4 3"/><path d="M3 20h18"/>`,
  'c-base': `${dash('M2 13h20')}<path d="M3 15l4-6 4 7 4-9 6 6"/>`,
  'c-ha': '<path d="M8 2v20M16 3v18"/><rect x="5.5" y="7" width="5" height="9" rx="1" fill="currentColor"/><rect x="13.5" y="8" width="5" height="8" rx="1"/>',
  'c-trend': `<path d="M5 19 19 5"/>${dot(5, 19)}${dot(19, 5)}`,
  'c-ray': `<path d="M5 18 22 1"/>${dot(5, 18)}${dot(12, 11)}`,
  'c-ext': `<path d="M1 20 23 4"/>${dot(7, 15.6)}${dot(17, 8.4)}`,
  'c-hl': `<path d="M2 12h20"/>${dot(12, 12)}`,
  'c-hray': `<path d="M5 12h17"/>${dot(5, 12)}`,
  'c-chan': `<path d="M3 15 15 5M9 19 21 9"/>${dot(3, 15)}${dot(15, 5)}${dot(21, 9)}`,
  'c-path': `<path d="m3 18 5-7 5 4 7-9"/><path d="m16.2 6.4 3.8-.4-.4 3.8"/>${dot(3, 18)}${dot(8, 11)}${dot(13, 15)}`,
  'c-brush': '<path d="M3 19c2-3.5 4-.5 6-3s3-5 5.5-2"/><path d="m14 11 6.5-6.5"/><path d="M11.5 12.2c1.2-1.3 3.4-.6 3.2 1.2-.2 1.6-2 2.4-3.6 2 .6-.9.2-2.1.4-3.2z" fill="currentColor" fill-opacity=".25"/>',
  'c-arrowl': `<path d="M6.5 17.5 19 5M13 5h6v6"/>${dot(5, 19)}`,
  'c-xabcd': `<path d="M3 17 8 6l4 7 4-5 5 10"/>${dash('M3 17l9-4M8 6l8 2M12 13l9 5')}${dot(3, 17)}${dot(8, 6)}${dot(12, 13)}${dot(16, 8)}${dot(21, 18)}`,
  'c-pitch': `<path d="M4 19 21 8M6 10l13-8.4M12 20.5l9-5.8"/>${dash('M6 10l6 10.5')}${dot(4, 19)}${dot(6, 10)}${dot(12, 20.5)}`,
  'c-zoom': '<circle cx="10" cy="10" r="6.5"/><path d="m14.8 14.8 5.7 5.7M7 10h6M10 7v6"/>',
  'c-stay': '<path d="M3.5 17.5 12 9l3 3-8.5 8.5h-3z"/><path d="m10.5 10.5 3 3"/><rect x="14.5" y="15" width="7" height="6" rx="1.2"/><path d="M16 15v-2a2 2 0 0 1 4 0v2"/>',
  'c-gbox': '<rect x="3" y="3" width="18" height="18" rx="1"/><path d="M9 3v18M15 3v18M3 9h18M3 15h18" opacity=".5"/><path d="M3 21 21 3"/>',
  'c-gsq': '<rect x="3" y="3" width="18" height="18" rx="1"/><path d="M3 3l18 18M21 3 3 21"/><path d="M3 12a9 9 0 0 1 9 9" opacity=".75"/>',
  'c-gfan': '<path d="M3 21 21 3M3 21l18-8M3 21l18-2M3 21 13 3M3 21 7 3"/>',
  'c-ell': `<ellipse cx="12" cy="12" rx="9.5" ry="6" fill="currentColor" fill-opacity=".18"/>`,
  'c-fib': `<path d="M3 4h18M3 9h18M3 14h18M3 20h18"/>${dash('M5 19 19 5')}`,
  'c-fibe': `<path d="M11 5h10M11 11h10M11 17h10"/>${dash('M3 19 6.5 8l4 9')}`,
  'c-fibc': '<path d="M3 11 11 3M3 17 17 3M7 21 21 7"/>',
  'c-fibt': '<path d="M3 4v16M5 4v16M8 4v16M12 4v16M18 4v16"/><path d="M2 20h20" opacity=".5"/>',
  'c-fibf': `<path d="M3 3l18 18M3 3l18 12M3 3l18 5M3 3l12 18M3 3l5 18"/>${dash('M21 3v18H3')}`,
  'c-fiba': '<path d="M8 19a4 4 0 0 1 8 0M5 19a7 7 0 0 1 14 0M2 19a10 10 0 0 1 20 0"/><path d="M2 19h20" opacity=".5"/>',
  'c-fibci': '<circle cx="12" cy="12" r="3"/><circle cx="12" cy="12" r="6"/><circle cx="12" cy="12" r="9.5"/>',
  'c-fibw': '<path d="M3 19h18M3 19 19 5"/><path d="M12 19a9 9 0 0 0-2.2-5.9M18 19a15 15 0 0 0-3.7-9.9"/>',
  'c-fibsp': '<path d="M12 12a1.5 1.5 0 0 1 3 0 3 3 0 0 1-6 0 4.5 4.5 0 0 1 9 0 6 6 0 0 1-12 0 7.5 7.5 0 0 1 15 0"/>',
  'c-long': `${tint('M4 4h16v9H4z')}<rect x="4" y="4" width="16" height="16" rx="1"/><path d="M4 13h16"/>`,
  'c-short': `${tint('M4 11h16v9H4z')}<rect x="4" y="4" width="16" height="16" rx="1"/><path d="M4 11h16"/>`,
  'c-range': `${dash('M3 3h18v18H3z')}<path d="M12 17V7M8.5 10.5 12 7l3.5 3.5"/>`,
};

/** The favourites bar's grip: six filled dots on its own 8×16 box. */
export const GRIP = '<symbol id="c-grip" viewBox="0 0 8 16"><g fill="currentColor">'
  + [3, 8, 13].map((y) => `<circle cx="2" cy="${y}" r="1.3"/><circle cx="6" cy="${y}" r="1.3"/>`).join('')
  + '</g></symbol>';

// Logo geometry: a diagonal stroke clipped to the inner square, a panel-coloured block and three bars.
const BARS = [[19, 76], [51, 44.5], [83, 13]];
const logo = (id, clip, stroke, bars) => `<symbol id="${id}" viewBox="0 0 120 120">`
  + `<path d="M10 10 110 110" stroke="${stroke}" stroke-width="16" clip-path="url(#${clip})"/>`
  + '<rect x="44" y="38" width="32" height="44" style="fill:var(--panel)"/>'
  + `<g fill="${bars}">${BARS.map(([x, y]) => `<rect x="${x}" y="${y}" width="18" height="31"/>`).join('')}</g>`
  + '</symbol>';

/** The two logos (dark and light theme) with the clip paths they refer to. */
export const LOGOS = ['qzn', 'qzn3'].map((id) => `<clipPath id="${id}"><rect x="16" y="16" width="88" height="88"/></clipPath>`).join('')
  + logo('qz', 'qzn', '#F7F4EC', '#D1B062')
  + logo('qzl', 'qzn3', '#09152D', '#A8853F');
