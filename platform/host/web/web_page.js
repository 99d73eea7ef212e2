// The module's side of the page, part of veld.js: the saved folder in the
// browser's storage, and the calls into the module that need its own
// functions and memory. The page itself is veld-page.js, which defines Veld
// before this runs.
Veld.module = {
  // A keydown into the module: the key and code go to its key buffer, so
  // the call is a plain one that a sleeping module can take.
  key: function(key, code, repeat) {
    var buffer = Module._veld_web_key_buffer();
    stringToUTF8(key, buffer, 64);
    stringToUTF8(code, buffer + 64, 64);
    return Module._veld_web_key_down(repeat ? 1 : 0) !== 0;
  },

  fill: function(slice) {
    var at = Module._veld_web_fill(slice.length) >> 2;
    slice.set(HEAPF32.subarray(at, at + slice.length));
  },

  playing: function() { return Module._veld_web_playing() !== 0; },

  suspend: function(on) { Module._veld_web_suspend(on ? 1 : 0); },

  // Demos (veld-demo.js): the page's run so far as a demo file's text, a
  // demo to play (its bytes, under the file's name), the playback's stop.
  demoText: function() { return UTF8ToString(Module._veld_web_demo()); },
  playDemo: function(name, bytes) {
    var nameBytes = name.length * 3 + 1;  // UTF-8 of any UTF-16 text, and its end
    var at = Module._malloc(nameBytes + bytes.length);
    stringToUTF8(name, at, nameBytes);
    HEAPU8.set(bytes, at + nameBytes);
    Module._veld_web_play_demo(at, at + nameBytes, bytes.length);
    Module._free(at);
  },
  stopDemo: function() { Module._veld_web_stop_demo(); },

  // The page draws colour indices on the graphics card, or canvas words.
  indexed: function(on) { Module._veld_web_indexed(on ? 1 : 0); },

  // The indices (all 640 x 400 bytes) and their colours' bytes, as views of
  // the module's memory, made anew only when the memory has grown.
  indices: function(at) {
    var m = Veld.module;
    if (m.indexBuffer !== HEAPU8.buffer || m.indexAt !== at) {
      m.indexView = new Uint8Array(HEAPU8.buffer, at, Veld.WIDTH * Veld.HEIGHT);
      m.indexBuffer = HEAPU8.buffer;
      m.indexAt = at;
    }
    return m.indexView;
  },

  colours: function(at) {
    var m = Veld.module;
    if (m.colourBuffer !== HEAPU8.buffer || m.colourAt !== at) {
      m.colourView = new Uint8Array(HEAPU8.buffer, at, VeldGL.COLOURS * 4);
      m.colourBuffer = HEAPU8.buffer;
      m.colourAt = at;
    }
    return m.colourView;
  },

  // The picture's words as image data, over the module's memory itself (made
  // anew only when the memory has grown or the picture moved).
  image: function(pixels) {
    var m = Veld.module;
    if (!m.imageData || m.imageBuffer !== HEAPU8.buffer || m.imageAt !== pixels) {
      m.imageData = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, Veld.WIDTH * Veld.HEIGHT * 4),
                                  Veld.WIDTH, Veld.HEIGHT);
      m.imageBuffer = HEAPU8.buffer;
      m.imageAt = pixels;
    }
    return m.imageData;
  },
};

// What the text layer shows now, one line a row (for tests).
Veld.text = function() { return Veld.running ? UTF8ToString(Module._veld_web_text()) : ''; };
// The digest of this build's sine and cosine tables (for tests: every build
// must hold the same bits).
Veld.trigDigest = function() { return UTF8ToString(Module._veld_web_trig_digest()); };

Veld.mountSaved = function() {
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
};

// One write-through at a time; a change made meanwhile follows it.
Veld.persist = function() {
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
};

// The saved settings go; the next start takes the shipped file again.
// Whatever else the storage holds stays.
Veld.resetSettings = function() {
  try {
    FS.unlink('/saved/VELDRAKE.CFG');
  } catch (err) {
    // nothing saved: the shipped file is used anyway
  }
  FS.syncfs(false, function() { location.reload(); });
};

Module['preRun'] = (Module['preRun'] || []).concat([Veld.mountSaved]);
Module['onRuntimeInitialized'] = Veld.runtimeReady;
