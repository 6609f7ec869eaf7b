// Not a benchmark itself: the runner takes only the *.bench.mjs files.
// A probe run in the page before its scripts: `window.__frameOf(change)` answers the main-thread
// time from a change to the end of the frame that paints it, in ms: the change's own call, then
// the frame (the chart kit's and the overlay's frame callbacks, style, layout and paint). It starts
// at a frame boundary; the frame is counted from its first callback, whoever asked for it (a loop
// already awake asked before the change), so the wait for the frame is not counted and no callback
// of the frame is left out.
export const FRAME_PROBE = () => {
  const ask = window.requestAnimationFrame.bind(window);
  // Each recent frame's time stamp, with the moment its first callback began.
  const firstCallback = new Map();
  window.requestAnimationFrame = (callback) => ask((stamp) => {
    if (!firstCallback.has(stamp)) {
      firstCallback.set(stamp, performance.now());
      if (firstCallback.size > 8) firstCallback.delete(firstCallback.keys().next().value);
    }
    return callback(stamp);
  });
  const nextTask = () => new Promise((ok) => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => ok();
    ch.port2.postMessage(0);
  });
  window.__frameOf = async (change) => {
    await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
    let start = 0;
    const framed = new Promise((ok) => requestAnimationFrame((stamp) => {
      start = firstCallback.get(stamp);
      ok();
    }));
    const t0 = performance.now();
    change();
    const call = performance.now() - t0;
    await framed;
    // A task queued inside the frame runs once the frame's rendering is done.
    await nextTask();
    return call + (performance.now() - start);
  };
};
