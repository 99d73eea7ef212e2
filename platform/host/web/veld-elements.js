// The page's elements by their id, and the short notes it writes into them.

/** @param {string} id */
export const element = (id) => document.getElementById(id);

/** @param {string} id @param {string} text */
export function say(id, text) {
  const e = element(id);
  if (e) e.textContent = text;
}
