#pragma once
// SDL's event pump, skipped in frames where it has nothing to do. On X11 a pump reads the
// socket four times and takes SDL's locks even when nothing came: at 60 frames a second a good
// part of a frame's cost, while a look at the socket and at Xlib's queue is one poll. SDL also
// does timed work in the pump (a focus change it holds back a moment, the screen saver kept off,
// a signal turned into a quit), so after anything comes it pumps every frame for a while, and
// at rest at least a few times a second.
#include <SDL.h>

#include <cstdint>

namespace backends::sdl {

class EventPump {
public:
    static constexpr std::uint64_t kBusyMs = 500;        // every frame for this long after an event
    static constexpr std::uint64_t kLongestGapMs = 100;  // and never longer than this without

    // Looks for the X11 connection behind the window; without one (another video driver)
    // every frame pumps.
    void Attach(SDL_Window* window);

    // SDL_PumpEvents when due (always when `always`: SDL reads open controllers in the pump);
    // true when it ran.
    bool Pump(std::uint64_t nowMs, bool always);
    // Something arrived: the pump runs every frame for a while.
    void Heard(std::uint64_t nowMs) { mHeardMs = nowMs; }

    // The rule on its own: `waiting`, whether the connection holds anything unread.
    static bool Due(bool waiting, std::uint64_t nowMs, std::uint64_t pumpedMs, std::uint64_t heardMs) {
        return waiting || nowMs - pumpedMs >= kLongestGapMs || nowMs - heardMs < kBusyMs;
    }

private:
    bool Waiting() const;

    void* mDisplay = nullptr;  // Xlib's Display, when the window has one
    int mFd = -1;
    std::uint64_t mPumpedMs = 0, mHeardMs = 0;
};

}  // namespace backends::sdl
