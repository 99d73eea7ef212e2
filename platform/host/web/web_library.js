// The module's calls into the page (see web_page.h); the page's side is the
// Veld object of veld-page.js and web_page.js.
mergeInto(LibraryManager.library, {
  veld_web_present: function(pixels, x, y, w, h) { Veld.present(pixels, x, y, w, h); },
  veld_web_present_indices: function(indices, colours, y, h) { Veld.presentIndices(indices, colours, y, h); },
  veld_web_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { Veld.sleep(ms, wakeUp, false); });
  },
  veld_web_wait_frame: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { Veld.sleep(ms, wakeUp, true); });
  },
  veld_web_wake: function() { Veld.wake(); },
  veld_web_persist: function() { Veld.persist(); },
  veld_web_finish: function(lines, fatal) { Veld.finish(UTF8ToString(lines), fatal != 0); },
  veld_web_demo_done: function(message, outcome) { VeldDemo.done(UTF8ToString(message), outcome); },
  veld_web_frame: function(work, interval) { Veld.frame(work, interval); },
  veld_web_sound_wanted: function() { Veld.soundWanted(); },
  veld_web_storage_ok: function() { return Veld.storageOk ? 1 : 0; },
});
