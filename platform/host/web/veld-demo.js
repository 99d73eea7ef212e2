// Demos on the page: the module records the run from the page's load, and
// "Save demo" downloads the demo of it so far (veld-YYYYMMDD-HHMM.dem),
// which the native programs play back exactly; a demo file chosen with
// "Play demo…" or dropped on the page stops the game and plays in the
// module at the demo's own pace, in a scratch copy of the settings, with
// the player's keys ignored; Esc or "Stop demo" ends it. The page then
// says how it went: played to its end with the checksums it found equal,
// or the line where it diverged (FILE:LINE: ...); "Back to the game"
// reloads the page.
import { element, say, showNote } from './veld-elements.js';
import { letGoOfAll } from './veld-keys.js';
import { firstInput, isRunning } from './veld-lifecycle.js';
import { veld } from './veld-module.js';
import { wake } from './veld-waits.js';

const MAX_BYTES = 256 * 1024 * 1024;  // as natively: a larger file is not a demo

let playing = false;
/** @type {{name: string, text: string}} */
let saved = null;   // the last demo saved (for tests)
/** @type {{message: string, outcome: number}} */
let result = null;  // how the last playback went

// A note in the bar, where it stays, and over the picture for a while.
/** @param {string} text @param {boolean} [failed] */
function note(text, failed) {
  const e = element('demo-note');
  e.textContent = text;
  e.classList.toggle('failed', !!failed);
  showNote(text, failed);
}

// --- Saving ---------------------------------------------------------------
/** @param {number} n */
const two = (n) => (n < 10 ? '0' : '') + n;

/** @param {Date} when */
const fileName = (when) => 'veld-' + when.getFullYear() + two(when.getMonth() + 1) + two(when.getDate()) +
  '-' + two(when.getHours()) + two(when.getMinutes()) + '.dem';

function save() {
  if (!isRunning()) {
    note('The demo starts with the game: nothing to save yet.', true);
    return;
  }
  const text = veld.demoText();
  if (!text) {
    note('No demo: the settings could not be read when the game started.', true);
    return;
  }
  const name = fileName(new Date());
  const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  saved = { name, text };
  note('Saved ' + name + (playing ? '.' : ': the game since the page was loaded.'));
}

// --- Playing --------------------------------------------------------------
/** @param {File} file */
function playFile(file) {
  if (!file) return;
  if (!isRunning()) {
    note('A demo plays once the page has loaded.', true);
    return;
  }
  if (file.size > MAX_BYTES) {
    note(file.name + ': too large to be a demo', true);
    return;
  }
  file.arrayBuffer().then((bytes) => play(file.name, new Uint8Array(bytes)),
                          () => note(file.name + ': cannot be read', true));
}

/** @param {string} name @param {Uint8Array} bytes */
function play(name, bytes) {
  firstInput();
  letGoOfAll();
  playing = true;
  result = null;
  element('demo-stop').hidden = false;
  note('Playing ' + name + '… (Esc stops it)');
  say('sound', 'Sound: off while a demo plays.');
  veld.playDemo(name, bytes);
  wake();
}

function stop() {
  if (!playing) return;
  veld.stopDemo();
  wake();
}

// The module's word at the end of a playback (web_library.js): outcome
// 1 played to its end, 0 diverged or unplayable, 2 stopped.
/** @param {string} message @param {number} outcome */
export function done(message, outcome) {
  playing = false;
  result = { message, outcome };
  element('demo-stop').hidden = true;
  note(message, outcome === 0);
  element('demo-back').hidden = false;
}

// --- Start ----------------------------------------------------------------
/** @param {DragEvent} e */
const hasFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');

export function setUp() {
  element('demo-save').addEventListener('click', save);
  const input = /** @type {HTMLInputElement} */ (element('demo-file'));
  input.addEventListener('change', () => {
    const file = input.files[0];
    input.value = '';
    playFile(file);
  });
  element('demo-stop').addEventListener('click', stop);
  element('demo-back').addEventListener('click', () => location.reload());
  document.addEventListener('dragover', (e) => {
    if (!hasFiles(e)) return;
    e.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (e) => {
    document.body.classList.remove('dropping');
    if (!hasFiles(e)) return;
    e.preventDefault();
    playFile(e.dataTransfer.files[0]);
  });
  // Esc is the browser's key, but not while a demo plays.
  document.addEventListener('keydown', (e) => {
    if (!playing || e.key !== 'Escape') return;
    e.preventDefault();
    stop();
  }, true);
}

// For tests: the last demo saved and how the last playback went.
export const probe = {
  get saved() { return saved; },
  get result() { return result; },
  set result(value) { result = value; },
};
