// The page around the game: loading the module with a progress bar, the
// start and "continue" overlays, the picture's size on any screen, the
// keyboard, touch controls and game controllers, sound through an audio
// worklet, a machine that stands still while the page is hidden or has lost
// the focus, the end of the programs, and the offline copy. The module's
// own side (storage, the calls into it) is web_page.js, part of veld.js.
'use strict';

var Module = {
  preRun: [function() { ENV.VELD_LANG = Veld.language(); }],
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
  // The data package the page has fetched already, with its progress.
  getPreloadedPackage: function() {
    var data = Veld.dataPackage;
    Veld.dataPackage = null;
    return data;
  },
};

var Veld = {
  WIDTH: 640,
  HEIGHT: 400,
  // The decoded bytes of the module and the data, and the build's version
  // (the name of its offline cache), written by the build.
  LOAD_BYTES: '@LOAD_BYTES@',
  VERSION: '@VERSION@',
  // A whole multiple of the picture is kept when it fills this share of the
  // space; below, the picture fills the space, smoothed from a multiple.
  CRISP_SHARE: 0.9,
  // Held keys, touch buttons and controller inputs repeat as a keyboard's
  // keys usually do: after half a second, 30 times a second.
  REPEAT_DELAY_MS: 500,
  REPEAT_INTERVAL_MS: 33,
  VOICE_SLICE: 512,     // samples the worklet hands back at a time
  VOICE_SLICES: 4,      // slices in flight: 43 ms ahead of what is heard
  // After this many slices with nothing to play (half a second) the audio
  // rests: the module's timer keeps the tick until music asks for sound.
  QUIET_SLICES: 48,

  ready: false,         // the runtime is up
  running: false,       // the programs have shown their first picture
  started: false,       // the player has clicked or pressed a key
  away: false,          // hidden or without the focus: the machine stands still
  ended: false,
  storageOk: false,
  syncing: false,
  syncAgain: false,
  aspect43: false,
  factor: 1,
  pending: [],          // keys pressed before the programs ran
  frames: [],
  drawMs: 0,
  // What the page's main thread spent on the module since the last
  // costStats: its wakes (the programs' run from a wait to the next, the
  // module's unwinding and rewinding included), the audio's fills and the
  // animation frames that drew.
  costs: { wakes: 0, wakeMs: 0, fills: 0, fillMs: 0, draws: 0, drawMs: 0, since: 0 },
  waker: null,
  picture: 0,           // the module's last picture: canvas words, or indices
  colours: 0,           // the indices' colours
  recoloured: false,
  gl: null,             // the graphics card's context (veld-gl.js), if drawn there
  context: null,        // the 2D canvas's context otherwise
  framePending: false,
  audio: null,
  voice: null,
  audioHeard: false,
  soundFailed: false,
  quiet: 0,
  resting: false,
  loudest: 0,           // the largest sample sounded (for tests)
  starved: 0,           // samples the worklet had to play as silence
  holds: [],
  repeatTimer: 0,
  pads: {},
  padLoop: 0,
  padTimer: 0,
  padsHeard: false,     // the page listens for controllers
  touchShown: false,

  // What the text layer shows (web_page.js, once the module is loaded).
  text: function() { return ''; },

  element: function(id) { return document.getElementById(id); },

  say: function(id, text) {
    var e = Veld.element(id);
    if (e) e.textContent = text;
  },

  // --- Loading ------------------------------------------------------------
  // The module and its data come with a progress bar; then veld.js starts
  // them (it fetches nothing itself).
  load: function() {
    Veld.loaded = 0;
    Promise.all(Veld.LOADED.map(Veld.fetchCounted)).then(function(parts) {
      Module.wasmBinary = parts[0];
      Veld.dataPackage = parts[1];
      Veld.fetched = parts;
      Veld.say('loading-text', 'Starting…');
      var script = document.createElement('script');
      script.src = 'veld.js';
      script.onerror = function() { Veld.loadFailed('veld.js'); };
      document.body.appendChild(script);
    }).catch(function(err) { Veld.loadFailed(err && err.message ? err.message : String(err)); });
  },

  LOADED: ['veld.wasm', 'veld.data'],
  LOADED_TYPES: ['application/wasm', 'application/octet-stream'],

  fetchCounted: function(name) {
    return fetch(name).then(function(response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var size = 0;
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) return Veld.joined(chunks, size);
          chunks.push(step.value);
          size += step.value.length;
          Veld.progress(step.value.length);
          return next();
        });
      };
      return next();
    });
  },

  joined: function(chunks, size) {
    var all = new Uint8Array(size);
    var at = 0;
    chunks.forEach(function(c) { all.set(c, at); at += c.length; });
    return all.buffer;
  },

  progress: function(bytes) {
    Veld.loaded += bytes;
    var total = Number(Veld.LOAD_BYTES) || Veld.loaded;
    var bar = Veld.element('progress');
    bar.max = total;
    bar.value = Math.min(Veld.loaded, total);
    Veld.say('loading-text', 'Loading ' + Math.round(Veld.loaded / 1024) + ' of ' +
             Math.round(total / 1024) + ' KB');
  },

  loadFailed: function(what) {
    Veld.say('overlay-title', 'The game could not be loaded');
    Veld.say('overlay-note', what + '. Reload the page to try again.');
    Veld.element('loading').hidden = true;
  },

  // The runtime is up (web_page.js).
  runtimeReady: function() {
    Veld.ready = true;
    Veld.module.indexed(!!Veld.gl);
    Veld.element('loading').hidden = true;
    Veld.showSound();
  },

  // The first picture: the programs run and take keys.
  firstPicture: function() {
    Veld.running = true;
    Veld.keepOffline();
    if (Veld.away) Veld.module.suspend(true);
    var keys = Veld.pending;
    Veld.pending = [];
    keys.forEach(function(k) { Veld.sendKey(k[0], k[1], false); });
  },

  // --- Picture ------------------------------------------------------------
  // WebGL where it runs on a graphics card (veld-gl.js), a 2D canvas
  // elsewhere; ?draw=gl or ?draw=2d in the page's address chooses (tests).
  setUpCanvas: function() {
    var asked = /[?&]draw=(gl|2d)\b/.exec(location.search);
    Veld.canvas = Veld.element('screen');
    if (!asked || asked[1] === 'gl') Veld.gl = VeldGL.start(Veld.canvas, !!asked);
    if (Veld.gl) Veld.canvas.addEventListener('webglcontextlost', Veld.lostGL);
    else Veld.use2D();
    Veld.source = document.createElement('canvas');
    Veld.source.width = Veld.WIDTH;
    Veld.source.height = Veld.HEIGHT;
    Veld.sourceContext = Veld.source.getContext('2d');
    window.addEventListener('resize', Veld.layout);
    document.addEventListener('fullscreenchange', Veld.layout);
  },

  // The 2D canvas. A canvas that had a WebGL context (a lost one, or one
  // whose shaders failed) can have no other: a new canvas takes its place.
  use2D: function() {
    Veld.context = Veld.canvas.getContext('2d', { alpha: false });
    if (Veld.context) return;
    var old = Veld.canvas;
    var c = old.cloneNode(false);
    var focused = document.activeElement === old;
    old.parentNode.replaceChild(c, old);
    Veld.canvas = c;
    Veld.context = c.getContext('2d', { alpha: false });
    c.addEventListener('mousedown', Veld.canvasPressed);
    if (focused) c.focus({ preventScroll: true });
  },

  // The graphics card's context is gone: the 2D canvas draws from the
  // module's next picture, which is whole again.
  lostGL: function() {
    if (!Veld.gl) return;
    Veld.gl = null;
    Veld.use2D();
    Veld.picture = 0;
    if (Veld.ready) {
      Veld.module.indexed(false);
      Veld.wake();
    }
    Veld.layout();
  },

  // The picture as large as the space allows. A whole multiple with crisp
  // pixels when it fills nearly all of it; otherwise it fills the space,
  // drawn at the largest whole multiple that fits (never below one) and
  // smoothed from there. The 4:3 picture is drawn at the multiple above its
  // height and smoothed down to its shape.
  layout: function() {
    var ratio = window.devicePixelRatio || 1;
    var stage = Veld.element('stage');
    var full = document.fullscreenElement === stage;
    var viewW = full ? window.innerWidth : document.documentElement.clientWidth;
    var viewH = window.innerHeight;
    var landscape = Veld.touchShown && viewW > viewH;
    stage.classList.toggle('landscape', landscape);
    var availW = viewW;
    var availH = viewH - (full ? 0 : Veld.element('bar').offsetHeight + 4);
    if (Veld.touchShown && landscape)
      availW -= Veld.element('pad').offsetWidth + Veld.element('commands').offsetWidth + 40;
    if (Veld.touchShown && !landscape) availH -= Veld.element('touch').offsetHeight;
    var shapeH = Veld.aspect43 ? Veld.WIDTH * 3 / 4 : Veld.HEIGHT;
    var scale = Math.max(0.1, Math.min(availW / Veld.WIDTH, availH / shapeH));
    var device = scale * ratio;
    var whole = Math.floor(device);
    var crisp = !Veld.aspect43 && whole >= 1 && whole / device >= Veld.CRISP_SHARE;
    var w, h, factor;
    if (crisp) {
      w = whole * Veld.WIDTH;
      h = whole * Veld.HEIGHT;
      factor = 1;
    } else {
      w = Math.floor(Veld.WIDTH * device);
      h = Math.floor(shapeH * device);
      factor = Veld.aspect43 ? Math.max(1, Math.ceil(h / Veld.HEIGHT)) : Math.max(1, whole);
    }
    var c = Veld.canvas;
    if (c.width !== Veld.WIDTH * factor || c.height !== Veld.HEIGHT * factor) {
      c.width = Veld.WIDTH * factor;
      c.height = Veld.HEIGHT * factor;
    }
    Veld.factor = factor;
    c.classList.toggle('smooth', !crisp);
    c.style.width = (w / ratio) + 'px';
    c.style.height = (h / ratio) + 'px';
    Veld.element('page').classList.toggle('beside', !full && viewW - w / ratio >= 340);
    Veld.drawPicture();
  },

  // The module has composed a new picture (web_library.js), of which the
  // rectangle x, y, w, h changed; it is drawn at the browser's next
  // animation frame (this one, when the frame woke the module), once, however
  // often it changed, and only the part that changed meanwhile (the browser
  // then composites only that part too).
  present: function(pixels, x, y, w, h) {
    Veld.picture = pixels;
    Veld.grow(x, y, x + w, y + h);
  },

  // The same as colour indices for the graphics card: rows y to y + h
  // changed, and perhaps the colours.
  presentIndices: function(indices, colours, y, h) {
    Veld.picture = indices;
    Veld.colours = colours;
    Veld.recoloured = true;
    Veld.grow(0, y, Veld.WIDTH, y + h);
  },

  grow: function(x0, y0, x1, y1) {
    var d = Veld.dirty;
    if (d.empty) {
      d.x0 = x0; d.y0 = y0; d.x1 = x1; d.y1 = y1; d.empty = false;
    } else {
      d.x0 = Math.min(d.x0, x0); d.y0 = Math.min(d.y0, y0);
      d.x1 = Math.max(d.x1, x1); d.y1 = Math.max(d.y1, y1);
    }
    if (!Veld.running) Promise.resolve().then(Veld.firstPicture);
    if (!Veld.inFrame) Veld.askFrame();
  },

  dirty: { empty: true, x0: 0, y0: 0, x1: 0, y1: 0 },

  askFrame: function() {
    if (Veld.framePending) return;
    Veld.framePending = true;
    requestAnimationFrame(Veld.drawFrame);
  },

  // A module waiting for its next refresh is woken here once that is due,
  // and what it composes is drawn in the same frame.
  drawFrame: function() {
    Veld.framePending = false;
    if (Veld.frameDue >= 0 && performance.now() >= Veld.frameDue) {
      Veld.inFrame = true;
      try {
        Veld.waker();
      } finally {
        Veld.inFrame = false;
      }
    }
    if (Veld.frameDue >= 0) Veld.askFrame();  // not due yet: the next frame
    var d = Veld.dirty;
    if (d.empty) return;
    var start = performance.now();
    Veld.drawPicture(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
    d.empty = true;
    var spent = performance.now() - start;
    Veld.drawMs += spent;
    Veld.costs.draws += 1;
    Veld.costs.drawMs += spent;
  },

  // The picture on the canvas, the whole of it unless a rectangle is given.
  // On a 2D canvas the module's words are the canvas's bytes: put as they
  // are. On the graphics card the changed rows go up and the card draws
  // all of it (a WebGL canvas is drawn whole).
  drawPicture: function(x, y, w, h) {
    if (!Veld.picture) return;
    if (w === undefined) {
      x = 0; y = 0; w = Veld.WIDTH; h = Veld.HEIGHT;
      Veld.recoloured = true;
    }
    if (Veld.gl) {
      VeldGL.upload(Veld.gl, Veld.module.indices(Veld.picture), y, h,
                    Veld.recoloured ? Veld.module.colours(Veld.colours) : null);
      Veld.recoloured = false;
      VeldGL.draw(Veld.gl);
      return;
    }
    if (!Veld.context) return;
    var image = Veld.module.image(Veld.picture);
    if (Veld.factor === 1) {
      Veld.context.putImageData(image, 0, 0, x, y, w, h);
      return;
    }
    var f = Veld.factor;
    Veld.sourceContext.putImageData(image, 0, 0, x, y, w, h);
    Veld.context.imageSmoothingEnabled = false;
    Veld.context.drawImage(Veld.source, x, y, w, h, x * f, y * f, w * f, h * f);
  },

  toggleAspect: function() {
    Veld.aspect43 = !Veld.aspect43;
    Veld.layout();
  },

  toggleFullscreen: function() {
    var stage = Veld.element('stage');
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function() {});
  },

  // --- Keys ---------------------------------------------------------------
  // The keys the game uses are kept from the browser: the keypad, the
  // arrows, SPACE, the letters and digits (kana too), F10, F11, Alt+Enter.
  // Everything else (F5, Tab, Esc, F1, F12, Ctrl+...) is the browser's.
  GAME_CODES: /^(Numpad[0-9]|Arrow(Up|Down|Left|Right)|Space|Key[A-Z]|Digit[0-9])$/,
  GAME_CHARACTERS: /^[ A-Za-z0-9\u3041-\u30ff\uff66-\uff9f]$/,

  gameKey: function(e) {
    return Veld.GAME_CODES.test(e.code) || Veld.GAME_CHARACTERS.test(e.key);
  },

  keyDown: function(e) {
    if (e.isComposing || e.key === 'Process') return;
    if (e.key === 'F10' || e.key === 'F11' || (e.altKey && e.key === 'Enter')) {
      e.preventDefault();
      if (e.repeat) return;
      if (e.key === 'F10') Veld.toggleAspect();
      else Veld.toggleFullscreen();
      return;
    }
    // AltGr's characters come as Ctrl+Alt on some keyboards.
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if (!altGraph && (e.ctrlKey || e.metaKey || e.altKey)) return;
    if (!Veld.gameKey(e)) {
      Veld.sendKey(e.key, e.code, e.repeat);
      return;
    }
    e.preventDefault();
    // The key that brings the game back is not a key of the game.
    if (Veld.away) {
      if (!e.repeat) Veld.comeBack();
      return;
    }
    Veld.firstInput();
    Veld.sendKey(e.key, e.code, e.repeat);
  },

  // To the programs; kept until they run (a repeat then means nothing).
  sendKey: function(key, code, repeat) {
    if (Veld.ended) return;
    if (!Veld.running) {
      if (!repeat && Veld.pending.length < 16) Veld.pending.push([key, code]);
      return;
    }
    if (Veld.module.key(key, code, repeat)) Veld.wake();
  },

  // --- Held inputs --------------------------------------------------------
  // Touch buttons and a controller's d-pad, stick and A repeat while held,
  // the last one pressed, as a keyboard repeats its last key; the repeats
  // are marked as repeats, so the game's questions ignore them. Letting go
  // hands the repeat back to the input held before.
  hold: function(source, key, code) {
    Veld.holds = Veld.holds.filter(function(h) { return h.source !== source; });
    Veld.holds.push({ source: source, key: key, code: code });
    Veld.sendKey(key, code, false);
    Veld.repeatIn(Veld.REPEAT_DELAY_MS);
  },

  letGo: function(source) {
    var last = Veld.holds[Veld.holds.length - 1];
    Veld.holds = Veld.holds.filter(function(h) { return h.source !== source; });
    if (!Veld.holds.length) clearTimeout(Veld.repeatTimer);
    else if (last && last.source === source) Veld.repeatIn(Veld.REPEAT_INTERVAL_MS);
  },

  repeatIn: function(ms) {
    clearTimeout(Veld.repeatTimer);
    Veld.repeatTimer = setTimeout(function() {
      var last = Veld.holds[Veld.holds.length - 1];
      if (!last || Veld.away) return;
      Veld.sendKey(last.key, last.code, true);
      Veld.repeatIn(Veld.REPEAT_INTERVAL_MS);
    }, ms);
  },

  letGoOfAll: function() {
    Veld.holds = [];
    clearTimeout(Veld.repeatTimer);
    document.querySelectorAll('#touch .held').forEach(function(b) { b.classList.remove('held'); });
  },

  // The key a data-key name of the key table sends ("8", "SPACE", "P").
  keyOf: function(name) {
    if (name === 'SPACE') return [' ', 'Space'];
    if (/^[0-9]$/.test(name)) return [name, 'Digit' + name];
    return [name.toLowerCase(), 'Key' + name];
  },

  // --- Touch --------------------------------------------------------------
  setUpTouch: function() {
    var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
    if ((coarse && coarse.matches) || navigator.maxTouchPoints > 0) Veld.showTouch();
    if (coarse && coarse.addEventListener)
      coarse.addEventListener('change', function() { if (coarse.matches) Veld.showTouch(); });
    document.addEventListener('touchstart', Veld.showTouch, { passive: true });
    document.querySelectorAll('#touch [data-key]').forEach(function(button) {
      var source = 'touch:' + button.parentNode.id + ':' + button.dataset.key;
      button.addEventListener('pointerdown', function(e) { Veld.touchDown(e, button, source); });
      ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function(type) {
        button.addEventListener(type, function() { Veld.touchUp(button, source); });
      });
      button.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      // A button reached by Tab and pressed with Enter sends its key once.
      button.addEventListener('click', function(e) {
        if (e.detail === 0 && !Veld.away) {
          var k = Veld.keyOf(button.dataset.key);
          Veld.firstInput();
          Veld.sendKey(k[0], k[1], false);
        }
      });
    });
    var toggle = Veld.element('digits-toggle');
    toggle.addEventListener('click', function() {
      var digits = Veld.element('digits');
      digits.hidden = !digits.hidden;
      toggle.setAttribute('aria-expanded', String(!digits.hidden));
      Veld.layout();
    });
  },

  showTouch: function() {
    if (Veld.touchShown) return;
    Veld.touchShown = true;
    Veld.element('touch').hidden = false;
    Veld.layout();
  },

  touchDown: function(e, button, source) {
    e.preventDefault();
    if (button.setPointerCapture) {
      try { button.setPointerCapture(e.pointerId); } catch (err) { /* a synthetic pointer */ }
    }
    if (Veld.away) return Veld.comeBack();
    Veld.firstInput();
    button.classList.add('held');
    var k = Veld.keyOf(button.dataset.key);
    Veld.hold(source, k[0], k[1]);
  },

  touchUp: function(button, source) {
    if (!button.classList.contains('held')) return;
    button.classList.remove('held');
    Veld.letGo(source);
  },

  // --- Game controllers ---------------------------------------------------
  // The window host's mapping on the standard layout: the d-pad or the left
  // stick is 8/2/4/6, A is SPACE, Start is P, Back is S. The stick points
  // once it leaves a quarter of its travel and stops below a fifth.
  PAD_REPEATING: { 12: '8', 13: '2', 14: '4', 15: '6', 0: ' ' },
  PAD_ONCE: { 9: 'p', 8: 's' },
  STICK_ON: 0.25,
  STICK_OFF: 0.2,

  // Chromium polls controllers in its browser process, 60 times a second,
  // for as long as the page listens for them (or has once asked
  // getGamepads), which costs as much as a paused game. So until one shows,
  // the page listens only PAD_LOOK_MS out of every PAD_LOOK_EVERY_MS: a
  // controller's button pressed (or held) then makes it show within that
  // time. While one is connected the page listens and reads them all at
  // every animation frame; when the last one goes, it looks in windows
  // again.
  PAD_LOOK_MS: 500,
  PAD_LOOK_EVERY_MS: 2000,

  // A hidden page looks for none (Chromium polls for no hidden page): it
  // looks again once it shows.
  setUpPads: function() {
    if (!navigator.getGamepads) return;
    document.addEventListener('visibilitychange', function() {
      if (!document.hidden && !Veld.padTimer && !Veld.padLoop) Veld.lookForPads();
    });
    Veld.lookForPads();
  },

  lookForPads: function() {
    Veld.padTimer = 0;
    if (document.hidden) return Veld.hearPads(false);
    Veld.hearPads(true);
    if (Veld.anyPad()) return Veld.watchPads();
    Veld.padTimer = setTimeout(Veld.endPadLook, Veld.PAD_LOOK_MS);
  },

  endPadLook: function() {
    Veld.padTimer = 0;
    if (Veld.anyPad()) Veld.watchPads();
    else Veld.lookForPadsLater();
  },

  lookForPadsLater: function() {
    Veld.hearPads(false);
    clearTimeout(Veld.padTimer);
    Veld.padTimer = setTimeout(Veld.lookForPads, Veld.PAD_LOOK_EVERY_MS - Veld.PAD_LOOK_MS);
  },

  // Removing the page's last controller listener is what stops Chromium's
  // polling.
  hearPads: function(on) {
    if (on === Veld.padsHeard) return;
    Veld.padsHeard = on;
    var how = on ? 'addEventListener' : 'removeEventListener';
    window[how]('gamepadconnected', Veld.watchPads);
    window[how]('gamepaddisconnected', Veld.padGone);
  },

  padGone: function(e) { Veld.forgetPad(e.gamepad.index); },

  connectedPads: function() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var connected = [];
    for (var i = 0; i < pads.length; ++i)
      if (pads[i] && pads[i].connected) connected.push(pads[i]);
    return connected;
  },

  anyPad: function() { return Veld.connectedPads().length > 0; },

  watchPads: function() {
    clearTimeout(Veld.padTimer);
    Veld.padTimer = 0;
    Veld.hearPads(true);
    if (!Veld.padLoop) Veld.padLoop = requestAnimationFrame(Veld.readPads);
  },

  readPads: function() {
    Veld.padLoop = 0;
    var pads = Veld.connectedPads();
    pads.forEach(Veld.readPad);
    if (pads.length) Veld.padLoop = requestAnimationFrame(Veld.readPads);
    else Veld.lookForPadsLater();
  },

  readPad: function(pad) {
    var was = Veld.pads[pad.index] || { buttons: [], stick: '' };
    var now = { buttons: pad.buttons.map(function(b) { return b.pressed; }), stick: Veld.stickKey(pad, was.stick) };
    var pressed = function(i) { return now.buttons[i] && !was.buttons[i]; };
    var released = function(i) { return !now.buttons[i] && was.buttons[i]; };
    Veld.pads[pad.index] = now;
    var fresh = now.buttons.some(function(b, i) { return pressed(i); });
    if (fresh && Veld.away) return Veld.comeBack();
    if (fresh) Veld.firstInput();
    Object.keys(Veld.PAD_REPEATING).forEach(function(i) {
      var source = 'pad' + pad.index + ':' + i;
      var k = Veld.padKey(Veld.PAD_REPEATING[i]);
      if (pressed(i)) Veld.hold(source, k[0], k[1]);
      else if (released(i)) Veld.letGo(source);
    });
    Object.keys(Veld.PAD_ONCE).forEach(function(i) {
      var k = Veld.padKey(Veld.PAD_ONCE[i]);
      if (pressed(i)) Veld.sendKey(k[0], k[1], false);
    });
    if (now.stick !== was.stick) {
      var source = 'pad' + pad.index + ':stick';
      if (was.stick) Veld.letGo(source);
      if (now.stick) {
        var k = Veld.padKey(now.stick);
        Veld.firstInput();
        Veld.hold(source, k[0], k[1]);
      }
    }
  },

  padKey: function(ch) { return ch === ' ' ? [' ', 'Space'] : /[0-9]/.test(ch) ? [ch, 'Numpad' + ch] : [ch, 'Key' + ch.toUpperCase()]; },

  // The axis further from the centre decides; up is negative.
  stickKey: function(pad, was) {
    var x = pad.axes[0] || 0;
    var y = pad.axes[1] || 0;
    var threshold = was ? Veld.STICK_OFF : Veld.STICK_ON;
    if (Math.max(Math.abs(x), Math.abs(y)) < threshold) return '';
    if (Math.abs(y) >= Math.abs(x)) return y < 0 ? '8' : '2';
    return x < 0 ? '4' : '6';
  },

  forgetPad: function(index) {
    var prefix = 'pad' + index + ':';
    Veld.holds.filter(function(h) { return h.source.indexOf(prefix) === 0; })
      .forEach(function(h) { Veld.letGo(h.source); });
    delete Veld.pads[index];
  },

  // --- Start, leaving and coming back -------------------------------------
  // The first click or key dismisses the start overlay and starts the sound
  // (browsers allow sound only from then on).
  firstInput: function() {
    if (Veld.started) return;
    Veld.started = true;
    Veld.hideOverlay();
    Veld.startAudio();
    Veld.canvas.focus({ preventScroll: true });
  },

  canvasPressed: function() {
    if (!Veld.away) Veld.firstInput();
  },

  overlayClicked: function(e) {
    e.preventDefault();
    if (Veld.away) Veld.comeBack();
    else Veld.firstInput();
  },

  showOverlay: function(title, note) {
    Veld.say('overlay-title', title);
    Veld.say('overlay-note', note);
    Veld.element('overlay').classList.add('shown');
  },

  hideOverlay: function() {
    if (Veld.ended) return;
    Veld.element('overlay').classList.remove('shown');
  },

  // Hidden, minimised or without the focus: no ticks, no refreshes, no
  // sound; the game stands exactly where it was.
  goAway: function() {
    if (Veld.away || Veld.ended) return;
    Veld.away = true;
    Veld.letGoOfAll();
    if (Veld.running) Veld.module.suspend(true);
    if (Veld.audio && Veld.audio.state === 'running') Veld.audio.suspend().catch(function() {});
    Veld.showOverlay(Veld.started ? 'Paused' : 'Click or press a key to play',
                     Veld.started ? 'Click or press a key to continue.' : 'Sound starts with it.');
    Veld.wake();
  },

  comeBack: function() {
    if (!Veld.away || document.hidden) return;
    Veld.away = false;
    if (Veld.running) Veld.module.suspend(false);
    if (Veld.started) {
      Veld.hideOverlay();
      if (Veld.audio && !Veld.resting) Veld.audio.resume().catch(function() {});
    } else {
      Veld.firstInput();
    }
    Veld.wake();
  },

  // --- Sound --------------------------------------------------------------
  // The voice is rendered by the module in slices of 512 samples that go to
  // the worklet and come back played; each one back is rendered anew, so
  // the play tick counts the samples heard (plus the slices in flight). A
  // fill is a plain call into the sleeping module, which wakes the programs
  // only when the slice moved the music (veld_web_wake).
  // Without Web Audio or worklets the module's timer keeps the tick.
  startAudio: function() {
    if (Veld.soundFailed || Veld.ended) return;
    if (Veld.audio) {
      if (Veld.audio.state === 'suspended' && !Veld.away) Veld.audio.resume().catch(function() {});
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return Veld.noSound('Sound: this browser gives the page no Web Audio; the game runs without sound.');
    try {
      Veld.audio = new Context({ sampleRate: 48000, latencyHint: 'balanced' });
    } catch (err) {
      return Veld.noSound('Sound: this browser gives the page no Web Audio; the game runs without sound.');
    }
    // The voice is made at 48 kHz; at another rate the tick would be wrong.
    if (Veld.audio.sampleRate !== 48000)
      return Veld.noSound('Sound: not available at this audio rate (' + Veld.audio.sampleRate + ' Hz).');
    if (!Veld.audio.audioWorklet || typeof AudioWorkletNode === 'undefined')
      return Veld.noSound('Sound: this browser gives the page no audio worklet (a page from another ' +
                          'machine needs https); the game runs without sound.');
    Veld.audio.onstatechange = Veld.showSound;
    Veld.audio.audioWorklet.addModule('veld-audio.js').then(Veld.startVoice).catch(function(err) {
      Veld.noSound('Sound: the audio worklet did not start (' + err + '); the game runs without sound.');
    });
    Veld.showSound();
  },

  startVoice: function() {
    if (Veld.ended || !Veld.audio) return;
    var node = new AudioWorkletNode(Veld.audio, 'veld-voice',
                                    { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
    node.port.onmessage = Veld.slicePlayed;
    node.connect(Veld.audio.destination);
    Veld.voice = node;
    for (var i = 0; i < Veld.VOICE_SLICES; ++i) Veld.sendSlice(new Float32Array(Veld.VOICE_SLICE));
    if (Veld.away) Veld.audio.suspend().catch(function() {});
  },

  slicePlayed: function(e) {
    if (!Veld.voice) return;  // a slice that was under way when the sound stopped
    Veld.starved = e.data[1];
    Veld.sendSlice(e.data[0]);
  },

  sendSlice: function(slice) {
    var start = performance.now();
    if (Veld.running && !Veld.ended) Veld.module.fill(slice);
    else slice.fill(0);
    Veld.costs.fills += 1;
    Veld.costs.fillMs += performance.now() - start;
    Veld.quiet = Veld.running && !Veld.ended && Veld.module.playing() ? 0 : Veld.quiet + 1;
    if (Veld.quiet >= Veld.QUIET_SLICES && Veld.running) Veld.rest();
    var loudest = Veld.loudest;
    for (var i = 0; i < slice.length; ++i) {
      var v = slice[i] < 0 ? -slice[i] : slice[i];
      if (v > loudest) loudest = v;
    }
    Veld.loudest = loudest;
    if (!Veld.audioHeard && Veld.running) {
      Veld.audioHeard = true;
      Veld.showSound();
    }
    Veld.voice.port.postMessage(slice, [slice.buffer]);
  },

  // Nothing plays: no audio work at all (a paused game, a question).
  rest: function() {
    if (Veld.resting || Veld.away || !Veld.audio || Veld.audio.state !== 'running') return;
    Veld.resting = true;
    Veld.audio.suspend().catch(function() {});
  },

  // The module has music to play on its timer (web_library.js).
  soundWanted: function() {
    if (!Veld.resting) return;
    Veld.resting = false;
    Veld.quiet = 0;
    if (!Veld.away && Veld.audio) Veld.audio.resume().catch(function() {});
  },

  stopAudio: function() {
    if (Veld.voice) Veld.voice.disconnect();
    Veld.voice = null;
    if (Veld.audio) Veld.audio.close().catch(function() {});
  },

  // Without sound the module's timer keeps the play tick for good.
  noSound: function(why) {
    Veld.soundFailed = true;
    if (Veld.audio) Veld.audio.close().catch(function() {});
    Veld.audio = null;
    Veld.say('sound', why);
  },

  showSound: function() {
    if (Veld.ended || Veld.soundFailed) return;
    var on = Veld.audio && (Veld.audio.state === 'running' || Veld.resting);
    Veld.say('sound', on ? 'Sound: on.' : 'Sound starts with your first key press or click.');
  },

  // --- Waiting (web_library.js) -------------------------------------------
  // A wait for a refresh (atFrame) ends at the first animation frame at or
  // after its time: no timer a frame, and the browser paces the refreshes.
  // Should the frames stop coming while the page still shows (a browser may
  // throttle them), the watch ends the wait a little late.
  sleep: function(ms, wakeUp, atFrame) {
    var done = false;
    var timer = 0;
    var wake = function() {
      if (done) return;
      done = true;
      if (timer) clearTimeout(timer);
      if (Veld.waker === wake) Veld.waker = null;
      Veld.frameDue = -1;
      var start = performance.now();
      wakeUp();  // the module runs until its next wait
      Veld.costs.wakes += 1;
      Veld.costs.wakeMs += performance.now() - start;
    };
    Veld.waker = wake;
    if (atFrame && ms >= 0) {
      Veld.frameDue = performance.now() + ms;
      Veld.askFrame();
      Veld.watchFrames();
      return;
    }
    // Timers count whole milliseconds: rounding down would wake the module
    // just before its deadline, only to wait again. Below zero: no timer.
    if (ms >= 0) timer = setTimeout(wake, Math.ceil(ms));
  },

  FRAME_LATE_MS: 250,
  frameDue: -1,         // when the module's refresh is due, while it waits for one
  inFrame: false,       // the module runs within an animation frame
  frameWatch: 0,

  watchFrames: function() {
    if (Veld.frameWatch) return;
    Veld.frameWatch = setInterval(function() {
      if (Veld.frameDue < 0) {
        clearInterval(Veld.frameWatch);
        Veld.frameWatch = 0;
      } else if (performance.now() - Veld.frameDue > Veld.FRAME_LATE_MS) {
        Veld.wake();
      }
    }, Veld.FRAME_LATE_MS);
  },

  // Ends the module's wait once the event at hand is handled.
  wake: function() {
    var w = Veld.waker;
    if (!w) return;
    Veld.waker = null;
    Promise.resolve().then(w);
  },

  // --- The end (web_library.js) -------------------------------------------
  // The last screen stays on the canvas, with the programs' lines in the
  // game's own font; the same lines are the page's text for screen readers.
  finish: function(lines, fatal) {
    Veld.ended = true;
    Veld.letGoOfAll();
    Veld.stopAudio();
    var e = Veld.element('lines');
    e.textContent = lines;
    e.className = 'for-screen-readers ' + (fatal ? 'fatal' : 'farewell');
    Veld.say('sound', fatal ? 'The program stopped with an error.' : 'The program has ended.');
    Veld.say('end-note', fatal ? 'The program stopped with the error on the screen.' :
             'The program has ended. Play again to start from the title.');
    Veld.element('ended').hidden = false;
    Veld.element('reset').hidden = !fatal;
    Veld.element('overlay').classList.remove('shown');
    document.title = 'VELDRAKE (ended)';
  },

  frame: function(work, interval) {
    Veld.frames.push([work + Veld.drawMs, interval]);
    Veld.drawMs = 0;
    if (Veld.frames.length > 20000) Veld.frames.splice(0, 10000);
  },

  // Median and slowest frame (work and interval, ms) since the last call.
  frameStats: function() {
    var f = Veld.frames;
    Veld.frames = [];
    var pick = function(i) {
      var v = f.map(function(x) { return x[i]; }).sort(function(a, b) { return a - b; });
      return v.length ? { median: v[v.length >> 1], slowest: v[v.length - 1] } : null;
    };
    return { frames: f.length, work: pick(0), interval: pick(1) };
  },

  // The costs since the last call, each as times a second and milliseconds
  // of the main thread a second.
  costStats: function() {
    var c = Veld.costs;
    var now = performance.now();
    var seconds = c.since ? (now - c.since) / 1000 : 0;
    var rate = function(v) { return seconds > 0 ? v / seconds : 0; };
    var stats = { seconds: seconds, wakes: rate(c.wakes), wakeMs: rate(c.wakeMs), fills: rate(c.fills),
                  fillMs: rate(c.fillMs), draws: rate(c.draws), drawMs: rate(c.drawMs) };
    Veld.costs = { wakes: 0, wakeMs: 0, fills: 0, fillMs: 0, draws: 0, drawMs: 0, since: now };
    return stats;
  },

  // --- Start --------------------------------------------------------------
  // The language the player chose with the switch, kept in the browser's
  // storage; until he chooses, the browser's first language if the programs
  // speak it, else OTHER_LANGUAGE. The programs read it as VELD_LANG when the
  // module starts, so a change counts from the next load. make_site.py writes
  // in the programs' languages, [code, name in itself] each.
  LANGUAGES: '@LANGUAGES@',
  OTHER_LANGUAGE: '@OTHER_LANGUAGE@',
  LANG_KEY: 'veld-lang',
  language: function() {
    return Veld.chosenLanguage() || Veld.browserLanguage();
  },
  chosenLanguage: function() {
    try {
      var chosen = localStorage.getItem(Veld.LANG_KEY);
      return Veld.speaks(chosen) ? chosen : null;
    } catch (err) {
      return null;
    }
  },
  browserLanguage: function() {
    var first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    var code = first.split('-')[0].toLowerCase();
    return Veld.speaks(code) ? code : Veld.OTHER_LANGUAGE;
  },
  speaks: function(code) {
    return Veld.LANGUAGES.some(function(language) { return language[0] === code; });
  },
  setUpLanguage: function() {
    var select = Veld.element('lang');
    Veld.LANGUAGES.forEach(function(language) { select.add(new Option(language[1], language[0])); });
    select.value = Veld.language();
    select.addEventListener('change', function() {
      try { localStorage.setItem(Veld.LANG_KEY, select.value); } catch (err) {}
    });
  },

  start: function() {
    Veld.setUpLanguage();
    Veld.setUpCanvas();
    Veld.setUpTouch();
    Veld.setUpPads();
    var small = window.matchMedia && window.matchMedia('(max-width: 700px), (max-height: 500px)').matches;
    if (small) Veld.element('keys').open = false;
    document.addEventListener('keydown', Veld.keyDown);
    Veld.element('overlay').addEventListener('click', Veld.overlayClicked);
    Veld.canvas.addEventListener('mousedown', Veld.canvasPressed);
    document.addEventListener('visibilitychange', function() { if (document.hidden) Veld.goAway(); });
    window.addEventListener('blur', Veld.goAway);
    window.addEventListener('pagehide', Veld.goAway);
    var fullscreen = Veld.element('fullscreen');
    if (!document.fullscreenEnabled) fullscreen.hidden = true;
    fullscreen.addEventListener('click', Veld.toggleFullscreen);
    Veld.element('again').addEventListener('click', function() { location.reload(); });
    Veld.element('reset').addEventListener('click', function() { Veld.resetSettings(); });
    Veld.say('sound', 'Sound starts with your first key press or click.');
    Veld.layout();
    if (document.hidden) Veld.goAway();
    Veld.load();
  },

  // Once the page runs, the service worker keeps its files offline. The
  // module and the data go into its cache from this page's own load first,
  // so they are not fetched twice.
  keepOffline: function() {
    var parts = Veld.fetched;
    Veld.fetched = null;
    if (!('serviceWorker' in navigator) || !window.isSecureContext || !window.caches) return;
    var register = function() { return navigator.serviceWorker.register('veld-sw.js'); };
    caches.open('veldrake-' + Veld.VERSION).then(function(cache) {
      return Promise.all(Veld.LOADED.map(function(name, i) {
        return cache.match(name).then(function(kept) {
          if (kept || !parts) return null;
          var headers = { 'Content-Type': Veld.LOADED_TYPES[i] };
          return cache.put(name, new Response(parts[i], { headers: headers }));
        });
      }));
    }).then(register, register).catch(function() {});
  },
};

Veld.start();
