// The page's side of the browser host, part of the module's script: the
// canvas with its scaling, 4:3 picture and full screen; the keyboard; Web
// Audio; the wait that returns to the browser; the saved folder in the
// browser's storage; the frame timing the tests read.
var Veld = {
  width: 640,
  height: 400,
  aspect43: false,
  ready: false,
  ended: false,
  storageOk: false,
  waker: null,
  syncing: false,
  syncAgain: false,
  frames: [],
  audio: null,
  processor: null,
  audioHeard: false,
  loudest: 0,  // the largest sample sounded (for tests)

  element: function(id) { return document.getElementById(id); },

  say: function(id, text) {
    var e = Veld.element(id);
    if (e) e.textContent = text;
  },

  // --- Picture ------------------------------------------------------------
  setUpCanvas: function() {
    Veld.canvas = Veld.element('screen');
    Veld.source = document.createElement('canvas');
    Veld.source.width = Veld.width;
    Veld.source.height = Veld.height;
    Veld.sourceContext = Veld.source.getContext('2d');
    Veld.image = Veld.sourceContext.createImageData(Veld.width, Veld.height);
    Veld.middle = document.createElement('canvas');
    window.addEventListener('resize', Veld.layout);
    document.addEventListener('fullscreenchange', Veld.layout);
    Veld.layout();
  },

  // The largest whole multiple of the picture that fits, in device pixels;
  // the 4:3 picture is drawn from a whole multiple and smoothed to its size.
  layout: function() {
    var ratio = window.devicePixelRatio || 1;
    var frame = Veld.element('frame');
    var full = document.fullscreenElement === frame;
    var availW = (full ? window.innerWidth : Math.min(window.innerWidth, document.documentElement.clientWidth) - 16) * ratio;
    var availH = (full ? window.innerHeight : window.innerHeight - Veld.element('below').offsetHeight - 24) * ratio;
    var shapeH = Veld.aspect43 ? Veld.width * 3 / 4 : Veld.height;
    var scale = Math.min(availW / Veld.width, availH / shapeH);
    if (scale >= 1) scale = Math.floor(scale);
    var w = Math.max(1, Math.round(Veld.width * scale));
    var h = Math.max(1, Math.round(shapeH * scale));
    var c = Veld.canvas;
    if (Veld.aspect43) {
      c.width = w;
      c.height = h;
      c.style.imageRendering = 'auto';
    } else {
      // Below the picture's own size there are no whole multiples: smooth.
      c.width = Veld.width;
      c.height = Veld.height;
      c.style.imageRendering = scale >= 1 ? 'pixelated' : 'auto';
    }
    c.style.width = (w / ratio) + 'px';
    c.style.height = (h / ratio) + 'px';
    Veld.draw();
  },

  present: function(rgba) {
    Veld.image.data.set(rgba);
    Veld.sourceContext.putImageData(Veld.image, 0, 0);
    Veld.draw();
  },

  draw: function() {
    var c = Veld.canvas;
    if (!c) return;
    var ctx = c.getContext('2d');
    if (!Veld.aspect43) {
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(Veld.source, 0, 0);
      return;
    }
    // Nearest pixels up to a whole multiple, then smoothed down: sharp at
    // any size without uneven rows.
    var factor = Math.max(1, Math.ceil(c.height / Veld.height));
    var m = Veld.middle;
    if (m.width !== Veld.width * factor) {
      m.width = Veld.width * factor;
      m.height = Veld.height * factor;
    }
    var mctx = m.getContext('2d');
    mctx.imageSmoothingEnabled = false;
    mctx.drawImage(Veld.source, 0, 0, m.width, m.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(m, 0, 0, c.width, c.height);
  },

  toggleAspect: function() {
    Veld.aspect43 = !Veld.aspect43;
    Veld.layout();
  },

  toggleFullscreen: function() {
    var frame = Veld.element('frame');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (frame.requestFullscreen) frame.requestFullscreen().catch(function() {});
  },

  // --- Keys ---------------------------------------------------------------
  // F10: 4:3 picture; F11 or Alt+Enter: full screen. Keys with Ctrl, Alt or
  // the system key stay the browser's (reload, copy, ...), except AltGr's
  // characters, which some keyboards report as Ctrl+Alt.
  keyDown: function(e) {
    Veld.startAudio();
    if (e.isComposing || e.key === 'Process') return;
    var altEnter = e.altKey && e.key === 'Enter';
    if (e.key === 'F10' || e.key === 'F11' || altEnter) {
      e.preventDefault();
      if (e.repeat) return;
      if (e.key === 'F10') Veld.toggleAspect();
      else Veld.toggleFullscreen();
      return;
    }
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    if ((!altGraph && (e.ctrlKey || e.metaKey || e.altKey)) || !Veld.ready) return;
    if (Module.ccall('veld_web_key_down', 'number', ['string', 'string', 'number'],
                     [e.key, e.code, e.repeat ? 1 : 0])) {
      e.preventDefault();
      Veld.wake();
    }
  },

  // --- Sound --------------------------------------------------------------
  // Browsers let a page sound only after a key or a click; until then the
  // module's timer keeps the play tick.
  startAudio: function() {
    if (Veld.soundFailed) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Veld.audio) {
      try {
        Veld.audio = new Context({ sampleRate: 48000, latencyHint: 'interactive' });
      } catch (err) {
        return Veld.noSound('Sound: this browser gives the page no Web Audio; the game runs without sound.');
      }
      // The voice is made at 48 kHz; at another rate the tick would be wrong.
      if (Veld.audio.sampleRate !== 48000)
        return Veld.noSound('Sound: not available at this audio rate (' + Veld.audio.sampleRate + ' Hz).');
      Veld.processor = Veld.audio.createScriptProcessor(512, 0, 1);
      Veld.processor.onaudioprocess = Veld.fill;
      Veld.processor.connect(Veld.audio.destination);
      Veld.audio.onstatechange = Veld.showSound;
    }
    if (Veld.audio.state === 'suspended') Veld.audio.resume().catch(function() {});
    Veld.showSound();
  },

  // Without sound the module's timer keeps the play tick for good.
  noSound: function(why) {
    Veld.soundFailed = true;
    Veld.say('sound', why);
  },

  showSound: function() {
    if (Veld.ended || Veld.soundFailed) return;
    var on = Veld.audio && Veld.audio.state === 'running';
    Veld.say('sound', on ? 'Sound: on.' : 'Sound starts with your first key press or click.');
  },

  fill: function(e) {
    var out = e.outputBuffer.getChannelData(0);
    if (!Veld.ready) {
      out.fill(0);
      return;
    }
    var ptr = Module._veld_web_fill(out.length);
    out.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + out.length));
    for (var i = 0; i < out.length; ++i) Veld.loudest = Math.max(Veld.loudest, Math.abs(out[i]));
    if (!Veld.audioHeard) {
      Veld.audioHeard = true;
      Veld.showSound();
    }
    Veld.wake();
  },

  // --- Waiting ------------------------------------------------------------
  sleep: function(ms, wakeUp) {
    var done = false;
    var timer = 0;
    var wake = function() {
      if (done) return;
      done = true;
      clearTimeout(timer);
      if (Veld.waker === wake) Veld.waker = null;
      wakeUp();
    };
    // Timers count whole milliseconds: rounding down would wake the module
    // just before its deadline, only to wait again.
    timer = setTimeout(wake, Math.ceil(ms));
    Veld.waker = wake;
  },

  // Ends the module's wait once the event at hand is handled.
  wake: function() {
    var w = Veld.waker;
    if (!w) return;
    Veld.waker = null;
    Promise.resolve().then(w);
  },

  // --- Storage ------------------------------------------------------------
  mountSaved: function() {
    FS.mkdir('/saved');
    try {
      FS.mount(IDBFS, {}, '/saved');
    } catch (err) {
      return;
    }
    addRunDependency('veld-saved');
    FS.syncfs(true, function(err) {
      Veld.storageOk = !err;
      if (err) Veld.say('storage', 'Settings are not kept: this browser gives the page no storage.');
      removeRunDependency('veld-saved');
    });
  },

  // One write-through at a time; a change made meanwhile follows it.
  persist: function() {
    if (Veld.syncing) {
      Veld.syncAgain = true;
      return;
    }
    Veld.syncing = true;
    FS.syncfs(false, function(err) {
      Veld.syncing = false;
      if (err) Veld.say('storage', 'Settings could not be saved in this browser.');
      if (Veld.syncAgain) {
        Veld.syncAgain = false;
        Veld.persist();
      }
    });
  },

  // --- The end and the timing ---------------------------------------------
  finish: function(lines, fatal) {
    Veld.ended = true;
    if (Veld.processor) Veld.processor.disconnect();
    var e = Veld.element('lines');
    e.textContent = lines;
    e.className = fatal ? 'fatal' : 'farewell';
    Veld.say('sound', fatal ? 'The program stopped with an error.' : 'The program has ended. Reload the page to play again.');
    document.title = 'VELDRAKE (ended)';
  },

  frame: function(work, interval) {
    Veld.frames.push([work, interval]);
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

  // What the text layer shows now, one line a row (for tests).
  text: function() { return Veld.ready ? UTF8ToString(Module._veld_web_text()) : ''; },
  // The digest of this build's sine and cosine tables (for tests: every
  // build must hold the same bits).
  trigDigest: function() { return UTF8ToString(Module._veld_web_trig_digest()); },

  start: function() {
    Veld.setUpCanvas();
    document.addEventListener('keydown', Veld.keyDown);
    ['mousedown', 'touchstart'].forEach(function(type) {
      document.addEventListener(type, Veld.startAudio);
    });
    Veld.showSound();
  },
};

Module['preRun'] = (Module['preRun'] || []).concat([Veld.mountSaved]);
Module['onRuntimeInitialized'] = function() { Veld.ready = true; };
Veld.start();
