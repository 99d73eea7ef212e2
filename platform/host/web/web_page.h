// What the host asks of the page's script (web_library.js): the canvas, the
// wait that hands control back to the browser, the storage and the lines
// shown below the picture.
#pragma once

#include <cstdint>

extern "C" {
// Draws 640 x 400 RGBA bytes on the canvas.
void veld_web_present(const uint8_t* rgba);
// Returns to the browser for up to ms milliseconds; a key or an audio
// request ends the wait sooner.
void veld_web_wait(double ms);
// Writes the saved folder through to the browser's persistent storage.
void veld_web_persist();
// The text lines (UTF-8, one per line) the programs left, after the end.
void veld_web_finish(const char* lines, int fatal);
// One shown frame: the time spent on it and the time since the last one.
void veld_web_frame(double work_ms, double interval_ms);
// Whether the persistent storage could be read at start.
int veld_web_storage_ok();
}
