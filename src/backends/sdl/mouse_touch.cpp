/*
 * Both trackers walk the events added since index from, note what is pressed, and insert the
 * missing release just in front of a FocusLost event. They edit the vector in place, so its later
 * readers meet the release before the loss. What is held carries over from one call to the next.
 */
#include "backends/sdl/mouse_touch.h"

namespace backends::sdl {

void MouseTouch::Follow(std::vector<platform::InputEvent>& events, std::size_t from) {
    for (std::size_t i = from; i < events.size(); ++i) {
        const platform::InputEventType type = events[i].type;
        const bool mouse = events[i].touchId == 0;
        if (mouse && (type == platform::InputEventType::TouchDown || type == platform::InputEventType::TouchMove)) {
            mHeld = true;
            // The whole event is kept, so a later cancel carries the last known position and
            // differs only in its type.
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

void HeldKeys::Follow(std::vector<platform::InputEvent>& events, std::size_t from) {
    for (std::size_t i = from; i < events.size(); ++i) {
        const platform::InputEvent e = events[i];
        const auto k = static_cast<std::size_t>(e.key);
        // A key value outside the table is passed over rather than written past its end.
        if (e.type == platform::InputEventType::KeyDown && k < mHeld.size()) {
            mHeld[k] = true;
        } else if (e.type == platform::InputEventType::KeyUp && k < mHeld.size()) {
            mHeld[k] = false;
        } else if (e.type == platform::InputEventType::FocusLost) {
            for (std::size_t key = 0; key < mHeld.size(); ++key) {
                if (!mHeld[key]) continue;
                platform::InputEvent up;
                up.type = platform::InputEventType::KeyUp;
                up.key = static_cast<platform::Key>(key);
                events.insert(events.begin() + static_cast<std::ptrdiff_t>(i), up);
                mHeld[key] = false;
                // The loss has moved one place on, so the next release goes after this one. With
                // two keys held and the loss at index 3, the releases land at 3 and 4 and the loss
                // at 5.
                ++i;
            }
        }
    }
}

}  // namespace backends::sdl
