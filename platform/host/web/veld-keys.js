// The keys on their way to the programs: kept until the programs run (a
// repeat then means nothing), and the held inputs. Touch buttons and a
// controller's d-pad, stick and A repeat while held, the last one pressed,
// as a keyboard repeats its last key; the repeats are marked as repeats,
// so the game's questions ignore them. Letting go hands the repeat back to
// the input held before.
import { hasEnded, isAway, isRunning } from './veld-lifecycle.js';
import { veld } from './veld-module.js';
import { wake } from './veld-waits.js';

// Held inputs repeat as a keyboard's keys usually do: after half a second,
// 30 times a second.
const REPEAT_DELAY_MS = 500;
const REPEAT_INTERVAL_MS = 33;
const PENDING_MAX = 16;

/** @type {Array<[string, string]>} */
let pending = [];  // [key, code] pressed before the programs ran
/** @type {Array<{source: string, key: string, code: string}>} */
let holds = [];
let repeatTimer = 0;

/** @param {string} key @param {string} code @param {boolean} repeat */
export function send(key, code, repeat) {
  if (hasEnded()) return;
  if (!isRunning()) {
    if (!repeat && pending.length < PENDING_MAX) pending.push([key, code]);
    return;
  }
  if (veld.key(key, code, repeat)) wake();
}

// The programs run: the keys pressed meanwhile go to them.
export function sendPending() {
  const keys = pending;
  pending = [];
  keys.forEach(([key, code]) => send(key, code, false));
}

/** @param {string} source @param {string} key @param {string} code */
export function hold(source, key, code) {
  holds = holds.filter((h) => h.source !== source);
  holds.push({ source, key, code });
  send(key, code, false);
  repeatIn(REPEAT_DELAY_MS);
}

/** @param {string} source */
export function letGo(source) {
  const last = holds[holds.length - 1];
  holds = holds.filter((h) => h.source !== source);
  if (!holds.length) clearTimeout(repeatTimer);
  else if (last && last.source === source) repeatIn(REPEAT_INTERVAL_MS);
}

// Every input whose source starts so (a controller's, say).
/** @param {string} prefix */
export function letGoOfSources(prefix) {
  holds.filter((h) => h.source.startsWith(prefix)).forEach((h) => letGo(h.source));
}

export function letGoOfAll() {
  holds = [];
  clearTimeout(repeatTimer);
  document.querySelectorAll('#touch .held').forEach((b) => b.classList.remove('held'));
}

/** @param {number} ms */
function repeatIn(ms) {
  clearTimeout(repeatTimer);
  repeatTimer = window.setTimeout(() => {
    const last = holds[holds.length - 1];
    if (!last || isAway()) return;
    send(last.key, last.code, true);
    repeatIn(REPEAT_INTERVAL_MS);
  }, ms);
}
