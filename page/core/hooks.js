// Calls from a lower room into a higher one (the market tick into the tables, the feed into the
// chart). The higher room registers its function here when it loads; the caller goes through
// `call`, which does nothing while that room is absent.
export const hooks = Object.create(null);

/** Registers the functions of a room: `provide({ renderTable, tickTable })`. */
export function provide(fns) {
  Object.assign(hooks, fns);
}

/** Calls a registered function by name; answers undefined when none is registered. */
export function call(name, ...args) {
  const fn = hooks[name];
  return typeof fn === 'function' ? fn(...args) : undefined;
}
