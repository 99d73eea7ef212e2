// The picture on the graphics card: the module's colour indices (one byte a
// pixel) in a texture, its 24 colours in another, and a fragment shader
// that looks the colours up while the card draws the picture at the
// canvas's size, scaled by area: each canvas pixel the average of the game
// pixels its square covers. At a whole multiple that is each game pixel a
// square of its colour (a shader that only looks up); at any other size
// (the colours looked up into a texture first) only the canvas pixels that
// straddle an edge between two game pixels blend them. Only the rows that changed are uploaded. The display
// (veld-display.js) uses it where WebGL runs on a graphics card, and draws
// on a 2D canvas otherwise or when the context is lost.

const WIDTH = 640;
const HEIGHT = 400;
const COLOURS = 24;

const VERTEX = `
attribute vec2 corner;
varying highp vec2 at;
void main() {
  at = vec2(corner.x + 1.0, 1.0 - corner.y) * 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}`;

// Indices are bytes n / 255; the colours' texture is 32 texels wide. At a
// whole multiple each canvas pixel lies inside one game pixel: this looks
// its colour up.
const NEAREST = `
precision highp float;
uniform sampler2D indices;
uniform sampler2D colours;
varying highp vec2 at;
void main() {
  float index = floor(texture2D(indices, at).r * 255.0 + 0.5);
  gl_FragColor = texture2D(colours, vec2((index + 0.5) / 32.0, 0.5));
}`;

// At any other size the colours go first into a texture of the picture's
// size (the look-up shader draws into it; its rows run from the bottom),
// which the card reads with linear filtering. A canvas pixel's square, in
// game pixels, is `reach` either side of its centre; it meets at most one
// edge between game pixels on each axis (the one at `edge`), and `after` is
// the share of the square past that edge: read `after` of the way from the
// centre of the pixel before the edge to the one after it, the filter
// weighs the two by the area each covers. A square larger than a game pixel
// (a picture shrunk) is taken as one game pixel wide.
const AREA = `
precision highp float;
uniform sampler2D picture;
uniform vec2 scale;
uniform float bottom;
void main() {
  vec2 centre = vec2(gl_FragCoord.x, bottom - gl_FragCoord.y) / scale;
  vec2 reach = min(0.5 / scale, vec2(0.5));
  vec2 edge = floor(centre + reach);
  vec2 after = clamp((centre + reach - edge) / (2.0 * reach), 0.0, 1.0);
  vec2 at = edge - 0.5 + after;
  gl_FragColor = texture2D(picture, vec2(at.x / ${WIDTH}.0, 1.0 - at.y / ${HEIGHT}.0));
}`;

// The renderers that draw in software: there a 2D canvas costs less.
const SOFTWARE = /swiftshader|llvmpipe|softpipe|software|basic render/i;

/**
 * @typedef {object} Program  a linked program and its size's uniforms
 * @property {WebGLProgram} program
 * @property {WebGLUniformLocation} scale  canvas pixels per game pixel
 * @property {WebGLUniformLocation} bottom  the canvas's height
 */

/**
 * @typedef {object} Drawing  a context with the picture's programs and textures
 * @property {WebGLRenderingContext} gl
 * @property {Program} nearest  for whole multiples
 * @property {Program} area  for other sizes
 * @property {WebGLTexture} indices
 * @property {WebGLTexture} colours
 * @property {WebGLFramebuffer} resolved  draws into the picture's colours
 * @property {{top: number, end: number}} stale  its rows not yet drawn
 */

/**
 * @param {HTMLCanvasElement} c
 * @param {WebGLContextAttributes} options
 * @returns {WebGLRenderingContext}
 */
function context(c, options) {
  try {
    return c.getContext('webgl', options);
  } catch (err) {
    return null;
  }
}

// A context on the canvas, or null when WebGL is missing, its shaders
// fail, or (unless `anyRenderer`) it draws in software. The renderer is
// asked on a canvas of its own: a canvas that once had a WebGL context
// can never have a 2D one.
/** @param {HTMLCanvasElement} canvas @param {boolean} anyRenderer @returns {Drawing} */
export function start(canvas, anyRenderer) {
  const options = { alpha: false, antialias: false, depth: false, stencil: false,
                    premultipliedAlpha: false, preserveDrawingBuffer: false,
                    failIfMajorPerformanceCaveat: !anyRenderer };
  if (!anyRenderer) {
    const trial = context(document.createElement('canvas'), options);
    if (!trial || SOFTWARE.test(renderer(trial))) return null;
    const lose = trial.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  }
  const gl = context(canvas, options);
  if (!gl) return null;
  const nearest = link(gl, NEAREST);
  const area = link(gl, AREA);
  if (!nearest || !area) return null;
  const corners = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, corners);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  gl.enableVertexAttribArray(CORNER);
  gl.vertexAttribPointer(CORNER, 2, gl.FLOAT, false, 0, 0);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
  const indices = texture(gl, 0, gl.LUMINANCE, WIDTH, HEIGHT, gl.NEAREST);
  const colours = texture(gl, 1, gl.RGBA, 32, 1, gl.NEAREST);
  const resolved = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, resolved);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D,
                          texture(gl, 2, gl.RGBA, WIDTH, HEIGHT, gl.LINEAR), 0);
  const complete = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  if (!complete) return null;
  return { gl, nearest, area, indices, colours, resolved, stale: { top: 0, end: HEIGHT } };
}

