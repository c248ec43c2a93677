#pragma once
// The page's side of the browser back end (blockfall_web.js). Coordinates are canvas pixels
// with the origin at the top left; the C++ side flips the engine's bottom-left origin.
#include <cstdint>

extern "C" {
// The canvas's size in CSS pixels, the device pixel ratio and the safe area's insets (CSS
// pixels), as the window has them now.
void bf_screen(double* out /* cssW, cssH, dpr, top, right, bottom, left */);
// Sets the canvas's backing store to this many pixels (and the CSS size to the window).
void bf_canvas_resize(int pixelW, int pixelH);
// A number for a picture path or a text, the same for the same string during a run.
int bf_register_string(const char* text);
// Draws a frame in `boxCount` boxes (x0, y0, x1, y1 each): in each the clear colour, then
// those of the `count` commands (kFloatsPerCommand floats each) whose bounds reach into it.
void bf_draw(const float* commands, int count, float clearR, float clearG, float clearB, const int* boxes, int boxCount);
// Width, height and line skip of `text` at `px` pixels in the game's font.
void bf_measure_text(const char* text, int px, float* out);
void bf_play_sound(const char* path, float volume);
// Local storage: a malloc'ed copy of the value, or null; set returns 0 when it was refused.
char* bf_storage_get(const char* key);
int bf_storage_set(const char* key, const char* value);
// Starts a GET; the answer comes to bf_fetch_done(id, status, networkError).
void bf_fetch(int id, const char* url);
void bf_open_tab(const char* url);
// 32 random bits from the browser's crypto source.
std::uint32_t bf_random_seed();
// Holds (1) or lets go (0) the screen wake lock; the page takes it again when it is shown.
void bf_wake_lock(int on);
// 1 when the page runs as an installed app (display-mode standalone or fullscreen).
int bf_standalone();
// Tells the page the run is over (the game quit), with a line for the player.
void bf_ended(const char* message);
}
