// Checks of what the trader sees, run inside the page by the Chromium and the real-program tests
// alike: each in-page check is a function without outer names, which both drivers can send.

/**
 * In the page: the problems of the record table shown, as texts (none when every cell is whole
 * and readable). The table must fit its area's width; each cell, brought into view by scrolling
 * down, must lie inside the area, show its whole content and be the element on top at its centre.
 */
export function TABLE_PROBLEMS() {
  const wrap = document.querySelector('#tbl');
  const table = wrap.querySelector('table');
  const out = [];
  if (!table) return ['no table'];
  if (table.scrollWidth > wrap.clientWidth) out.push(`table ${table.scrollWidth} px in ${wrap.clientWidth} px`);
  const head = table.querySelector('thead')?.getBoundingClientRect().height ?? 0;
  const name = (cell) => `${cell.tagName} ${cell.cellIndex} "${cell.textContent.trim().slice(0, 24)}"`;
  const check = (cell, area) => {
    const r = cell.getBoundingClientRect();
    if (r.left < area.left - 0.5 || r.right > area.right + 0.5) out.push(`${name(cell)} outside the area`);
    // A cell's content may not run past its box, nor past the box of its own parts.
    const parts = [cell, ...cell.querySelectorAll('span, b, button')];
    if (parts.some((el) => el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflow !== 'visible')) {
      out.push(`${name(cell)} cut`);
    }
    const range = document.createRange();
    range.selectNodeContents(cell);
    const c = range.getBoundingClientRect();
    if (c.width && (c.left < r.left - 0.5 || c.right > r.right + 0.5)) out.push(`${name(cell)} runs out`);
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (!top || !cell.contains(top)) out.push(`${name(cell)} under ${top?.tagName}.${top?.className}`);
  };
  const area = wrap.getBoundingClientRect();
  wrap.scrollTop = 0;
  for (const th of table.querySelectorAll('thead th')) check(th, area);
  for (const tr of table.querySelectorAll('tbody tr:not(.pad)')) {
    // Below the sticky heading row.
    wrap.scrollTop = Math.max(0, tr.offsetTop - head);
    for (const td of tr.cells) check(td, area);
  }
  wrap.scrollTop = 0;
  return out;
}

/**
 * In the page: what the trader cannot reach in the record table shown, as texts, and how many row
 * buttons were checked. Each row, brought into view by scrolling down, must show its buttons whole
 * inside the table's visible area (its scroll bars left out) and on top at their centre, with the
 * table scrolled fully left and fully right; each value cell, the table scrolled sideways to it,
 * must lie whole inside the area and be on top at its centre.
 */
export function ROW_ACTION_FAULTS() {
  const wrap = document.querySelector('#tbl');
  const table = wrap.querySelector('table');
  if (!table) return { faults: ['no table'], checked: 0 };
  const out = [];
  let checked = 0;
  const head = table.querySelector('thead')?.getBoundingClientRect().height ?? 0;
  const box = wrap.getBoundingClientRect();
  const left = box.left + wrap.clientLeft;
  const top = box.top + wrap.clientTop;
  const area = { left, top: top + head, right: left + wrap.clientWidth, bottom: top + wrap.clientHeight };
  const fault = (el, where) => {
    const r = el.getBoundingClientRect();
    if (r.left < area.left - 0.5 || r.right > area.right + 0.5 || r.top < area.top - 0.5 || r.bottom > area.bottom + 0.5) {
      return `${where} outside the area`;
    }
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return !hit || !el.contains(hit) ? `${where} under ${hit?.className || hit?.tagName}` : null;
  };
  const rows = [...table.querySelectorAll('tbody tr:not(.pad)')];
  for (const end of ['left', 'right']) {
    wrap.scrollLeft = end === 'left' ? 0 : wrap.scrollWidth;
    for (const tr of rows) {
      wrap.scrollTop = Math.max(0, tr.offsetTop - head);
      for (const b of tr.querySelectorAll('button')) {
        checked += 1;
        out.push(fault(b, `row ${tr.rowIndex} "${b.title}", scrolled ${end}`));
      }
    }
  }
  for (const tr of rows) {
    wrap.scrollTop = Math.max(0, tr.offsetTop - head);
    for (const td of [...tr.cells].filter((c) => !c.querySelector('button'))) {
      wrap.scrollLeft = 0;
      wrap.scrollLeft = td.getBoundingClientRect().left - area.left;
      out.push(fault(td, `row ${tr.rowIndex} cell ${td.cellIndex} "${td.textContent.trim().slice(0, 24)}"`));
    }
  }
  wrap.scrollLeft = 0;
  wrap.scrollTop = 0;
  return { faults: out.filter(Boolean), checked };
}

/**
 * In the page: the main chart cell's controls as boxes {name, x, y, w, h} in the cell's frame (the
 * name line, the quick-trade strip, the price line, the indicator rows, the window buttons, the
 * favourites bar and the level labels), the x where the price axis starts, and the texts of the
 * strip that do not fit their place.
 */
