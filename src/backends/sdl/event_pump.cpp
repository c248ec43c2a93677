#include "backends/sdl/event_pump.h"

#if defined(__linux__) && __has_include(<X11/Xlib.h>) && __has_include(<poll.h>)
#include <poll.h>
#include <X11/Xlib.h>
#define SDL_VIDEO_DRIVER_X11 1  // for the X11 part of SDL_SysWMinfo
#include <SDL_syswm.h>
#define BLOCKFALL_PEEK_X11 1
#endif

namespace backends::sdl {

void EventPump::Attach(SDL_Window* window) {
    mDisplay = nullptr;
    mFd = -1;
#ifdef BLOCKFALL_PEEK_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return;
    mDisplay = info.info.x11.display;
    mFd = ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
}

bool EventPump::Waiting() const {
#ifdef BLOCKFALL_PEEK_X11
    auto* display = static_cast<Display*>(mDisplay);
    // Xlib's own queue: events read along with the reply the last present waited for.
    if (QLength(display) > 0) return true;
    pollfd p{mFd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;  // data, a hang-up or an error: SDL is to see it
#else
    return true;
#endif
}

bool EventPump::Pump(std::uint64_t nowMs, bool always) {
    if (!always && mDisplay && !Due(false, nowMs, mPumpedMs, mHeardMs) && !Waiting()) return false;
    SDL_PumpEvents();
    mPumpedMs = nowMs;
    return true;
}

}  // namespace backends::sdl
