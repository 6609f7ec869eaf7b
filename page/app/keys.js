// Keyboard shortcuts: one capturing and one bubbling document listener, each walking its ordered
// table. While the focus is in a field, only the rows marked `field` run; elsewhere only the others.
import { $, $$ } from '../core/dom.js';
import { S, bump } from '../core/state.js';
import { closeMenu } from '../ui/menu.js';
import { GCB } from '../ui/gen.js';
import { replayPlay } from '../chart/replay.js';
import { undo, redo } from '../draw/history.js';
import { finishPath, setTool } from '../draw/make.js';
import { selD } from '../draw/dbar.js';
import { openPicker } from '../workspace/picker.js';
import { openInd } from '../workspace/ind-dialog.js';
import { saveLay } from '../workspace/layouts.js';
import { keysDlg } from '../workspace/settings-menu.js';
import { propsDlg } from '../workspace/props-dialog.js';
import { deleteSelected } from './tool-acts.js';
import { genOk, hideDialogs, replayForward } from './work-acts.js';

const FIELD = 'input, select, textarea';
const LETTER = /^[A-Za-z0-9]$/;

const inField = (e) => Boolean(e.target instanceof Element && e.target.closest(FIELD));
const plain = (e) => !e.ctrlKey && !e.metaKey && !e.altKey;
const ctrl = (e) => e.ctrlKey || e.metaKey;
const key = (e) => (typeof e.key === 'string' ? e.key.toLowerCase() : '');
const dialogOpen = () => $$('.modal').some((m) => !m.hidden);
const inBox = (e, sel) => Boolean(e.target.closest(sel));

// Alt with a letter picks a tool; the key's code answers where the layout turns Alt+letter into a sign.
const ALT_TOOLS = { t: 'trend', h: 'hline', v: 'vline', f: 'fibr', r: 'rect', c: 'cursor' };
const altTool = (e) => ALT_TOOLS[key(e)] ?? ALT_TOOLS[String(e.code).replace(/^Key/, '').toLowerCase()];

// A path under construction with more than its two first anchors ends on Enter or Escape.
const pathOpen = () => S.tmp?.type === 'path' && Array.isArray(S.tmp.pts) && S.tmp.pts.length > 2;

// Capturing rows: {when(e), run(e), field, keep}. A matching row suppresses the browser's default
// and stops every other listener of the key, unless it says `keep`.
const CAPTURE = [
  {
    field: true,
    keep: true,
    when: (e) => e.key === 'Enter' && inBox(e, '#genM') && typeof GCB === 'function',
    run: genOk,
  },
  { when: (e) => ctrl(e) && !e.shiftKey && key(e) === 'z', run: () => undo() },
  { when: (e) => ctrl(e) && (key(e) === 'y' || (e.shiftKey && key(e) === 'z')), run: () => redo() },
  { when: (e) => ctrl(e) && key(e) === 's', run: () => saveLay() },
  { when: (e) => ctrl(e) && e.key === '/', run: () => keysDlg() },
  { when: (e) => e.shiftKey && e.key === 'ArrowRight' && Boolean(S.rp), run: replayForward },
  { when: (e) => e.shiftKey && e.key === 'ArrowDown' && Boolean(S.rp), run: () => replayPlay() },
];

// Bubbling rows: {when(e), run(e), field}; the first match acts.
const BUBBLE = [
  {
    field: true,
    when: (e) => e.key === 'Escape',
    run: (e) => {
      e.target.blur();
      hideDialogs();
    },
  },
  {
    field: true,
    when: (e) => e.key === 'Enter' && Boolean(e.target.closest('#modM')),
    run: () => $('#mSave').click(),
  },
  {
    field: true,
    when: (e) => e.key === 'Enter' && inBox(e, '#setM') && !e.target.closest('textarea'),
    run: () => $('#sSave')?.click(),
  },
  { when: (e) => e.key === 'F8', run: (e) => { e.preventDefault(); propsDlg(); } },
  { when: (e) => (e.key === 'Enter' || e.key === 'Escape') && pathOpen(), run: () => finishPath() },
  {
    when: (e) => e.key === 'Escape',
    run: () => {
      hideDialogs();
      closeMenu();
      setTool('cursor');
      S.measure = null;
      S.sel = null;
      bump();
    },
  },
  {
    when: (e) => (e.key === 'Delete' || e.key === 'Backspace') && Boolean(selD()),
    run: (e) => {
      e.preventDefault();
      deleteSelected();
    },
  },
  {
    when: (e) => e.altKey && !e.ctrlKey && Boolean(altTool(e)),
    run: (e) => {
      e.preventDefault();
      setTool(altTool(e));
    },
  },
  {
    when: (e) => e.key === '/' && !ctrl(e),
    run: (e) => {
      e.preventDefault();
      openInd();
    },
  },
  {
    when: (e) => LETTER.test(e.key) && plain(e) && !dialogOpen(),
    run: (e) => {
      e.preventDefault();
      openPicker(e.key.toUpperCase());
    },
  },
];

const rowFor = (rows, e) => {
  const field = inField(e);
  return rows.find((r) => Boolean(r.field) === field && r.when(e));
};

function capturing(e) {
  const row = rowFor(CAPTURE, e);
  if (!row) return;
  if (!row.keep) {
    e.preventDefault();
    e.stopImmediatePropagation();
  }
  row.run(e);
}

function bubbling(e) {
  rowFor(BUBBLE, e)?.run(e);
}

/** Registers the two keyboard listeners. */
export function wireKeys() {
  document.addEventListener('keydown', capturing, true);
  document.addEventListener('keydown', bubbling);
}
