// The picture on the page: WebGL where it runs on a graphics card
// (veld-gl.js), a 2D canvas elsewhere (?draw=gl or ?draw=2d in the page's
// address chooses, for tests); the picture as large as the space allows;
// F10's 4:3 picture and full screen. The module hands over what changed
// and the display draws it at the next animation frame, only the part that
// changed (the browser then composites only that part too).
import { countDraw } from './veld-costs.js';
import { element } from './veld-elements.js';
import * as GL from './veld-gl.js';
import { canvasPressed, firstPicture, isRunning } from './veld-lifecycle.js';
import { veld } from './veld-module.js';
import { frameWanted, onFrame, wake } from './veld-waits.js';

const WIDTH = 640;
const HEIGHT = 400;
// A whole multiple of the picture is kept when it fills this share of the
// space; below, the picture fills the space, scaled by area.
const CRISP_SHARE = 0.9;

/** @type {HTMLCanvasElement} */
let canvas = null;
/** @type {GL.Drawing} */
let gl = null;          // the graphics card's context, if drawn there
/** @type {CanvasRenderingContext2D} */
let context = null;     // the 2D canvas's context otherwise
/** @type {HTMLCanvasElement} */
let source = null;      // the picture at its own size, for a multiple of it
/** @type {CanvasRenderingContext2D} */
let sourceContext = null;
let picture = 0;        // the module's last picture: canvas words, or indices
let colours = 0;        // the indices' colours
let recoloured = false;
let crisp = true;       // the canvas holds the picture at its own size
let factor = 1;         // otherwise a 2D canvas holds this multiple of it
let aspect43 = false;
const dirty = { empty: true, x0: 0, y0: 0, x1: 0, y1: 0 };

export function setUp() {
  const asked = /[?&]draw=(gl|2d)\b/.exec(location.search);
  canvas = /** @type {HTMLCanvasElement} */ (element('screen'));
  if (!asked || asked[1] === 'gl') gl = GL.start(canvas, !!asked);
  if (gl) canvas.addEventListener('webglcontextlost', lostGL);
  else use2D();
  canvas.addEventListener('mousedown', canvasPressed);
  source = document.createElement('canvas');
  source.width = WIDTH;
  source.height = HEIGHT;
  sourceContext = source.getContext('2d');
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  const fullscreen = element('fullscreen');
  if (!document.fullscreenEnabled) fullscreen.hidden = true;
  fullscreen.addEventListener('click', toggleFullscreen);
  // A small screen has no room for the table of keys or the guide open.
  const small = window.matchMedia && window.matchMedia('(max-width: 700px), (max-height: 500px)').matches;
  if (small) for (const id of ['keys', 'guide']) /** @type {HTMLDetailsElement} */ (element(id)).open = false;
  onFrame(drawChanged);
}

// The module is up: it composes what this display draws.
export function moduleReady() {
  veld.indexed(!!gl);
}

export function focus() {
  canvas.focus({ preventScroll: true });
}

// The 2D canvas. A canvas that had a WebGL context (a lost one, or one
// whose shaders failed) can have no other: a new canvas takes its place.
function use2D() {
  context = canvas.getContext('2d', { alpha: false });
  if (context) return;
  const old = canvas;
  const c = /** @type {HTMLCanvasElement} */ (old.cloneNode(false));
  const focused = document.activeElement === old;
  old.parentNode.replaceChild(c, old);
  canvas = c;
  context = c.getContext('2d', { alpha: false });
  c.addEventListener('mousedown', canvasPressed);
  if (focused) c.focus({ preventScroll: true });
}

// The graphics card's context is gone: the 2D canvas draws from the
// module's next picture, which is whole again.
function lostGL() {
  if (!gl) return;
  gl = null;
  use2D();
  picture = 0;
  if (veld) {
    veld.indexed(false);
    wake();
  }
  layout();
}

