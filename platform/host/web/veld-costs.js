// What the page's main thread spends on the module, and the frames the
// module reports (for tests and the browser test's figures).

// Since the last costStats: the module's wakes (the programs' run from a
// wait to the next, the module's unwinding and rewinding included), the
// audio's fills and the animation frames that drew.
/** @param {number} since */
const counts = (since) => ({ wakes: 0, wakeMs: 0, fills: 0, fillMs: 0, draws: 0, drawMs: 0, since });
let costs = counts(0);
/** @type {Array<[number, number]>} */
let frames = [];  // [work, interval] of each frame since the last frameStats
let drawMs = 0;   // drawn since the module's last frame

/** @param {number} ms */
export function countWake(ms) {
  costs.wakes += 1;
  costs.wakeMs += ms;
}

/** @param {number} ms */
export function countFill(ms) {
  costs.fills += 1;
  costs.fillMs += ms;
}

/** @param {number} ms */
export function countDraw(ms) {
  drawMs += ms;
  costs.draws += 1;
  costs.drawMs += ms;
}

// One frame the module showed: its work (the draws since its last frame
// added) and the time since the one before.
/** @param {number} work @param {number} interval */
export function frame(work, interval) {
  frames.push([work + drawMs, interval]);
  drawMs = 0;
  if (frames.length > 20000) frames.splice(0, 10000);
}

// Median and slowest frame (work and interval, ms) since the last call.
function frameStats() {
  const f = frames;
  frames = [];
  /** @param {number} i */
  const pick = (i) => {
    const v = f.map((x) => x[i]).sort((a, b) => a - b);
    return v.length ? { median: v[v.length >> 1], slowest: v[v.length - 1] } : null;
  };
  return { frames: f.length, work: pick(0), interval: pick(1) };
}

// The costs since the last call, each as times a second and milliseconds
// of the main thread a second.
function costStats() {
  const c = costs;
  const now = performance.now();
  const seconds = c.since ? (now - c.since) / 1000 : 0;
  /** @param {number} v */
  const rate = (v) => (seconds > 0 ? v / seconds : 0);
  costs = counts(now);
  return { seconds, wakes: rate(c.wakes), wakeMs: rate(c.wakeMs), fills: rate(c.fills),
           fillMs: rate(c.fillMs), draws: rate(c.draws), drawMs: rate(c.drawMs) };
}

export const probe = {
  get frames() { return frames.length; },  // since the last frameStats
  frameStats,
  costStats,
};