export function CELL_CONTROLS() {
  const cw = document.querySelector('#cw').getBoundingClientRect();
  const box = (name, el) => {
    const b = el.getBoundingClientRect();
    return b.width && b.height ? { name, x: b.x - cw.x, y: b.y - cw.y, w: b.width, h: b.height } : null;
  };
  const shown = (el) => el && !el.hidden && getComputedStyle(el).display !== 'none';
  const boxes = [];
  for (const [name, sel] of [['name', '#lg1'], ['strip', '#qt'], ['ohlc', '#lgO'], ['win', '#cw .wmain'], ['fbar', '#fbar']]) {
    const el = document.querySelector(sel);
    if (shown(el)) boxes.push(box(name, el));
  }
  document.querySelectorAll('#ilg .irow').forEach((el, i) => boxes.push(box(`ind${i}`, el)));
  document.querySelectorAll('#ov rect[rx="5"]').forEach((el, i) => boxes.push(box(`label${i}`, el)));
  const cut = [...document.querySelectorAll('#qt > button, #qt > button > *, #qt input')]
    .filter((el) => el.scrollWidth > el.clientWidth + 1 || el.getBoundingClientRect().right
      > el.closest('#qt').getBoundingClientRect().right + 0.5)
    .map((el) => el.textContent || el.value);
  return { boxes: boxes.filter(Boolean), axisX: window.__t.paneW(), cut };
}

/** The pairs of boxes that overlap, as "a × b" texts. */
export function overlaps(boxes) {
  const out = [];
  boxes.forEach((a, i) => {
    for (const b of boxes.slice(i + 1)) {
      if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) out.push(`${a.name} × ${b.name}`);
    }
  });
  return out;
}

/**
 * In the page: the items of a row (`sel`, items matched by `items`) that are not wholly inside
 * the row's box or not on top at their centre (run under a sticky part, scrolled away).
 */
export function ROW_FAULTS([sel, items]) {
  const row = document.querySelector(sel);
  const box = row.getBoundingClientRect();
  const out = [];
  for (const el of row.querySelectorAll(items)) {
    const r = el.getBoundingClientRect();
    if (!r.width) continue;
    const name = `${sel} "${el.textContent.trim().slice(0, 30)}"`;
    if (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.right > innerWidth + 0.5) out.push(`${name} out of view`);
    else {
      const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      if (!top || !el.contains(top)) out.push(`${name} under ${top?.className || top?.tagName}`);
    }
  }
  if (row.scrollWidth > row.clientWidth + 1) out.push(`${sel} ${row.scrollWidth} px in ${row.clientWidth} px`);
  return out;
}

/**
 * In the page: the shown texts and controls under `scope` that the trader cannot read whole: a
 * text cut by its box (an ellipsis counts) or running past it, a button's label on two lines,
 * a control off the window.
 */
export function LABEL_FAULTS(scope) {
  const root = document.querySelector(scope);
  if (!root) return [`${scope} missing`];
  const out = [];
  const shown = (el) => el.getClientRects().length && el.checkVisibility({ visibilityProperty: true, opacityProperty: true });
  const name = (el) => `${scope} ${el.tagName.toLowerCase()}${el.id ? `#${el.id}` : ''} "${el.textContent.trim().slice(0, 30)}"`;
  // Rows below the window's foot in a list that scrolls down are reached as in any list.
  const scrollsDown = (el) => {
    for (let a = el.parentElement; a; a = a.parentElement) if (/auto|scroll/.test(getComputedStyle(a).overflowY)) return true;
    return false;
  };
  const range = document.createRange();
  for (const el of root.querySelectorAll('*')) {
    // An instrument's description (small) truncates by design.
    if (el.closest('svg, textarea, small') || !shown(el)) continue;
    const r = el.getBoundingClientRect();
    if (!r.width || !r.height) continue;
    if (el.matches('button, a[href], select, input') && (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5
      || (r.bottom > innerHeight + 0.5 && !scrollsDown(el)))) out.push(`${name(el)} off the window`);
    const texts = [...el.childNodes].filter((n) => n.nodeType === 3 && n.nodeValue.trim());
    if (!texts.length) continue;
    if (el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflowX !== 'visible') out.push(`${name(el)} cut`);
    for (const n of texts) {
      range.selectNodeContents(n);
      const c = range.getBoundingClientRect();
      if (c.width && (c.right > r.right + 1 || c.left < r.left - 1)) out.push(`${name(el)} runs out`);
      const lines = new Set([...range.getClientRects()].map((q) => Math.round(q.top)));
      if (lines.size > 1 && el.closest('button, [role="tab"]')) out.push(`${name(el)} on ${lines.size} lines`);
    }
  }
  return out;
}
