// What the browser keeps for the player: the language he chose with the
// switch (in its local storage), and the module's saved folder, where the
// settings live (written through to the browser's storage by the module,
// one write at a time).
import { LANGUAGES, OTHER_LANGUAGE } from './veld-build.js';
import { element, say } from './veld-elements.js';
import { veld } from './veld-module.js';

// The language: the one chosen with the switch, kept in the browser's
// storage; until he chooses, the browser's first language if the programs
// speak it, else OTHER_LANGUAGE. The programs read it as VELD_LANG when the
// module starts, so a change counts from the next load.
const LANG_KEY = 'veld-lang';

const languageSwitch = () => /** @type {HTMLSelectElement} */ (element('lang'));
/** @param {string} code */
const offered = (code) => LANGUAGES.some(([known]) => known === code);

export function language() {
  return chosenLanguage() || browserLanguage();
}

function chosenLanguage() {
  try {
    const chosen = localStorage.getItem(LANG_KEY);
    return chosen && offered(chosen) ? chosen : null;
  } catch (err) {
    return null;
  }
}

function browserLanguage() {
  const first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
  const code = first.split('-')[0].toLowerCase();
  return offered(code) ? code : OTHER_LANGUAGE;
}

export function setUpLanguageSwitch() {
  const select = languageSwitch();
  for (const [code, name] of LANGUAGES) select.add(new Option(name, code));
  select.value = language();
  select.addEventListener('change', () => {
    try { localStorage.setItem(LANG_KEY, select.value); } catch (err) { /* not kept */ }
  });
}

// The saved folder.
let ok = false;       // it was read from the browser's storage at start
let syncing = false;
let syncAgain = false;

// The module has read the saved folder at start, or failed to (web_page.js).
/** @param {boolean} read */
export function savedRead(read) {
  ok = read;
  if (!read) say('storage', 'Settings are not kept: this browser gives the page no storage.');
}

export const storageOk = () => ok;

// One write-through at a time; a change made meanwhile follows it.
export function persist() {
  if (syncing) {
    syncAgain = true;
    return;
  }
  syncing = true;
  veld.syncSaved((err) => {
    syncing = false;
    if (err) say('storage', 'Settings could not be saved in this browser.');
    if (syncAgain) {
      syncAgain = false;
      persist();
    }
  });
}

// The saved settings go; the next start takes the shipped file again.
// Whatever else the storage holds stays.
export function resetSettings() {
  veld.forgetSettings(() => location.reload());
}

// For tests: a write-through under way.
export const probe = {
  get syncing() { return syncing; },
};
