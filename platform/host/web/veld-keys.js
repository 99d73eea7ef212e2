// The inputs on their way to the module: kept until the programs run (a
// repeat then means nothing), and then handed over at once. Keys come from
// the keyboard; a controller's buttons and stick and the touch buttons go
// to the module as they are, which holds them and repeats the last one
// held as a keyboard repeats its last key.
import { firstInput, hasEnded, isRunning } from './veld-lifecycle.js';
import { veld } from './veld-module.js';
import { wake } from './veld-waits.js';

const PENDING_MAX = 16;

/** @type {Array<() => boolean>} */
let pending = [];  // inputs before the programs ran
let pendingPresses = 0;
/** @type {Array<number | null>} */
let pendingAxes = [null, null];  // the stick's last position before they ran

// An input for the module: a call that tells whether it ends the module's
// wait. Before the programs run it waits with the others; of the presses
// (not the releases, or a kept press could be held for ever) only the first
// PENDING_MAX are kept.
/** @param {() => boolean} call @param {boolean} press @returns {boolean} a key was given */
function toModule(call, press) {
  if (hasEnded()) return false;
  if (!isRunning()) {
    if (press && pendingPresses >= PENDING_MAX) return false;
    if (press) ++pendingPresses;
    pending.push(call);
    return false;
  }
  if (!call()) return false;
  wake();
  return true;
}

/** @param {string} key @param {string} code @param {boolean} repeat */
export function send(key, code, repeat) {
  if (repeat && !isRunning()) return;
  toModule(() => veld.key(key, code, repeat), true);
}

// The programs run: the inputs given meanwhile go to them.
export function sendPending() {
  const calls = pending;
  const axes = pendingAxes;
  pending = [];
  pendingPresses = 0;
  pendingAxes = [null, null];
  calls.forEach((call) => toModule(call, false));
  axes.forEach((value, axis) => { if (value !== null) padAxis(axis, value); });
}

// A touch button's key (a keydown's `key`), held down or let go by its id.
/** @param {number} id @param {string} key @param {boolean} down */
export function holdKey(id, key, down) {
  toModule(() => veld.heldKey(id, key, down), down);
}

// A controller's button, by its place (PadButton in held_inputs.h).
/** @param {number} button @param {boolean} down */
export function padButton(button, down) {
  toModule(() => veld.padButton(button, down), down);
}

// The left stick's axis (0 across, 1 up and down), -32768 to 32767; a
// stick that points somewhere new is an input of the player's. Before the
// programs run only its last position counts (a resting stick may waver).
/** @param {number} axis @param {number} value */
export function padAxis(axis, value) {
  if (hasEnded()) return;
  if (!isRunning()) {
    pendingAxes[axis] = value;
    return;
  }
  if (toModule(() => veld.padAxis(axis, value), false)) firstInput();
}

export function letGoOfAll() {
  if (veld) veld.letGo();
  document.querySelectorAll('#touch .held').forEach((b) => b.classList.remove('held'));
}
