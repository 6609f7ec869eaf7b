// Which live figures can be seen. The tick writes only those: a figure that a style rule or a fit
// step hides, or that is scrolled out of its list or row, stands as it is until it comes into
// sight, and takes the figures of the moment before the frame that shows it is painted.

/**
 * Follows which of the elements inside `scroller` are in sight: laid out and crossing the
 * scroller's view. The view's observer tells only after a frame has been painted, so `refresh`
 * (which writes every followed element whose figures are stale) runs in the frame in which elements
 * may come into sight, before its paint: as the scroller scrolls, changes its size or its classes
 * (a fit step), and as a followed element takes a size (a rule or a step shows it). Until the
 * observer has told, every element counts as in sight.
 */
export function sightOf(scroller, refresh) {
  const crossing = new Map();
  const laidOut = new WeakSet();
  if (!scroller || typeof IntersectionObserver !== 'function' || typeof ResizeObserver !== 'function') {
    return { follow() {}, seen: () => true };
  }
  const view = new IntersectionObserver((entries) => {
    let came = false;
    for (const { target, isIntersecting } of entries) {
      if (!crossing.has(target)) continue;
      came ||= isIntersecting && !crossing.get(target);
      crossing.set(target, isIntersecting);
    }
    // A move into the view that nothing above caught (a row that moved up, say): one frame late.
    if (came) refresh();
  }, { root: scroller });
  const sizes = new ResizeObserver((entries) => {
    let came = false;
    for (const { target, contentRect: { width, height } } of entries) {
      const shown = width > 0 || height > 0;
      came ||= target === scroller || (shown && !laidOut.has(target));
      if (shown) laidOut.add(target);
      else laidOut.delete(target);
    }
    if (came) refresh();
  });
  scroller.addEventListener('scroll', refresh, { passive: true });
  // A fit tries its steps on and off before it settles: only a class list that ends up changed counts.
  let classes = scroller.className;
  new MutationObserver(() => {
    if (scroller.className === classes) return;
    classes = scroller.className;
    refresh();
  }).observe(scroller, { attributes: true, attributeFilter: ['class'] });
  sizes.observe(scroller);
  return {
    /** Follows these elements in place of those followed until now. */
    follow(els) {
      for (const el of crossing.keys()) {
        view.unobserve(el);
        sizes.unobserve(el);
      }
      crossing.clear();
      for (const el of els) {
        crossing.set(el, true);
        view.observe(el);
        sizes.observe(el);
      }
    },
    /** Whether the element may be seen now, as the observers last told. */
    seen: (el) => crossing.get(el) ?? true,
  };
}
