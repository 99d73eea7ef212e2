// Sound through an audio worklet (veld-audio.js). The voice is rendered by
// the module in slices of 512 samples that go to the worklet and come back
// played; each one back is rendered anew, so the play tick counts the
// samples heard (plus the slices in flight). A fill is a plain call into
// the sleeping module, which wakes the programs only when the slice moved
// the music (veld_web_wake). Browsers allow sound only from the player's
// first input; without Web Audio or worklets the module's timer keeps the
// tick.
import { countFill } from './veld-costs.js';
import { say } from './veld-elements.js';
import { hasEnded, isAway, isRunning, isTouch } from './veld-lifecycle.js';
import { veld } from './veld-module.js';

const RATE = 48000;   // the voice is made at 48 kHz; at another rate the tick would be wrong
const SLICE = 512;    // samples the worklet hands back at a time
const SLICES = 4;     // slices in flight: 43 ms ahead of what is heard
// After this many slices with nothing to play (half a second) the audio
// rests: the module's timer keeps the tick until music asks for sound.
const QUIET_SLICES = 48;
const NO_WEB_AUDIO = 'Sound: this browser gives the page no Web Audio; the game runs without sound.';

/** @type {AudioContext} */
let audio = null;
/** @type {AudioWorkletNode} */
let voice = null;
let heard = false;    // the programs' sound has been played
let failed = false;
let quiet = 0;        // slices with nothing to play, in a row
let resting = false;
let loudest = 0;      // the largest sample sounded (for tests)
let starved = 0;      // samples the worklet had to play as silence

export function start() {
  if (failed || hasEnded()) return;
  if (audio) {
    if (audio.state === 'suspended' && !isAway()) audio.resume().catch(() => {});
    return;
  }
  const Context = window.AudioContext || /** @type {any} */ (window).webkitAudioContext;
  if (!Context) return noSound(NO_WEB_AUDIO);
  try {
    audio = new Context({ sampleRate: RATE, latencyHint: 'balanced' });
  } catch (err) {
    return noSound(NO_WEB_AUDIO);
  }
  if (audio.sampleRate !== RATE)
    return noSound('Sound: not available at this audio rate (' + audio.sampleRate + ' Hz).');
  if (!audio.audioWorklet || typeof AudioWorkletNode === 'undefined')
    return noSound('Sound: this browser gives the page no audio worklet (a page from another ' +
                   'machine needs https); the game runs without sound.');
  audio.onstatechange = show;
  audio.audioWorklet.addModule('veld-audio.js').then(startVoice).catch((err) => {
    noSound('Sound: the audio worklet did not start (' + err + '); the game runs without sound.');
  });
  show();
}

function startVoice() {
  if (hasEnded() || !audio) return;
  const node = new AudioWorkletNode(audio, 'veld-voice',
                                    { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
  node.port.onmessage = slicePlayed;
  node.connect(audio.destination);
  voice = node;
  for (let i = 0; i < SLICES; ++i) sendSlice(new Float32Array(SLICE));
  if (isAway()) audio.suspend().catch(() => {});
}

/** @param {MessageEvent} e */
function slicePlayed(e) {
  if (!voice) return;  // a slice that was under way when the sound stopped
  starved = e.data[1];
  sendSlice(e.data[0]);
}

/** @param {Float32Array} slice */
function sendSlice(slice) {
  const begun = performance.now();
  const live = isRunning() && !hasEnded();
  if (live) veld.fill(slice);
  else slice.fill(0);
  countFill(performance.now() - begun);
  quiet = live && veld.playing() ? 0 : quiet + 1;
  if (quiet >= QUIET_SLICES && isRunning()) rest();
  let most = loudest;
  for (let i = 0; i < slice.length; ++i) {
    const v = slice[i] < 0 ? -slice[i] : slice[i];
    if (v > most) most = v;
  }
  loudest = most;
  if (!heard && isRunning()) {
    heard = true;
    show();
  }
  voice.port.postMessage(slice, [slice.buffer]);
}

// Nothing plays: no audio work at all (a paused game, a question).
function rest() {
  if (resting || isAway() || !audio || audio.state !== 'running') return;
  resting = true;
  audio.suspend().catch(() => {});
}

// The module has music to play on its timer (web_library.js).
export function wanted() {
  if (!resting) return;
  resting = false;
  quiet = 0;
  if (!isAway() && audio) audio.resume().catch(() => {});
}

// Hidden or without the focus: no sound.
export function pause() {
  if (audio && audio.state === 'running') audio.suspend().catch(() => {});
  show();
}

export function resume() {
  if (audio && !resting) audio.resume().catch(() => {});
  show();
}

export function stop() {
  if (voice) voice.disconnect();
  voice = null;
  if (audio) audio.close().catch(() => {});
}

// Without sound the module's timer keeps the play tick for good.
/** @param {string} why */
function noSound(why) {
  failed = true;
  if (audio) audio.close().catch(() => {});
  audio = null;
  say('sound', why);
}

// What the bar says of the sound: on, paused with the game (hidden or
// without the focus), or to come with the player's first input (or the
// next, when the browser kept it from starting).
export function show() {
  if (hasEnded() || failed) return;
  if (audio && isAway()) say('sound', 'Sound: paused with the game.');
  else if (audio && !isRunning()) say('sound', 'Sound: on once the game has loaded.');
  else if (audio && (audio.state === 'running' || resting)) say('sound', 'Sound: on.');
  else say('sound', isTouch() ? 'Sound starts with your first tap.' :
                    'Sound starts with your first key press or click.');
}

// For tests: what the sound has done.
export const probe = {
  get state() { return audio ? audio.state : 'none'; },
  get heard() { return heard; },
  get loudest() { return loudest; },
  set loudest(v) { loudest = v; },
  get starved() { return starved; },
};