/** @param {WebGLRenderingContext} gl */
export function renderer(gl) {
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  return String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
}

// Both programs take the corners from this attribute.
const CORNER = 0;

// The program of the fragment shader `fragment`, its textures on units 0
// and 1, or null when it does not compile or link.
/** @param {WebGLRenderingContext} gl @param {string} fragment @returns {Program} */
function link(gl, fragment) {
  /** @param {number} kind @param {string} text */
  const shader = (kind, text) => {
    const s = gl.createShader(kind);
    gl.shaderSource(s, text);
    gl.compileShader(s);
    return gl.getShaderParameter(s, gl.COMPILE_STATUS) ? s : null;
  };
  const v = shader(gl.VERTEX_SHADER, VERTEX);
  const f = shader(gl.FRAGMENT_SHADER, fragment);
  if (!v || !f) return null;
  const p = gl.createProgram();
  gl.attachShader(p, v);
  gl.attachShader(p, f);
  gl.bindAttribLocation(p, CORNER, 'corner');
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS)) return null;
  gl.useProgram(p);
  gl.uniform1i(gl.getUniformLocation(p, 'indices'), 0);
  gl.uniform1i(gl.getUniformLocation(p, 'colours'), 1);
  gl.uniform1i(gl.getUniformLocation(p, 'picture'), 2);
  return { program: p, scale: gl.getUniformLocation(p, 'scale'),
           bottom: gl.getUniformLocation(p, 'bottom') };
}

// A texture on unit `unit`, read by `filter`: nearest for indices, which
// are never blended with their neighbours.
/**
 * @param {WebGLRenderingContext} gl @param {number} unit @param {number} format
 * @param {number} width @param {number} height @param {number} filter
 */
function texture(gl, unit, format, width, height, filter) {
  const t = gl.createTexture();
  gl.activeTexture(gl.TEXTURE0 + unit);
  gl.bindTexture(gl.TEXTURE_2D, t);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, format, width, height, 0, format, gl.UNSIGNED_BYTE, null);
  return t;
}

// The rows y to y + h of the indices (a view of all 640 x 400 bytes),
// and the colours (24 words whose bytes are R, G, B, A) when given.
/**
 * @param {Drawing} g @param {Uint8Array} indices @param {number} y @param {number} h
 * @param {Uint8Array} [colours]
 */
export function upload(g, indices, y, h, colours) {
  const gl = g.gl;
  if (h > 0) {
    gl.activeTexture(gl.TEXTURE0);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, y, WIDTH, h, gl.LUMINANCE, gl.UNSIGNED_BYTE,
                     indices.subarray(y * WIDTH, (y + h) * WIDTH));
    stale(g, y, y + h);
  }
  if (colours) {
    gl.activeTexture(gl.TEXTURE1);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, COLOURS, 1, gl.RGBA, gl.UNSIGNED_BYTE, colours);
    stale(g, 0, HEIGHT);
  }
}

/** @param {Drawing} g @param {number} top @param {number} end */
function stale(g, top, end) {
  const s = g.stale;
  if (s.top >= s.end) {
    s.top = top;
    s.end = end;
  } else {
    s.top = Math.min(s.top, top);
    s.end = Math.max(s.end, end);
  }
}

// The stale rows of the picture's colours drawn by the look-up shader.
/** @param {Drawing} g */
function resolve(g) {
  const gl = g.gl;
  const s = g.stale;
  if (s.top >= s.end) return;
  gl.bindFramebuffer(gl.FRAMEBUFFER, g.resolved);
  gl.viewport(0, 0, WIDTH, HEIGHT);
  gl.enable(gl.SCISSOR_TEST);
  gl.scissor(0, HEIGHT - s.end, WIDTH, s.end - s.top);
  gl.useProgram(g.nearest.program);
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  gl.disable(gl.SCISSOR_TEST);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  s.top = s.end = 0;
}

// The whole picture at the canvas's size.
/** @param {Drawing} g */
export function draw(g) {
  const gl = g.gl;
  const w = gl.drawingBufferWidth;
  const h = gl.drawingBufferHeight;
  const p = w % WIDTH === 0 && h % HEIGHT === 0 ? g.nearest : g.area;
  if (p === g.area) resolve(g);
  gl.viewport(0, 0, w, h);
  gl.useProgram(p.program);
  if (p === g.area) {
    gl.uniform2f(p.scale, w / WIDTH, h / HEIGHT);
    gl.uniform1f(p.bottom, h);
  }
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
}

// The FNV-1a hash of the canvas's red, green and blue, rows from the top
// (for tests: the browser test computes the same on a 2D canvas). Draws
// first, as a WebGL canvas keeps its pixels only until it is shown.
/** @param {Drawing} g */
export function hash(g) {
  const gl = g.gl;
  draw(g);
  const w = gl.drawingBufferWidth;
  const h = gl.drawingBufferHeight;
  const d = new Uint8Array(w * h * 4);
  gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, d);
  let value = 2166136261;
  for (let y = h - 1; y >= 0; --y) {
    for (let i = y * w * 4, end = i + w * 4; i < end; i += 4)
      value = Math.imul(value ^ d[i] ^ (d[i + 1] << 8) ^ (d[i + 2] << 16), 16777619);
  }
  return value >>> 0;
}
