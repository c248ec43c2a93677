#include "engine/input.h"

#include <algorithm>

namespace engine {

void InputState::Reset() {
    mPressed.fill(false);
    mHeld.fill(false);
    mReleased.fill(false);
    mPendingUp.fill(false);
    mTouches.clear();
    mPendingEnds.clear();
    mWheel = 0;
    mQuit = false;
}

void InputState::BeginFrame(std::span<const platform::InputEvent> events) {
    mPressed.fill(false);
    mReleased.fill(false);
    for (std::size_t k = 0; k < kKeys; ++k) {
        if (mPendingUp[k]) {
            mPendingUp[k] = false;
            mHeld[k] = false;
            mReleased[k] = true;
        }
    }

    // A touch that ended last frame is gone now; the rest stand still unless an event moves them.
    std::erase_if(mTouches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled; });
    for (Touch& t : mTouches) t.phase = TouchPhase::Stationary;
    for (const PendingTouchEnd& p : mPendingEnds) {
        for (Touch& t : mTouches) {
            if (t.fingerId == p.fingerId) {
                t.position = p.position;
                t.phase = p.phase;
            }
        }
    }
    mPendingEnds.clear();
    mWheel = 0;

    auto find = [this](int id) -> Touch* {
        for (Touch& t : mTouches)
            if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) return &t;
        return nullptr;
    };

    for (const platform::InputEvent& e : events) {
        const std::size_t k = Index(e.key);
        switch (e.type) {
            case platform::InputEventType::KeyDown:
                if (k < kKeys && mPendingUp[k]) {
                    mPendingUp[k] = false;  // pressed, let go and pressed again: still held
                } else if (k < kKeys && !mHeld[k]) {
                    mPressed[k] = true;
                    mHeld[k] = true;
                }
                break;
            case platform::InputEventType::KeyUp:
                if (k < kKeys && mHeld[k]) {
                    // A press and release within one frame still shows the press first.
                    if (mPressed[k] && !mLiteralReleases) {
                        mPendingUp[k] = true;
                    } else {
                        mHeld[k] = false;
                        mReleased[k] = true;
                    }
                }
                break;
            case platform::InputEventType::TouchDown:
                if (Touch* t = find(e.touchId)) {
                    t->position = {e.x, e.y};
                } else {
                    mTouches.push_back({e.touchId, {e.x, e.y}, TouchPhase::Began});
                }
                break;
            case platform::InputEventType::TouchMove:
                if (Touch* t = find(e.touchId)) {
                    t->position = {e.x, e.y};
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case platform::InputEventType::TouchUp:
            case platform::InputEventType::TouchCancel: {
                const TouchPhase end = e.type == platform::InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled;
                if (Touch* t = find(e.touchId)) {
                    if (t->phase == TouchPhase::Began) {
                        mPendingEnds.push_back({e.touchId, {e.x, e.y}, end});  // a tap lasts at least two frames
                    } else {
                        t->position = {e.x, e.y};
                        t->phase = end;
                    }
                }
                break;
            }
            case platform::InputEventType::Wheel:
                mWheel += e.wheel;
                mWheelPosition = {e.x, e.y};
                break;
            case platform::InputEventType::Quit:
                mQuit = true;
                break;
            case platform::InputEventType::FocusLost:
            case platform::InputEventType::FocusGained:
                break;
        }
    }
}

}  // namespace engine
