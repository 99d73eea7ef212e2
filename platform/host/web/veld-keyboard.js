// The keyboard. The keys the game uses are kept from the browser: the
// keypad, the arrows, SPACE, the letters and digits (kana too), F10, F11,
// Alt+Enter. Everything else (F5, Tab, Esc, F1, F12, Ctrl+...) is the
// browser's. While one of the page's own controls or the key table has the
// focus, its keys are its own (SPACE presses a button, the arrows choose a
// language); a control clicked with the mouse hands the focus back to the
// game.
import { focus, toggleAspect, toggleFullscreen } from './veld-display.js';
import { send } from './veld-keys.js';
import { comeBack, firstInput, isAway } from './veld-lifecycle.js';

const GAME_CODES = /^(Numpad[0-9]|Arrow(Up|Down|Left|Right)|Space|Key[A-Z]|Digit[0-9])$/;
const GAME_CHARACTERS = /^[ A-Za-z0-9\u3041-\u30ff\uff66-\uff9f]$/;

/** @param {KeyboardEvent} e */
const gameKey = (e) => GAME_CODES.test(e.code) || GAME_CHARACTERS.test(e.key);

// The page's controls that take keys: buttons, the language menu, the demo
// file's input, the key table.
const CONTROLS = 'button, select, input, textarea, summary, a[href], [contenteditable], #keys';
// Controls whose work is done once clicked: the game takes the keys again.
const CLICKED = '#bar button, #ended button, #digits-toggle';

/** @param {EventTarget} target */
const isControl = (target) => target instanceof Element && !!target.closest(CONTROLS);

/** @param {KeyboardEvent} e */
function keyDown(e) {
  if (e.isComposing || e.key === 'Process') return;
  if (e.key === 'F10' || e.key === 'F11' || (e.altKey && e.key === 'Enter')) {
    e.preventDefault();
    if (e.repeat) return;
    if (e.key === 'F10') toggleAspect();
    else toggleFullscreen();
    return;
  }
  if (isControl(e.target)) return;
  // AltGr's characters come as Ctrl+Alt on some keyboards.
  const altGraph = e.getModifierState && e.getModifierState('AltGraph');
  if (!altGraph && (e.ctrlKey || e.metaKey || e.altKey)) return;
  if (!gameKey(e)) {
    send(e.key, e.code, e.repeat);
    return;
  }
  e.preventDefault();
  // The key that brings the game back is not a key of the game.
  if (isAway()) {
    if (!e.repeat) comeBack();
    return;
  }
  firstInput();
  send(e.key, e.code, e.repeat);
}

/** @param {MouseEvent} e */
function clicked(e) {
  if (e.detail > 0 && e.target instanceof Element && e.target.closest(CLICKED)) focus();
}

export function setUp() {
  document.addEventListener('keydown', keyDown);
  document.addEventListener('click', clicked);
}
