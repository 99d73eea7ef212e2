// The page's module: all three programs on one platform, starting with the
// title; the page calls in with keys and audio requests between waits.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "apps/programs.h"
#include "data/config.h"
#include "data/trig_tables.h"
#include "platform/host/web/web_host.h"
#include "platform/platform.h"
#include "platform/shell.h"

extern "C" {

// Where the page writes a keydown's `key` and `code` values (UTF-8, at
// most 63 bytes each, the code 64 bytes after the key) before it calls
// veld_web_key_down: a plain call, which a sleeping module can take.
EMSCRIPTEN_KEEPALIVE char* veld_web_key_buffer() {
  static char buffer[128];
  return buffer;
}

// A keydown on the page, from the key buffer: true when the programs take
// it. `repeat` is non-zero for a repeat of a held key (the browser's, a
// held touch button's or a controller's).
EMSCRIPTEN_KEEPALIVE int veld_web_key_down(int repeat) {
  veld::WebHost* host = veld::WebHost::Current();
  const char* buffer = veld_web_key_buffer();
  return host && host->KeyDown(buffer, buffer + 64, repeat != 0) ? 1 : 0;
}

// The page is hidden or has lost the focus (non-zero), or is back (zero).
EMSCRIPTEN_KEEPALIVE void veld_web_suspend(int suspended) {
  if (veld::WebHost* host = veld::WebHost::Current()) host->SetSuspended(suspended != 0);
}

// Web Audio asks for samples: the play ticks they hold are counted as they
// are rendered.
EMSCRIPTEN_KEEPALIVE float* veld_web_fill(int samples) {
  veld::WebHost* host = veld::WebHost::Current();
  return host ? host->Fill(samples) : nullptr;
}

// Whether anything plays (the page rests the audio through silences).
EMSCRIPTEN_KEEPALIVE int veld_web_playing() {
  veld::WebHost* host = veld::WebHost::Current();
  return host && host->Playing() ? 1 : 0;
}

// The rows of the text layer that show something, UTF-8 (for the page's
// tests: what the screen says, not how it looks).
EMSCRIPTEN_KEEPALIVE const char* veld_web_text() {
  veld::WebHost* host = veld::WebHost::Current();
  return host ? host->TextLines().c_str() : "";
}

// The sine and cosine tables' digest in hexadecimal (for the page's tests:
// the browser build must hold the same bits as the native one).
EMSCRIPTEN_KEEPALIVE const char* veld_web_trig_digest() {
  static char hex[17];
  veld::TrigTables tables;
  veld::BuildTrigTables(tables);
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(veld::TrigTablesDigest(tables)));
  return hex;
}

}  // extern "C"

int main() {
  try {
    static veld::WebHost host;  // the page's calls may come after main returns
    static veld::Platform platform(host);
    // The page's language switch sets VELD_LANG before the module starts.
    platform.language =
        veld::ChooseLanguage(nullptr, std::getenv("VELD_LANG")).value_or(veld::Language::Japanese);
    platform.system.SetDirectory(veld::WebHost::kGameDir);
    veld::ShellResult result = veld::RunShell(platform, veld::AllPrograms(), veld::kTitleProgram);
    host.Finish(result);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "VELDRAKE: %s\n", e.what());
    return 1;
  }
  return 0;
}
