#pragma once
// The mouse acting as touch 0: remembers whether it is held, so that losing the window's
// focus mid-press lets go of the touch (the release may go to another window).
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

}  // namespace backends::sdl
