// Where the page stands: the start overlay until the first click or key
// (browsers allow sound only from then on), the programs running from their
// first picture, a machine that stands still while the page is hidden or
// has lost the focus (under "click to continue"), and the end of the
// programs. The other parts follow these moments through on().
import { element, say } from './veld-elements.js';
import { veld } from './veld-module.js';
import { wake } from './veld-waits.js';

let running = false;  // the programs have shown their first picture
let started = false;  // the player has clicked or pressed a key
let away = false;     // hidden or without the focus: the machine stands still
let ended = false;

/** @typedef {'start' | 'run' | 'away' | 'back' | 'end'} Moment */
/** @type {Record<Moment, Array<() => void>>} */
const listeners = { start: [], run: [], away: [], back: [], end: [] };

// start: the first input; run: the first picture; away and back; end.
/** @param {Moment} moment @param {() => void} listener */
export function on(moment, listener) {
  listeners[moment].push(listener);
}

/** @param {Moment} moment */
const tell = (moment) => listeners[moment].forEach((listener) => listener());

// A touch screen is tapped; elsewhere the player clicks or presses a key.
export const isTouch = () => !element('touch').hidden;
const act = () => (isTouch() ? 'Tap' : 'Click or press a key');

export const isRunning = () => running;
export const isAway = () => away;
export const hasEnded = () => ended;

// An input while the module loads starts the game once it runs: the
// overlay, with its loading bar, stays until then.
export function firstInput() {
  if (started) return;
  started = true;
  hideOverlay();
  tell('start');
}

// The first picture: the programs run and take keys.
export function firstPicture() {
  if (running) return;
  running = true;
  if (away) veld.suspend(true);
  else if (started) hideOverlay();
  tell('run');
}

export function canvasPressed() {
  if (!away) firstInput();
}

/** @param {Event} e */
function overlayClicked(e) {
  e.preventDefault();
  if (away) comeBack();
  else firstInput();
}

/** @param {string} title @param {string} note */
function showOverlay(title, note) {
  say('overlay-title', title);
  say('overlay-note', note);
  element('overlay').classList.add('shown');
}

function hideOverlay() {
  if (ended) return;
  if (!running) return showOverlay('Starting…', 'The game starts as soon as it has loaded.');
  element('overlay').classList.remove('shown');
}

// Hidden, minimised or without the focus: no ticks, no refreshes, no
// sound; the game stands exactly where it was.
function goAway() {
  if (away || ended) return;
  away = true;
  tell('away');
  if (running) veld.suspend(true);
  showOverlay(started ? 'Paused' : act() + ' to play',
              started ? act() + ' to continue.' : 'Sound starts with it.');
  wake();
}

export function comeBack() {
  if (!away || document.hidden) return;
  away = false;
  if (running) veld.suspend(false);
  if (started) {
    hideOverlay();
    tell('back');
  } else {
    firstInput();
  }
  wake();
}

// The module's end (web_library.js). The last screen stays on the canvas,
// with the programs' lines in the game's own font; the same lines are the
// page's text for screen readers.
/** @param {string} lines @param {boolean} fatal */
export function finish(lines, fatal) {
  ended = true;
  tell('end');
  const e = element('lines');
  e.textContent = lines;
  e.className = 'for-screen-readers ' + (fatal ? 'fatal' : 'farewell');
  say('sound', fatal ? 'The program stopped with an error.' : 'The program has ended.');
  say('end-note', fatal ? 'The program stopped with the error on the screen.' :
      'The program has ended. Play again to start from the title.');
  element('ended').hidden = false;
  element('reset').hidden = !fatal;
  element('overlay').classList.remove('shown');
  document.title = 'VELDRAKE (ended)';
}

/** @param {() => void} resetSettings */
export function setUp(resetSettings) {
  element('overlay').addEventListener('click', overlayClicked);
  document.addEventListener('visibilitychange', () => { if (document.hidden) goAway(); });
  window.addEventListener('blur', goAway);
  window.addEventListener('pagehide', goAway);
  element('again').addEventListener('click', () => location.reload());
  element('reset').addEventListener('click', resetSettings);
  if (!started) say('overlay-title', act() + ' to play');
  if (document.hidden) goAway();
}

export const probe = {
  get running() { return running; },
  get away() { return away; },
  get ended() { return ended; },
};
