// The module's files: the module and its data come with a progress bar;
// then veld.js starts them (it fetches nothing itself). The offline copy
// (veld-offline.js) takes them from the browser's HTTP cache afterwards.
import { LOAD_BYTES } from './veld-build.js';
import { element, say } from './veld-elements.js';

// What the loading bar counts.
const LOADED = ['veld.wasm', 'veld.data'];

let loaded = 0;        // bytes so far, as decoded
// The bytes that cross the network: a compressed answer's length, or the
// file's own where it comes as it is; null until every answer has one.
/** @type {Array<number | null>} */
const sent = LOADED.map(() => null);
/** @type {ArrayBuffer} */
let dataPackage = null;

// Fetches both, hands them to the module's settings and starts veld.js.
/** @param {any} module  the module's settings (Module), which veld.js reads */
export function load(module) {
  module.getPreloadedPackage = takeDataPackage;
  Promise.all(LOADED.map((name, i) => fetchCounted(name, i))).then((parts) => {
    module.wasmBinary = parts[0];
    dataPackage = parts[1];
    say('loading-text', 'Starting…');
    const script = document.createElement('script');
    script.src = 'veld.js';
    script.onerror = () => failed('veld.js');
    document.body.appendChild(script);
  }).catch((err) => failed(err && err.message ? err.message : String(err)));
}

// The data package the page has fetched already, with its progress.
function takeDataPackage() {
  const data = dataPackage;
  dataPackage = null;
  return data;
}

// The title runs: the loading bar has done its work.
export function done() {
  element('loading').hidden = true;
}

/** @param {string} name @param {number} i @returns {Promise<ArrayBuffer>} */
function fetchCounted(name, i) {
  return fetch(name).then((response) => {
    if (!response.ok) throw new Error(name + ': ' + response.status);
    sent[i] = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !response.body.getReader) return response.arrayBuffer();
    const reader = response.body.getReader();
    /** @type {Uint8Array[]} */
    const chunks = [];
    let size = 0;
    /** @returns {Promise<ArrayBuffer>} */
    const next = () => reader.read().then((step) => {
      if (step.done) return joined(chunks, size);
      chunks.push(step.value);
      size += step.value.length;
      progress(step.value.length);
      return next();
    });
    return next();
  });
}

/** @param {Uint8Array[]} chunks @param {number} size */
function joined(chunks, size) {
  const all = new Uint8Array(size);
  let at = 0;
  chunks.forEach((c) => {
    all.set(c, at);
    at += c.length;
  });
  return all.buffer;
}

/** @param {number} bytes */
function progress(bytes) {
  loaded += bytes;
  const total = Number(LOAD_BYTES) || loaded;
  const bar = /** @type {HTMLProgressElement} */ (element('progress'));
  bar.max = total;
  bar.value = Math.min(loaded, total);
  say('loading-text', sentText(bar.value / total));
}

// The decoded bytes give the share that has come; the page tells it in the
// bytes sent, which a compressed load has fewer of.
/** @param {number} share */
function sentText(share) {
  if (sent.some((n) => n === null)) return 'Loading…';
  // An answer without a length (a cached copy) is told as decoded.
  const total = sent.every((n) => n) ? sent.reduce((sum, n) => sum + n, 0) : Number(LOAD_BYTES);
  if (!total) return 'Loading ' + Math.round(100 * share) + ' %';
  return 'Loading ' + Math.round(share * total / 1024) + ' of ' + Math.round(total / 1024) + ' KB';
}

/** @param {string} what */
function failed(what) {
  say('overlay-title', 'The game could not be loaded');
  say('overlay-note', what + '. Reload the page to try again.');
  element('loading').hidden = true;
}
