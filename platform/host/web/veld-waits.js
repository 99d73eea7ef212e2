// The module's waits (web_library.js) and the page's animation frames. A
// wait for a refresh (atFrame) ends at the first animation frame at or
// after its time: no timer a frame, and the browser paces the refreshes;
// what the module composes then is drawn in the same frame. Should the
// frames stop coming while the page still shows (a browser may throttle
// them), the watch ends the wait a little late. Other waits end by a timer,
// a key or the audio.
import { countWake } from './veld-costs.js';

const FRAME_LATE_MS = 250;

/** @type {() => void} */
let waker = null;       // ends the module's wait
let frameDue = -1;      // when the module's refresh is due, while it waits for one
let inFrame = false;    // the module runs within an animation frame
let framePending = false;
let frameWatch = 0;
let draw = () => {};    // what changed goes on the canvas, at each frame

/** @param {() => void} drawChanged */
export function onFrame(drawChanged) {
  draw = drawChanged;
}

/** @param {number} ms @param {() => void} wakeUp @param {boolean} atFrame */
export function sleep(ms, wakeUp, atFrame) {
  let done = false;
  let timer = 0;
  const wakeNow = () => {
    if (done) return;
    done = true;
    if (timer) clearTimeout(timer);
    if (waker === wakeNow) waker = null;
    frameDue = -1;
    const start = performance.now();
    wakeUp();  // the module runs until its next wait
    countWake(performance.now() - start);
  };
  waker = wakeNow;
  if (atFrame && ms >= 0) {
    frameDue = performance.now() + ms;
    askFrame();
    watchFrames();
    return;
  }
  // Timers count whole milliseconds: rounding down would wake the module
  // just before its deadline, only to wait again. Below zero: no timer.
  if (ms >= 0) timer = setTimeout(wakeNow, Math.ceil(ms));
}

// Ends the module's wait once the event at hand is handled.
export function wake() {
  const w = waker;
  if (!w) return;
  waker = null;
  Promise.resolve().then(w);
}

// The picture changed: it is drawn at the browser's next animation frame
// (this one, when the frame woke the module), once, however often it
// changed.
export function frameWanted() {
  if (!inFrame) askFrame();
}

function askFrame() {
  if (framePending) return;
  framePending = true;
  requestAnimationFrame(runFrame);
}

// A module waiting for its next refresh is woken here once that is due.
function runFrame() {
  framePending = false;
  if (frameDue >= 0 && performance.now() >= frameDue) {
    inFrame = true;
    try {
      waker();
    } finally {
      inFrame = false;
    }
  }
  if (frameDue >= 0) askFrame();  // not due yet: the next frame
  draw();
}

function watchFrames() {
  if (frameWatch) return;
  frameWatch = setInterval(() => {
    if (frameDue < 0) {
      clearInterval(frameWatch);
      frameWatch = 0;
    } else if (performance.now() - frameDue > FRAME_LATE_MS) {
      wake();
    }
  }, FRAME_LATE_MS);
}
