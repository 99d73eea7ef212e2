// The page's elements by their id, and the short notes it writes into them.

/** @param {string} id */
export const element = (id) => document.getElementById(id);

/** @param {string} id @param {string} text */
export function say(id, text) {
  const e = element(id);
  if (e) e.textContent = text;
}

const NOTE_SECONDS = 6;  // a note shows this long over the picture
let noteTimer = 0;

// A note over the foot of the picture for a while, where the player looks
// (a live region: screen readers say it).
/** @param {string} text @param {boolean} [failed] */
export function showNote(text, failed) {
  const shown = element('note');
  shown.textContent = text;
  shown.classList.toggle('failed', !!failed);
  shown.classList.add('shown');
  clearTimeout(noteTimer);
  noteTimer = setTimeout(() => shown.classList.remove('shown'), NOTE_SECONDS * 1000);
}
