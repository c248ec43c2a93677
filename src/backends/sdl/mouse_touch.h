#pragma once
// The mouse acting as touch 0, and the keys: each remembers what is held, so that losing the
// window's focus mid-press lets go of it (the release may go to another window).
#include <array>
#include <cstddef>
#include <vector>

#include "platform/display.h"

namespace backends::sdl {

class MouseTouch {
public:
    // Looks at the events from index `from` on; before a focus loss while the mouse is held
    // it puts a cancel of the touch.
    void Follow(std::vector<platform::InputEvent>& events, std::size_t from);
    bool held() const { return mHeld; }

private:
    bool mHeld = false;
    platform::InputEvent mAt;
};

// The keys held down, likewise: their releases go to whichever window has the keyboard, so a
// focus loss lets go of them here, or a piece would keep sliding under a held arrow.
class HeldKeys {
public:
    void Follow(std::vector<platform::InputEvent>& events, std::size_t from);
    bool held(platform::Key k) const { return mHeld[static_cast<std::size_t>(k)]; }

private:
    std::array<bool, static_cast<std::size_t>(platform::Key::Count)> mHeld{};
};

}  // namespace backends::sdl
