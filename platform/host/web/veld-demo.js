// Demos on the page: the module records the run from the page's load, and
// "Save demo" downloads the demo of it so far (veld-YYYYMMDD-HHMM.dem),
// which the native programs play back exactly; a demo file chosen with
// "Play demo…" or dropped on the page stops the game and plays in the
// module at the demo's own pace, in a scratch copy of the settings, with
// the player's keys ignored; Esc or "Stop demo" ends it. The page then
// says how it went: played to its end with the checksums it found equal,
// or the line where it diverged (FILE:LINE: ...); "Back to the game"
// reloads the page.
'use strict';

var VeldDemo = {
  MAX_BYTES: 256 * 1024 * 1024,  // as natively: a larger file is not a demo
  playing: false,
  saved: null,   // the name and text of the last demo saved (for tests)
  result: null,  // how the last playback went: { message, outcome }

  note: function(text, failed) {
    var e = Veld.element('demo-note');
    e.textContent = text;
    e.classList.toggle('failed', !!failed);
  },

  // --- Saving ---------------------------------------------------------------
  two: function(n) { return (n < 10 ? '0' : '') + n; },

  fileName: function(when) {
    var t = VeldDemo.two;
    return 'veld-' + when.getFullYear() + t(when.getMonth() + 1) + t(when.getDate()) + '-' +
           t(when.getHours()) + t(when.getMinutes()) + '.dem';
  },

  save: function() {
    if (!Veld.running) {
      VeldDemo.note('The demo starts with the game: nothing to save yet.', true);
      return;
    }
    var text = Veld.module.demoText();
    if (!text) {
      VeldDemo.note('No demo: the settings could not be read when the game started.', true);
      return;
    }
    var name = VeldDemo.fileName(new Date());
    var url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    VeldDemo.saved = { name: name, text: text };
    VeldDemo.note('Saved ' + name + (VeldDemo.playing ? '.' : ': the game since the page was loaded.'));
  },

  // --- Playing --------------------------------------------------------------
  playFile: function(file) {
    if (!file) return;
    if (!Veld.running) {
      VeldDemo.note('A demo plays once the page has loaded.', true);
      return;
    }
    if (file.size > VeldDemo.MAX_BYTES) {
      VeldDemo.note(file.name + ': too large to be a demo', true);
      return;
    }
    file.arrayBuffer().then(function(bytes) {
      VeldDemo.play(file.name, new Uint8Array(bytes));
    }, function() {
      VeldDemo.note(file.name + ': cannot be read', true);
    });
  },

  play: function(name, bytes) {
    Veld.firstInput();
    Veld.letGoOfAll();
    VeldDemo.playing = true;
    VeldDemo.result = null;
    Veld.element('demo-stop').hidden = false;
    VeldDemo.note('Playing ' + name + '… (Esc stops it)');
    Veld.say('sound', 'Sound: off while a demo plays.');
    Veld.module.playDemo(name, bytes);
    Veld.wake();
  },

  stop: function() {
    if (!VeldDemo.playing) return;
    Veld.module.stopDemo();
    Veld.wake();
  },

  // The module's word at the end of a playback (web_library.js): outcome
  // 1 played to its end, 0 diverged or unplayable, 2 stopped.
  done: function(message, outcome) {
    VeldDemo.playing = false;
    VeldDemo.result = { message: message, outcome: outcome };
    Veld.element('demo-stop').hidden = true;
    VeldDemo.note(message, outcome === 0);
    Veld.element('demo-back').hidden = false;
  },

  // --- Start ----------------------------------------------------------------
  hasFiles: function(e) {
    return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0;
  },

  start: function() {
    Veld.element('demo-save').addEventListener('click', VeldDemo.save);
    var input = Veld.element('demo-file');
    input.addEventListener('change', function() {
      var file = input.files[0];
      input.value = '';
      VeldDemo.playFile(file);
    });
    Veld.element('demo-stop').addEventListener('click', VeldDemo.stop);
    Veld.element('demo-back').addEventListener('click', function() { location.reload(); });
    document.addEventListener('dragover', function(e) {
      if (!VeldDemo.hasFiles(e)) return;
      e.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', function() { document.body.classList.remove('dropping'); });
    document.addEventListener('drop', function(e) {
      document.body.classList.remove('dropping');
      if (!VeldDemo.hasFiles(e)) return;
      e.preventDefault();
      VeldDemo.playFile(e.dataTransfer.files[0]);
    });
    // Esc is the browser's key, but not while a demo plays.
    document.addEventListener('keydown', function(e) {
      if (!VeldDemo.playing || e.key !== 'Escape') return;
      e.preventDefault();
      VeldDemo.stop();
    }, true);
  },
};

VeldDemo.start();
