#pragma once
// SDL's events as the engine's input events: keys, the mouse as touch 0 (and as a pointer for
// hover), fingers, wheel, focus.
#include <SDL.h>

#include <vector>

#include "platform/display.h"

namespace backends::sdl {

// The mouse reports window coordinates; the game works in drawable pixels.
struct WindowScale {
    int windowW = 0, windowH = 0;  // SDL_GetWindowSize
    int pixelW = 0, pixelH = 0;    // the drawable, what the game sees as the screen
};

// Touch ids of fingers start here, so no finger is mistaken for the mouse (id 0).
inline constexpr int kFirstFingerId = 1;

// Appends what one SDL event means to the game (often nothing). Positions are in pixels
// with the origin at the bottom left, at the centre of the pixel under the pointer.
void TranslateEvent(const SDL_Event& e, const WindowScale& scale, std::vector<platform::InputEvent>& out);

// F11 or Alt+Enter, first press only: the window switches fullscreen and the game never sees it.
bool IsFullscreenToggle(const SDL_Event& e);

}  // namespace backends::sdl
