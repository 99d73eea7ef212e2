// The page around the game, as its parts meet: the module's settings and
// the calls it makes into the page (Module, read by veld.js), the moments
// of the page's life each part follows, the start, and the hooks the
// browser test reads (window.veldTest). The module's own side (storage,
// the calls into it) is web_page.js and web_library.js, part of veld.js.
import * as costs from './veld-costs.js';
import * as demos from './veld-demo.js';
import * as display from './veld-display.js';
import * as guide from './veld-guide.js';
import * as keyboard from './veld-keyboard.js';
import * as keys from './veld-keys.js';
import * as lifecycle from './veld-lifecycle.js';
import { done as loadDone, load } from './veld-load.js';
import { connect, veld } from './veld-module.js';
import * as offline from './veld-offline.js';
import * as pads from './veld-pads.js';
import * as sound from './veld-sound.js';
import * as storage from './veld-storage.js';
import * as touch from './veld-touch.js';
import { sleep, wake } from './veld-waits.js';

// The calls the module makes into the page (web_library.js, web_page.js).
/** @typedef {typeof page} PageCalls */
const page = {
  language: storage.language,
  savedRead: storage.savedRead,
  storageOk: storage.storageOk,
  persist: storage.persist,
  /** @param {import('./veld-module.js').VeldCalls} calls */
  runtimeReady(calls) {
    connect(calls);
    display.moduleReady();
    sound.show();
  },
  present: display.present,
  presentIndices: display.presentIndices,
  sleep,
  wake,
  frame: costs.frame,
  soundWanted: sound.wanted,
  demoDone: demos.done,
  finish: lifecycle.finish,
};

const moduleSettings = {
  /** @param {string} text */
  print: (text) => console.log(text),
  /** @param {string} text */
  printErr: (text) => console.warn(text),
  page,
};

function followMoments() {
  lifecycle.on('start', sound.start);
  lifecycle.on('start', display.focus);
  lifecycle.on('run', loadDone);
  lifecycle.on('run', offline.keep);
  lifecycle.on('run', keys.sendPending);
  lifecycle.on('away', keys.letGoOfAll);
  lifecycle.on('away', sound.pause);
  lifecycle.on('back', sound.resume);
  lifecycle.on('end', keys.letGoOfAll);
  lifecycle.on('end', sound.stop);
}

// What the browser test reads and drives. It may wrap the calls of `page`
// and `module` to watch them.
const testHooks = {
  page,
  get module() { return veld; },
  text: () => (lifecycle.isRunning() ? veld.text() : ''),
  trigDigest: () => veld.trigDigest(),
  phase: lifecycle.probe,
  costs: costs.probe,
  display: display.probe,
  sound: sound.probe,
  pads: pads.probe,
  storage: storage.probe,
  demo: demos.probe,
  offline: offline.probe,
};

function start() {
  Object.assign(window, { Module: moduleSettings, veldTest: testHooks });
  followMoments();
  storage.setUpLanguageSwitch();
  display.setUp();
  guide.setUp();
  touch.setUp();
  pads.setUp();
  keyboard.setUp();
  sound.show();
  display.layout();
  lifecycle.setUp(storage.resetSettings);
  demos.setUp();
  offline.watch();
  load(moduleSettings);
}

start();
