// Helpers of the drawing tests: points of the chart area in page pixels, the drawings as plain
// records, and a frame of the overlay loop under the held clock.

/** Page pixels of a point x, y of the chart area #cw. */
export async function cwAt(page, x, y) {
  const r = await page.$eval('#cw', (el) => {
    const b = el.getBoundingClientRect();
    return { left: b.left, top: b.top };
  });
  return { x: r.left + x, y: r.top + y };
}

/** Page pixels of a chart point (time, price), or null where the chart gives none. */
export function chartAt(page, t, p) {
  return page.evaluate(([tt, pp]) => {
    const { xOf, yOf } = window.__t;
    const b = document.querySelector('#cw').getBoundingClientRect();
    const x = xOf(tt);
    const y = yOf(pp);
    return x == null || y == null ? null : { x: b.left + x, y: b.top + y };
  }, [t, p]);
}

/** Presses at chart-area points one after the other. */
export async function clickAt(page, points) {
  for (const [x, y] of points) {
    const at = await cwAt(page, x, y);
    await page.mouse.click(at.x, at.y);
  }
}

/** A drag with the mouse from one page point to another in a few steps. */
export async function drag(page, from, to, steps = 5) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up();
}

/** The drawings as plain records. */
export const draws = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.__t.S.draw)));

/** Lets the held clock run a few animation frames, so the overlay loop draws what changed. */
export const frames = (page) => page.clock.runFor(50);

/** Number of elements in #ov matching the selector. */
export const count = (page, sel) => page.$$eval(`#ov ${sel}`, (els) => els.length);

/** The page opened under a clock held at `time`, with the overlay drawn once. */
export async function openChart(s, time, storage = {}) {
  const page = await s.openFrozen(time, storage);
  await frames(page);
  return page;
}
