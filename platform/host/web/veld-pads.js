// Game controllers of the standard layout, read at every animation frame
// while one is connected. Their buttons, by where they sit, and the left
// stick go to the module as they change, which maps them to keys and
// repeats the held ones as the window host does (held_inputs.h).
import { padAxis, padButton } from './veld-keys.js';
import { comeBack, firstInput, isAway } from './veld-lifecycle.js';

// The standard layout's button indices as PadButton numbers (held_inputs.h):
// Up, Down, Left, Right, A, B, X, Y, L, R, L2, R2, L3, R3, Start, Back.
/** @type {Record<number, number>} */
const PAD_BUTTONS = {
  12: 0, 13: 1, 14: 2, 15: 3, 0: 4, 1: 5, 2: 6, 3: 7, 4: 8, 5: 9, 6: 10, 7: 11, 10: 12, 11: 13,
  9: 14, 8: 15,
};
const STICK_AXES = 2;  // the left stick's across and up and down

// Chromium polls controllers in its browser process, 60 times a second,
// for as long as the page listens for them (or has once asked
// getGamepads), which costs as much as a paused game. So until one shows,
// the page listens only LOOK_MS out of every LOOK_EVERY_MS: a controller's
// button pressed (or held) then makes it show within that time. While one
// is connected the page listens and reads them all at every animation
// frame; when the last one goes, it looks in windows again.
const LOOK_MS = 500;
const LOOK_EVERY_MS = 2000;

/** @type {Record<number, {buttons: boolean[], axes: number[]}>} */
const pads = {};      // what each controller held at its last reading
let readLoop = 0;
let lookTimer = 0;
let heard = false;    // the page listens for controllers

// A hidden page looks for none (Chromium polls for no hidden page): it
// looks again once it shows.
export function setUp() {
  if (!navigator.getGamepads) return;
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && !lookTimer && !readLoop) look();
  });
  look();
}

function look() {
  lookTimer = 0;
  if (document.hidden) return hear(false);
  hear(true);
  if (anyPad()) return watch();
  lookTimer = window.setTimeout(endLook, LOOK_MS);
}

function endLook() {
  lookTimer = 0;
  if (anyPad()) watch();
  else lookLater();
}

function lookLater() {
  hear(false);
  clearTimeout(lookTimer);
  lookTimer = window.setTimeout(look, LOOK_EVERY_MS - LOOK_MS);
}

// Removing the page's last controller listener is what stops Chromium's
// polling.
/** @param {boolean} on */
function hear(on) {
  if (on === heard) return;
  heard = on;
  if (on) {
    window.addEventListener('gamepadconnected', watch);
    window.addEventListener('gamepaddisconnected', gone);
  } else {
    window.removeEventListener('gamepadconnected', watch);
    window.removeEventListener('gamepaddisconnected', gone);
  }
}

/** @param {GamepadEvent} e */
function gone(e) {
  forget(e.gamepad.index);
}

function connectedPads() {
  const all = navigator.getGamepads ? navigator.getGamepads() : [];
  const connected = [];
  for (let i = 0; i < all.length; ++i)
    if (all[i] && all[i].connected) connected.push(all[i]);
  return connected;
}

const anyPad = () => connectedPads().length > 0;

function watch() {
  clearTimeout(lookTimer);
  lookTimer = 0;
  hear(true);
  if (!readLoop) readLoop = requestAnimationFrame(readAll);
}

function readAll() {
  readLoop = 0;
  const connected = connectedPads();
  connected.forEach(read);
  if (connected.length) readLoop = requestAnimationFrame(readAll);
  else lookLater();
}

/** @param {Gamepad} pad */
function read(pad) {
  const was = pads[pad.index] || { buttons: [], axes: [] };
  const now = { buttons: pad.buttons.map((b) => b.pressed), axes: stick(pad) };
  pads[pad.index] = now;
  const changed = now.buttons.map((down, i) => down !== !!was.buttons[i]);
  const fresh = now.buttons.some((down, i) => down && changed[i]);
  if (fresh && isAway()) return comeBack();
  if (fresh) firstInput();
  changed.forEach((yes, i) => {
    if (yes && i in PAD_BUTTONS) padButton(PAD_BUTTONS[i], now.buttons[i]);
  });
  now.axes.forEach((value, axis) => { if (value !== was.axes[axis]) padAxis(axis, value); });
}

// The left stick's position, -32768 to 32767 each way; up and left negative.
/** @param {Gamepad} pad */
function stick(pad) {
  const axes = [];
  for (let axis = 0; axis < STICK_AXES; ++axis)
    axes.push(Math.max(-32768, Math.min(32767, Math.round((pad.axes[axis] || 0) * 32768))));
  return axes;
}

// What the unplugged controller held is let go, or it would walk on alone.
/** @param {number} index */
function forget(index) {
  const was = pads[index];
  delete pads[index];
  if (!was) return;
  was.buttons.forEach((down, i) => { if (down && i in PAD_BUTTONS) padButton(PAD_BUTTONS[i], false); });
  was.axes.forEach((value, axis) => { if (value) padAxis(axis, 0); });
}

// For tests: what each controller held at its last reading.
export const probe = {
  get readings() { return pads; },
};
