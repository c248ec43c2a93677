/*
 * Keeps the window's metrics and the screen saver setting; both a new size and a new dpi rebuild
 * the metrics through MetricsFor, so orientation and safe area always agree with the size.
 */
#include "backends/sdl/sdl_display.h"

#include <cmath>

namespace backends::sdl {

platform::ScreenMetrics SdlDisplay::MetricsFor(int w, int h, float dpi) {
    platform::ScreenMetrics m;
    m.width = w;
    m.height = h;
    m.dpi = dpi > 0 && std::isfinite(dpi) ? dpi : 0;
    // A square counts as landscape.
    m.orientation = h > w ? platform::DeviceOrientation::Portrait : platform::DeviceOrientation::LandscapeLeft;
    m.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    return m;
}

void SdlDisplay::SetKeepAwake(bool on) {
    mKeepAwake = on;
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void SdlDisplay::RefreshDpi(SDL_Window* window) {
    float ddpi = 0;
    const int index = window ? SDL_GetWindowDisplayIndex(window) : -1;
    // The dpi falls back to 0, unknown, without a window, a display index or an answer from SDL.
    if (index < 0 || SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
    mDpi = ddpi > 0 && std::isfinite(ddpi) ? ddpi : 0;
    mMetrics = MetricsFor(mMetrics.width, mMetrics.height, mDpi);
}

}  // namespace backends::sdl
