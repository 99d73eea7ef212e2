// What the host asks of the page's script (web_library.js): the canvas, the
// wait that hands control back to the browser, the storage and the lines
// the programs left at the end.
#pragma once

#include <cstdint>

extern "C" {
// Hands over the composed picture: 640 x 400 words whose bytes are R, G, B,
// A, of which the rectangle at x, y (width x height) changed since the last
// call; the page draws it at its next animation frame. The words stay where
// they are, and only changed rectangles that are handed over change.
void veld_web_present(const uint32_t* pixels, int x, int y, int width, int height);
// The same picture as 640 x 400 colour indices (bytes) and the 24 colours
// they show (words whose bytes are R, G, B, A), of which the rows y to
// y + height changed (none when only the colours did).
void veld_web_present_indices(const uint8_t* indices, const uint32_t* colours, int y, int height);
// Returns to the browser for up to ms milliseconds, or with ms < 0 until the
// page has something for the module; a key, a change of the page's
// visibility or veld_web_wake ends the wait sooner.
void veld_web_wait(double ms);
// The same for a wait that ends at a refresh, ms from now: the page's first
// animation frame from then on ends it, and draws what the module presented.
void veld_web_wait_frame(double ms);
// Ends the module's wait once the page's event at hand is handled (from a
// call into the sleeping module).
void veld_web_wake();
// Writes the saved folder through to the browser's persistent storage.
void veld_web_persist();
// The text lines (UTF-8, one per line) the programs left, after the end.
void veld_web_finish(const char* lines, int fatal);
// One shown frame: the time spent on it and the time since the last one.
void veld_web_frame(double work_ms, double interval_ms);
// Music is to play while the tick runs on the timer: the page starts the
// audio again if it rested it during a silence.
void veld_web_sound_wanted();
// A demo's playback is over: `outcome` 1 when it played to its end with
// every checksum equal, 0 when it diverged or could not be played (the
// message says where, FILE:LINE: ...), 2 when the page stopped it.
void veld_web_demo_done(const char* message, int outcome);
// Whether the persistent storage could be read at start.
int veld_web_storage_ok();
}
