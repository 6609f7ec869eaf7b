// Keyboard shortcuts: one capturing and one bubbling document listener, each walking its ordered
// table. While the focus is in a field, only the rows marked `field` run; elsewhere only the others.
import { $, $$ } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { S, bump } from '../core/state.js';
import { closeMenu } from '../panels/menu.js';
import { openPicker } from '../panels/picker.js';

const FIELD = 'input, select, textarea';
const LETTER = /^[A-Za-z0-9]$/;

const inField = (e) => Boolean(e.target instanceof Element && e.target.closest(FIELD));
const plain = (e) => !e.ctrlKey && !e.metaKey && !e.altKey;
const dialogOpen = () => $$('.modal').some((m) => !m.hidden);

function hideDialogs() {
  for (const m of $$('.modal')) m.hidden = true;
  call('clearSet');
}

// Capturing rows: {when(e), run(e), field}. A matching row suppresses the browser's default and
// stops every other listener of the key.
const CAPTURE = [];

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
    when: (e) => e.key === 'Escape',
    run: () => {
      hideDialogs();
      closeMenu();
      call('setTool', 'cursor');
      S.measure = null;
      S.sel = null;
      bump();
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
  e.preventDefault();
  e.stopImmediatePropagation();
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
