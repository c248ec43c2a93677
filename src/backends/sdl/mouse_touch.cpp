#include "backends/sdl/mouse_touch.h"

namespace backends::sdl {

void MouseTouch::Follow(std::vector<platform::InputEvent>& events, std::size_t from) {
    for (std::size_t i = from; i < events.size(); ++i) {
        const platform::InputEventType type = events[i].type;
        const bool mouse = events[i].touchId == 0;
        if (mouse && (type == platform::InputEventType::TouchDown || type == platform::InputEventType::TouchMove)) {
            mHeld = true;
            mAt = events[i];
        } else if (mouse && type == platform::InputEventType::TouchUp) {
            mHeld = false;
        } else if (type == platform::InputEventType::FocusLost && mHeld) {
            platform::InputEvent cancel = mAt;
            cancel.type = platform::InputEventType::TouchCancel;
            events.insert(events.begin() + static_cast<std::ptrdiff_t>(i), cancel);
            mHeld = false;
            ++i;
        }
    }
}

}  // namespace backends::sdl
