// The module's side of the page, part of veld.js (--pre-js): the language
// the programs read, the saved folder in the browser's storage, and the
// calls into the module that need its own functions and memory. The page
// (veld-page.js) sets Module.page, the calls the module makes into it,
// before veld.js runs, and is handed these calls once the runtime is up.
(function() {
  var WIDTH = 640;
  var HEIGHT = 400;
  var COLOURS = 24;
  // Views of the module's memory, made anew only when the memory has grown
  // or what they view has moved.
  /** @template T @typedef {{buffer: ArrayBufferLike, at: number, view: T}} Kept */
  /** @type {{indices: Kept<Uint8Array>, colours: Kept<Uint8Array>, image: Kept<ImageData>}} */
  var views = { indices: null, colours: null, image: null };
  /** @param {Kept<unknown>} v @param {number} at */
  function current(v, at) { return v && v.buffer === HEAPU8.buffer && v.at === at; }
  /** @template T @param {T} view @param {number} at @returns {Kept<T>} */
  function kept(view, at) { return { buffer: HEAPU8.buffer, at: at, view: view }; }

  /** @type {import('./veld-module.js').VeldCalls} */
  var calls = {
    // A keydown into the module: the key and code go to its key buffer, so
    // the call is a plain one that a sleeping module can take.
    key: function(key, code, repeat) {
      var buffer = Module._veld_web_key_buffer();
      stringToUTF8(key, buffer, 64);
      stringToUTF8(code, buffer + 64, 64);
      return Module._veld_web_key_down(repeat ? 1 : 0) !== 0;
    },
    // The held inputs, which the module repeats: a touch button's key by
    // the button's id (through the key buffer too), a controller's button
    // and stick; and letting go of them all.
    heldKey: function(id, key, down) {
      stringToUTF8(key, Module._veld_web_key_buffer(), 64);
      return Module._veld_web_held_key(id, down ? 1 : 0) !== 0;
    },
    padButton: function(button, down) { return Module._veld_web_pad_button(button, down ? 1 : 0) !== 0; },
    padAxis: function(axis, value) { return Module._veld_web_pad_axis(axis, value) !== 0; },
    letGo: function() { Module._veld_web_let_go(); },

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

    // The indices (all 640 x 400 bytes) and their colours' bytes.
    indices: function(at) {
      if (!current(views.indices, at)) views.indices = kept(new Uint8Array(HEAPU8.buffer, at, WIDTH * HEIGHT), at);
      return views.indices.view;
    },
    colours: function(at) {
      if (!current(views.colours, at)) views.colours = kept(new Uint8Array(HEAPU8.buffer, at, COLOURS * 4), at);
      return views.colours.view;
    },

    // The picture's words as image data, over the module's memory itself.
    image: function(pixels) {
      if (!current(views.image, pixels)) {
        var words = new Uint8ClampedArray(HEAPU8.buffer, pixels, WIDTH * HEIGHT * 4);
        views.image = kept(new ImageData(words, WIDTH, HEIGHT), pixels);
      }
      return views.image.view;
    },

    // The saved folder written through to the browser's storage.
    syncSaved: function(done) { FS.syncfs(false, done); },

    // The saved settings go (nothing saved: the shipped file is used
    // anyway), then the write-through.
    forgetSettings: function(done) {
      try {
        FS.unlink('/saved/VELDRAKE.CFG');
      } catch (err) {
        // nothing saved
      }
      FS.syncfs(false, function() { done(); });
    },

    // What the text layer shows now, one line a row (for tests).
    text: function() { return UTF8ToString(Module._veld_web_text()); },
    // The digest of this build's sine and cosine tables (for tests: every
    // build must hold the same bits).
    trigDigest: function() { return UTF8ToString(Module._veld_web_trig_digest()); },
  };

  function setLanguage() { ENV['VELD_LANG'] = Module['page'].language(); }

  function mountSaved() {
    FS.mkdir('/saved');
    try {
      FS.mount(IDBFS, {}, '/saved');
    } catch (err) {
      return;
    }
    addRunDependency('veld-saved');
    FS.syncfs(true, function(err) {
      Module['page'].savedRead(!err);
      removeRunDependency('veld-saved');
    });
  }

  Module['preRun'] = (Module['preRun'] || []).concat([setLanguage, mountSaved]);
  Module['onRuntimeInitialized'] = function() { Module['page'].runtimeReady(calls); };
})();
