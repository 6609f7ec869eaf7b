// Interface colours. The fixed ones never change; TH is overwritten in place by the theme switch,
// so every reader sees the current theme.

export const UP = '#2BD07B';
export const DN = '#D9735A';
export const GOLD = '#D1B062';
export const MUT = '#97A6C0';
export const BLUE = '#7FA3D6';
export const TXT = '#F7F4EC';

/** Theme colours, the dark theme at load. */
export const TH = {
  bg: '#09152D',
  lbg: '#10223F',
  txt: '#F7F4EC',
  grid: 'rgba(26,43,74,.55)',
  line: '#1A2B4A',
  line2: '#24395E',
};

/** Theme colours of each theme, put into `TH` as a whole by the theme switch. */
export const THEMES = Object.freeze({
  dark: Object.freeze({ ...TH }),
  light: Object.freeze({
    bg: '#FFFFFF',
    lbg: '#F2F4F8',
    txt: '#09152D',
    grid: 'rgba(205,212,223,.6)',
    line: '#E1E5EC',
    line2: '#CBD3DF',
  }),
});

/** The charts' scale text, crosshair label and line-series colours in a theme. */
export const chartLook = (light) => (light
  ? { text: '#5C6F91', label: '#5C6F91', line: '#A8853F' }
  : { text: MUT, label: '#24395E', line: GOLD });

/** Colours of the drawing and plot colour popup, in order. */
export const PALETTE = Object.freeze(['#F7F4EC', '#97A6C0', '#5C6F91', '#D1B062', '#A8853F', '#F2A541',
  '#2BD07B', '#2EC4C4', '#7FA3D6', '#4E8BF5', '#B57CF2', '#F25C9B', '#D9735A', '#E5484D', '#09152D']);
