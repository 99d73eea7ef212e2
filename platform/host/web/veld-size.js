// The page's layout from its first paint, and the picture's box in it: as large as the space allows, a whole
// multiple with crisp pixels when that fills nearly all of it. The page
// loads this module first and holds its first paint until it has run
// (blocking="render" in index.html), so the box is in place from the first
// frame and nothing moves when the rest of the page starts. It imports
// nothing, so that wait is one small file.

export const WIDTH = 640;
export const HEIGHT = 400;
// A whole multiple of the picture is kept when it fills this share of the
// space; below, the picture fills the space, scaled by area.
const CRISP_SHARE = 0.9;

/** @param {string} id */
const element = (id) => document.getElementById(id);

// A touch screen shows the touch controls (veld-touch.js shows them later
// too, at the first touch).
export function touchScreen() {
  const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  return coarse || navigator.maxTouchPoints > 0;
}

/**
 * The canvas's size on the page and in device pixels, for the picture in
 * its own shape or 4:3. Sets the canvas's CSS size and the page's layout
 * (controls beside the picture in landscape, the key table beside).
 * @param {boolean} aspect43
 * @returns {{ crisp: boolean, w: number, h: number }} device pixels; when
 *   crisp, a whole multiple of the picture
 */
export function placePicture(aspect43) {
  const ratio = window.devicePixelRatio || 1;
  const stage = element('stage');
  const full = document.fullscreenElement === stage;
  const viewW = full ? window.innerWidth : document.documentElement.clientWidth;
  const viewH = window.innerHeight;
  const touch = !element('touch').hidden;
  const landscape = touch && viewW > viewH;
  stage.classList.toggle('landscape', landscape);
  const sides = landscape ? touchSides() : 0;
  const availW = viewW - sides;
  let availH = viewH - (full ? 0 : element('bar').offsetHeight + 4);
  if (landscape) availH = viewH - touchBelow();
  if (touch && !landscape) availH -= element('touch').offsetHeight;
  const shapeH = aspect43 ? WIDTH * 3 / 4 : HEIGHT;
  const scale = Math.max(0.1, Math.min(availW / WIDTH, availH / shapeH));
  const device = scale * ratio;
  const whole = Math.floor(device);
  const crisp = !aspect43 && whole >= 1 && whole / device >= CRISP_SHARE;
  const w = crisp ? whole * WIDTH : Math.max(1, Math.floor(WIDTH * device));
  const h = crisp ? whole * HEIGHT : Math.max(1, Math.floor(shapeH * device));
  const canvas = element('screen');
  canvas.style.width = (w / ratio) + 'px';
  canvas.style.height = (h / ratio) + 'px';
  element('page').classList.toggle('beside', !full && viewW - w / ratio - sides >= 340);
  return { crisp, w, h };
}

// Landscape touch: the pad and the commands beside the picture, with the
// gaps between them, a margin and the screen's notch, take this much of the
// width.
function touchSides() {
  const stage = getComputedStyle(element('stage'));
  const notch = parseFloat(stage.paddingLeft) + parseFloat(stage.paddingRight);
  return element('pad').offsetWidth + element('commands').offsetWidth + 2 * 8 + 8 + notch;
}

// Landscape touch: the picture and its sides fill the screen's height (the
// bar is below, a scroll away), but for the digits' drawer when open.
function touchBelow() {
  const digits = element('digits');
  return 4 + (digits.hidden ? 0 : digits.offsetHeight + 6);
}

// A small screen has no room for the table of keys or the guide open.
function foldForSmallScreens() {
  const small = window.matchMedia && window.matchMedia('(max-width: 700px), (max-height: 500px)').matches;
  if (small) for (const id of ['keys', 'guide']) /** @type {HTMLDetailsElement} */ (element(id)).open = false;
}

// The first paint: the controls a touch screen shows, what a small screen
// folds, and the box.
if (touchScreen()) element('touch').hidden = false;
foldForSmallScreens();
placePicture(false);