// The picture as large as the space allows. A whole multiple with crisp
// pixels when it fills nearly all of it; otherwise it fills the space. On
// the graphics card the canvas then has as many pixels as the screen gives
// it, each the average of the game pixels its square covers (veld-gl.js),
// so that only one screen pixel blends at each edge between two game
// pixels. A 2D canvas comes close: it holds the whole multiple above, drawn
// with nearest pixels, which the browser smooths down to the screen; that
// blends only some of those pixels. The 4:3 picture is scaled the same way.
export function layout() {
  const ratio = window.devicePixelRatio || 1;
  const stage = element('stage');
  const full = document.fullscreenElement === stage;
  const viewW = full ? window.innerWidth : document.documentElement.clientWidth;
  const viewH = window.innerHeight;
  const touch = !element('touch').hidden;
  const landscape = touch && viewW > viewH;
  stage.classList.toggle('landscape', landscape);
  const sides = landscape ? touchSides() : 0;
  let availW = viewW - sides;
  let availH = viewH - (full ? 0 : element('bar').offsetHeight + 4);
  if (landscape) availH = viewH - touchBelow();
  if (touch && !landscape) availH -= element('touch').offsetHeight;
  const shapeH = aspect43 ? WIDTH * 3 / 4 : HEIGHT;
  const scale = Math.max(0.1, Math.min(availW / WIDTH, availH / shapeH));
  const device = scale * ratio;
  const whole = Math.floor(device);
  crisp = !aspect43 && whole >= 1 && whole / device >= CRISP_SHARE;
  const w = crisp ? whole * WIDTH : Math.max(1, Math.floor(WIDTH * device));
  const h = crisp ? whole * HEIGHT : Math.max(1, Math.floor(shapeH * device));
  factor = Math.max(1, Math.ceil(Math.max(w / WIDTH, h / HEIGHT)));
  if (crisp) resize(canvas, WIDTH, HEIGHT);
  else if (gl) resize(canvas, w, h);
  else resize(canvas, WIDTH * factor, HEIGHT * factor);
  canvas.classList.toggle('smooth', !crisp);
  canvas.style.width = (w / ratio) + 'px';
  canvas.style.height = (h / ratio) + 'px';
  element('page').classList.toggle('beside', !full && viewW - w / ratio - sides >= 340);
  drawPicture();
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

/** @param {HTMLCanvasElement} c @param {number} w @param {number} h */
function resize(c, w, h) {
  if (c.width !== w || c.height !== h) {
    c.width = w;
    c.height = h;
  }
}

// The module has composed a new picture (web_library.js), of which the
// rectangle x, y, w, h changed.
/** @param {number} pixels @param {number} x @param {number} y @param {number} w @param {number} h */
export function present(pixels, x, y, w, h) {
  picture = pixels;
  grow(x, y, x + w, y + h);
}

// The same as colour indices for the graphics card: rows y to y + h
// changed, and perhaps the colours.
/** @param {number} indices @param {number} newColours @param {number} y @param {number} h */
export function presentIndices(indices, newColours, y, h) {
  picture = indices;
  colours = newColours;
  recoloured = true;
  grow(0, y, WIDTH, y + h);
}

/** @param {number} x0 @param {number} y0 @param {number} x1 @param {number} y1 */
function grow(x0, y0, x1, y1) {
  const d = dirty;
  if (d.empty) {
    d.x0 = x0; d.y0 = y0; d.x1 = x1; d.y1 = y1; d.empty = false;
  } else {
    d.x0 = Math.min(d.x0, x0); d.y0 = Math.min(d.y0, y0);
    d.x1 = Math.max(d.x1, x1); d.y1 = Math.max(d.y1, y1);
  }
  if (!isRunning()) Promise.resolve().then(firstPicture);
  frameWanted();
}

// At an animation frame: what changed since the last one.
function drawChanged() {
  const d = dirty;
  if (d.empty) return;
  const start = performance.now();
  drawPicture(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
  d.empty = true;
  countDraw(performance.now() - start);
}

// The picture on the canvas, the whole of it unless a rectangle is given.
// On a 2D canvas the module's words are the canvas's bytes: put as they
// are. On the graphics card the changed rows go up and the card draws
// all of it (a WebGL canvas is drawn whole).
/** @param {number} [x] @param {number} [y] @param {number} [w] @param {number} [h] */
function drawPicture(x, y, w, h) {
  if (!picture) return;
  if (w === undefined) {
    x = 0; y = 0; w = WIDTH; h = HEIGHT;
    recoloured = true;
  }
  if (gl) {
    GL.upload(gl, veld.indices(picture), y, h, recoloured ? veld.colours(colours) : null);
    recoloured = false;
    GL.draw(gl);
    return;
  }
  if (!context) return;
  const image = veld.image(picture);
  if (crisp || factor === 1) {
    context.putImageData(image, 0, 0, x, y, w, h);
    return;
  }
  const f = factor;
  sourceContext.putImageData(image, 0, 0, x, y, w, h);
  context.imageSmoothingEnabled = false;
  context.drawImage(source, x, y, w, h, x * f, y * f, w * f, h * f);
}

export function toggleAspect() {
  aspect43 = !aspect43;
  layout();
}

export function toggleFullscreen() {
  const stage = element('stage');
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
}

// For tests: the canvas as it is now, how it draws, and the last picture.
export const probe = {
  get canvas() { return canvas; },
  get drawing() { return gl ? 'webgl' : context ? '2d' : ''; },
  get gl() { return gl ? gl.gl : null; },
  glHash: () => GL.hash(gl),
  glRenderer: () => (gl ? GL.renderer(gl.gl) : null),
  // The module's last picture as image data (2D only).
  picture: () => (context && picture ? veld.image(picture) : null),
  // The colours the last picture shows, each 0xRRGGBB.
  palette: () => {
    if (!picture) return [];
    const rgb = (/** @type {Uint8Array | Uint8ClampedArray} */ b, /** @type {number} */ i) =>
      (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
    const found = new Set();
    if (gl) {
      const words = veld.colours(colours);
      for (const index of new Set(veld.indices(picture))) found.add(rgb(words, index * 4));
    } else {
      const bytes = veld.image(picture).data;
      for (let i = 0; i < bytes.length; i += 4) found.add(rgb(bytes, i));
    }
    return Array.from(found);
  },
};
