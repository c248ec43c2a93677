#pragma once
#include <array>
#include <span>
#include <vector>

#include "engine/math.h"
#include "platform/display.h"

namespace engine {

using platform::Key;

enum class TouchPhase : unsigned char { Began,
                                        Moved,
                                        Stationary,
                                        Ended,
                                        Cancelled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom left
    TouchPhase phase = TouchPhase::Began;
};

// The input of one frame, built from the back end's events before anything runs.
// Like a touch screen it follows at most MAX_TOUCHES fingers; further ones are ignored.
class InputState {
public:
    static constexpr std::size_t MAX_TOUCHES = 10;

    InputState();
    void BeginFrame(std::span<const platform::InputEvent> events);
    void Reset();
    // Scripts say exactly when a key goes up: a press and release in one frame then both
    // show in that frame. Live input keeps the release for the next frame instead.
    void SetLiteralReleases(bool literal) { mLiteralReleases = literal; }

    bool GetKeyDown(Key k) const { return mPressed[Index(k)]; }
    bool GetKey(Key k) const { return mHeld[Index(k)]; }
    bool GetKeyUp(Key k) const { return mReleased[Index(k)]; }
    int touchCount() const { return static_cast<int>(mTouches.size()); }
    const Touch& GetTouch(int i) const { return mTouches[static_cast<std::size_t>(i)]; }
    const std::vector<Touch>& touches() const { return mTouches; }
    // Wheel steps this frame and where the pointer was.
    float wheel() const { return mWheel; }
    Vec2 wheelPosition() const { return mWheelPosition; }
    bool quitRequested() const { return mQuit; }
    // The window lost the keyboard this frame (desktop).
    bool focusLost() const { return mFocusLost; }
    // A key the UI used this frame: it reads as neither pressed nor held from here on.
    void Consume(Key k);
    // Where a mouse is over the window, held or not; touch screens and headless runs have none.
    bool hasPointer() const { return mHasPointer; }
    Vec2 pointerPosition() const { return mPointer; }
    // Nothing held, going up, touching or turning: a frame with no events would change nothing here.
    bool still() const;

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> mPressed{}, mHeld{}, mReleased{};
    std::array<bool, kKeys> mPendingUp{};  // released in the frame after a same-frame press
    // Live touches plus those that ended this frame: at most twice the bound.
    std::vector<Touch> mTouches;
    struct PendingTouchEnd {
        bool pending = false;
        Vec2 position;
        TouchPhase phase = TouchPhase::Ended;
    };
    // Per entry of mTouches: a touch that began and ended within one frame ends in the next.
    std::array<PendingTouchEnd, 2 * MAX_TOUCHES> mPendingEnds{};
    // Finger id -> index into mTouches of its live touch, open addressing; rebuilt each frame.
    static constexpr std::size_t kSlots = 64;
    struct Slot {
        int fingerId = 0;
        int index = -1;
    };
    std::array<Slot, kSlots> mSlots{};
    std::size_t mLiveTouches = 0;
    Touch* FindLive(int fingerId);
    void IndexTouch(int fingerId, int index);
    void Reindex();
    float mWheel = 0;
    Vec2 mWheelPosition;
    bool mQuit = false;
    bool mFocusLost = false;
    bool mHasPointer = false;
    Vec2 mPointer;
    bool mLiteralReleases = false;
};

}  // namespace engine
