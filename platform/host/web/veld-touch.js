// The touch controls: a direction pad, SPACE, P, S, E, Y, N and a drawer of
// digits, shown once the screen is a touch screen. A button held goes to
// the module as a key held by the button's id, which repeats it as a held
// key; a button reached by Tab and pressed with Enter sends its key once.
import { layout } from './veld-display.js';
import { element } from './veld-elements.js';
import { holdKey, send } from './veld-keys.js';
import { comeBack, firstInput, isAway } from './veld-lifecycle.js';
import { touchScreen } from './veld-size.js';

let shown = false;

// The key a data-key name of the key table sends ("8", "SPACE", "P").
/** @param {string} name @returns {[string, string]} */
function keyOf(name) {
  if (name === 'SPACE') return [' ', 'Space'];
  if (/^[0-9]$/.test(name)) return [name, 'Digit' + name];
  return [name.toLowerCase(), 'Key' + name];
}

export function setUp() {
  const coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  if (touchScreen()) show();
  if (coarse && coarse.addEventListener)
    coarse.addEventListener('change', () => { if (coarse.matches) show(); });
  document.addEventListener('touchstart', show, { passive: true });
  /** @type {NodeListOf<HTMLElement>} */
  const buttons = document.querySelectorAll('#touch [data-key]');
  buttons.forEach((button, id) => listen(button, id));
  const toggle = element('digits-toggle');
  toggle.addEventListener('click', () => {
    const digits = element('digits');
    digits.hidden = !digits.hidden;
    toggle.setAttribute('aria-expanded', String(!digits.hidden));
    layout();
  });
}

/** @param {HTMLElement} button @param {number} id */
function listen(button, id) {
  button.addEventListener('pointerdown', (e) => down(e, button, id));
  ['pointerup', 'pointercancel', 'lostpointercapture'].forEach((type) => {
    button.addEventListener(type, () => up(button, id));
  });
  button.addEventListener('contextmenu', (e) => e.preventDefault());
  button.addEventListener('click', (e) => {
    if (e.detail === 0 && !isAway()) {
      const [key, code] = keyOf(button.dataset.key);
      firstInput();
      send(key, code, false);
    }
  });
}

function show() {
  if (shown) return;
  shown = true;
  element('touch').hidden = false;
  layout();
}

/** @param {PointerEvent} e @param {HTMLElement} button @param {number} id */
function down(e, button, id) {
  e.preventDefault();
  if (button.setPointerCapture) {
    try { button.setPointerCapture(e.pointerId); } catch (err) { /* a synthetic pointer */ }
  }
  if (isAway()) return comeBack();
  firstInput();
  button.classList.add('held');
  holdKey(id, keyOf(button.dataset.key)[0], true);
}

/** @param {HTMLElement} button @param {number} id */
function up(button, id) {
  if (!button.classList.contains('held')) return;
  button.classList.remove('held');
  holdKey(id, '', false);
}
