// The module's calls into the page (see web_page.h): Module.page, which the
// page (veld-page.js) sets before veld.js runs.
mergeInto(LibraryManager.library, {
  veld_web_present: function(pixels, x, y, w, h) { Module['page'].present(pixels, x, y, w, h); },
  veld_web_present_indices: function(indices, colours, y, h) {
    Module['page'].presentIndices(indices, colours, y, h);
  },
  veld_web_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { Module['page'].sleep(ms, wakeUp, false); });
  },
  veld_web_wait_frame: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) { Module['page'].sleep(ms, wakeUp, true); });
  },
  veld_web_wake: function() { Module['page'].wake(); },
  veld_web_persist: function() { Module['page'].persist(); },
  veld_web_finish: function(lines, fatal) { Module['page'].finish(UTF8ToString(lines), fatal != 0); },
  veld_web_demo_done: function(message, outcome) { Module['page'].demoDone(UTF8ToString(message), outcome); },
  veld_web_frame: function(work, interval) { Module['page'].frame(work, interval); },
  veld_web_sound_wanted: function() { Module['page'].soundWanted(); },
  veld_web_storage_ok: function() { return Module['page'].storageOk() ? 1 : 0; },
});
