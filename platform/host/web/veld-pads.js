// Game controllers, mapped as the window host maps the standard layout:
// the d-pad or the left stick is 8/2/4/6, A is SPACE, Start is P, Back is
// S. The d-pad, the stick and A repeat while held. The stick points once it
// leaves a quarter of its travel and stops below a fifth.
import { hold, letGo, letGoOfSources, send } from './veld-keys.js';
import { comeBack, firstInput, isAway } from './veld-lifecycle.js';

/** @type {Record<string, string>} */
const REPEATING = { 12: '8', 13: '2', 14: '4', 15: '6', 0: ' ' };
/** @type {Record<string, string>} */
const ONCE = { 9: 'p', 8: 's' };
const STICK_ON = 0.25;
const STICK_OFF = 0.2;

// Chromium polls controllers in its browser process, 60 times a second,
// for as long as the page listens for them (or has once asked
// getGamepads), which costs as much as a paused game. So until one shows,
// the page listens only LOOK_MS out of every LOOK_EVERY_MS: a controller's
// button pressed (or held) then makes it show within that time. While one
// is connected the page listens and reads them all at every animation
// frame; when the last one goes, it looks in windows again.
const LOOK_MS = 500;
const LOOK_EVERY_MS = 2000;

/** @type {Record<number, {buttons: boolean[], stick: string}>} */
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
  const was = pads[pad.index] || { buttons: [], stick: '' };
  const now = { buttons: pad.buttons.map((b) => b.pressed), stick: stickKey(pad, was.stick) };
  /** @param {number | string} i */
  const pressed = (i) => now.buttons[+i] && !was.buttons[+i];
  /** @param {number | string} i */
  const released = (i) => !now.buttons[+i] && was.buttons[+i];
  pads[pad.index] = now;
  const fresh = now.buttons.some((_, i) => pressed(i));
  if (fresh && isAway()) return comeBack();
  if (fresh) firstInput();
  Object.keys(REPEATING).forEach((i) => {
    const source = 'pad' + pad.index + ':' + i;
    const [key, code] = keyOf(REPEATING[i]);
    if (pressed(i)) hold(source, key, code);
    else if (released(i)) letGo(source);
  });
  Object.keys(ONCE).forEach((i) => {
    const [key, code] = keyOf(ONCE[i]);
    if (pressed(i)) send(key, code, false);
  });
  if (now.stick !== was.stick) {
    const source = 'pad' + pad.index + ':stick';
    if (was.stick) letGo(source);
    if (now.stick) {
      const [key, code] = keyOf(now.stick);
      firstInput();
      hold(source, key, code);
    }
  }
}

/** @param {string} ch @returns {[string, string]} */
function keyOf(ch) {
  if (ch === ' ') return [' ', 'Space'];
  return /[0-9]/.test(ch) ? [ch, 'Numpad' + ch] : [ch, 'Key' + ch.toUpperCase()];
}

// The axis further from the centre decides; up is negative.
/** @param {Gamepad} pad @param {string} was */
function stickKey(pad, was) {
  const x = pad.axes[0] || 0;
  const y = pad.axes[1] || 0;
  const threshold = was ? STICK_OFF : STICK_ON;
  if (Math.max(Math.abs(x), Math.abs(y)) < threshold) return '';
  if (Math.abs(y) >= Math.abs(x)) return y < 0 ? '8' : '2';
  return x < 0 ? '4' : '6';
}

/** @param {number} index */
function forget(index) {
  letGoOfSources('pad' + index + ':');
  delete pads[index];
}

// For tests: what each controller held at its last reading.
export const probe = {
  get readings() { return pads; },
};
