/*
 * Shows an error box through SDL after checking the environment, so that a run without a desktop
 * is refused before SDL is asked.
 */
#include "backends/sdl/message_box.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace backends::sdl {

bool CanShowMessageBox() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

bool ShowErrorBox(const std::string& title, const std::string& text) {
    if (!CanShowMessageBox()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace backends::sdl
