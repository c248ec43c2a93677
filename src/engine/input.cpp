/*
 * Turns a frame's platform events into key, touch, wheel and pointer state that stays fixed until
 * the next frame, apart from keys the UI consumes. BeginFrame first settles what the last frame
 * left over, such as postponed releases and touches that have ended, and then applies the new
 * events in order. Touches sit in a dense vector, and a small hash table from finger id to vector
 * index is rebuilt each frame, after the vector is compacted. Both a key and a touch that go down
 * and up within one frame have their end held back one frame, so that polling code sees the start
 * first.
 */
#include "engine/input.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

// The shift by 26 keeps the top 6 bits of the 32-bit product, so results run from 0 to 63,
// matching a table of 64. Id 1 lands in slot 39 and id 2 in slot 15. The mask needs slots to be a
// power of two, and a table larger than 64 would need a smaller shift.
std::size_t SlotOf(int fingerId, std::size_t slots) {
    // Fibonacci hashing spreads small and large ids alike.
    return static_cast<std::size_t>((static_cast<std::uint32_t>(fingerId) * 2654435769u) >> 26) & (slots - 1);
}

bool Ended(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Cancelled; }

}  // namespace

InputState::InputState() { mTouches.reserve(2 * MAX_TOUCHES); }

// Probes linearly from the hashed slot; an empty slot proves the id is absent, since entries are
// not removed singly. A touch that has ended counts as not found, so the same finger can start a
// new touch in that frame. The pointer goes into mTouches and holds only until the vector changes.
Touch* InputState::FindLive(int fingerId) {
    for (std::size_t i = SlotOf(fingerId, kSlots), n = 0; n < kSlots; i = (i + 1) & (kSlots - 1), ++n) {
        const Slot& s = mSlots[i];
        if (s.index < 0) return nullptr;
        if (s.fingerId == fingerId) {
            Touch& t = mTouches[static_cast<std::size_t>(s.index)];
            return Ended(t.phase) ? nullptr : &t;
        }
    }
    return nullptr;
}

// A finger id is in the table once: a new touch of a finger whose last one ended takes over its slot.
void InputState::IndexTouch(int fingerId, int index) {
    for (std::size_t i = SlotOf(fingerId, kSlots), n = 0; n < kSlots; i = (i + 1) & (kSlots - 1), ++n) {
        Slot& s = mSlots[i];
        if (s.index < 0 || s.fingerId == fingerId) {
            s = {fingerId, index};
            return;
        }
    }
}

// Must follow any compaction of mTouches, because the table stores positions in it. The live count
// set here includes touches that have ended; BeginFrame subtracts those afterwards.
void InputState::Reindex() {
    mSlots.fill(Slot{});
    for (std::size_t i = 0; i < mTouches.size(); ++i) IndexTouch(mTouches[i].fingerId, static_cast<int>(i));
    mLiveTouches = mTouches.size();
}

// The literal release setting survives, as do the last wheel and pointer positions.
void InputState::Reset() {
    mPressed.fill(false);
    mHeld.fill(false);
    mReleased.fill(false);
    mPendingUp.fill(false);
    mTouches.clear();
    mPendingEnds.fill(PendingTouchEnd{});
    Reindex();
    mWheel = 0;
    mQuit = false;
    mFocusLost = false;
    mHasPointer = false;
}

// Works only in the frame of the press; a key held since an earlier frame is left alone. With
// mHeld cleared, a later KeyUp is ignored and reports no release.
void InputState::Consume(Key k) {
    const std::size_t i = Index(k);
    if (i >= kKeys || !mPressed[i]) return;
    mPressed[i] = false;
    mHeld[i] = false;
    mPendingUp[i] = false;  // its release is not news to anyone
}

void InputState::BeginFrame(std::span<const platform::InputEvent> events) {
    mPressed.fill(false);
    mReleased.fill(false);
    // Postponed releases come before the new events, so a KeyDown in this frame finds the key up
    // and counts as a fresh press.
    for (std::size_t k = 0; k < kKeys; ++k) {
        if (mPendingUp[k]) {
            mPendingUp[k] = false;
            mHeld[k] = false;
            mReleased[k] = true;
        }
    }

    // A touch that ended last frame is gone now; the rest stand still unless an event moves them,
    // and a tap that began and ended last frame ends now.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mTouches.size(); ++i) {
        if (Ended(mTouches[i].phase)) continue;
        Touch t = mTouches[i];
        t.phase = TouchPhase::Stationary;
        // Pending ends are indexed by the position before compaction, hence i and not kept, and
        // the array is cleared only after this loop.
        if (mPendingEnds[i].pending) {
            t.position = mPendingEnds[i].position;
            t.phase = mPendingEnds[i].phase;
        }
        mTouches[kept++] = t;
    }
    mTouches.resize(kept);
    mPendingEnds.fill(PendingTouchEnd{});
    Reindex();
    // Touches ending now stay visible for this frame but no longer use up the finger limit: with
    // three touches of which one ends, the count drops from 3 to 2.
    for (const Touch& t : mTouches)
        if (Ended(t.phase)) --mLiveTouches;
    // The quit flag is not cleared here; once set it stays until Reset.
    mWheel = 0;
    mFocusLost = false;

    for (const platform::InputEvent& e : events) {
        const std::size_t k = Index(e.key);
        switch (e.type) {
            case platform::InputEventType::KeyDown:
                if (k < kKeys && mPendingUp[k]) {
                    mPendingUp[k] = false;  // pressed, let go and pressed again: still held
                } else if (k < kKeys && !mHeld[k]) {
                    // Reached only if the key was up, so repeated KeyDown events for a held key do
                    // not report new presses.
                    mPressed[k] = true;
                    mHeld[k] = true;
                }
                break;
            case platform::InputEventType::KeyUp:
                if (k < kKeys && mHeld[k]) {
                    // A press and release within one frame still shows the press first.
                    if (mPressed[k] && !mLiteralReleases) {
                        // Down and up in frame N read as pressed and held in N, then released in
                        // N+1. With literal releases, N shows both pressed and released, and the
                        // key is not held.
                        mPendingUp[k] = true;
                    } else {
                        mHeld[k] = false;
                        mReleased[k] = true;
                    }
                }
                break;
            case platform::InputEventType::TouchDown:
                if (Touch* t = FindLive(e.touchId)) {
                    t->position = {e.x, e.y};
                } else if (mLiveTouches < MAX_TOUCHES) {
                    // The index is taken before push_back, when the size equals the new touch's
                    // position. A finger over the limit is not stored, so its later moves and its
                    // release find nothing.
                    IndexTouch(e.touchId, static_cast<int>(mTouches.size()));
                    mTouches.push_back({e.touchId, {e.x, e.y}, TouchPhase::Began});
                    ++mLiveTouches;
                }
                break;
            case platform::InputEventType::TouchMove:
                if (Touch* t = FindLive(e.touchId)) {
                    t->position = {e.x, e.y};
                    // Began outlasts moves within the frame, or code waiting for the start of a
                    // touch would miss it.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case platform::InputEventType::TouchUp:
            case platform::InputEventType::TouchCancel: {
                const TouchPhase end = e.type == platform::InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled;
                if (Touch* t = FindLive(e.touchId)) {
                    if (t->phase == TouchPhase::Began) {
                        // a tap lasts at least two frames
                        mPendingEnds[static_cast<std::size_t>(t - mTouches.data())] = {true, {e.x, e.y}, end};
                    } else {
                        t->position = {e.x, e.y};
                        t->phase = end;
                        --mLiveTouches;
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
            case platform::InputEventType::PointerMove:
                mHasPointer = true;
                mPointer = {e.x, e.y};
                break;
            case platform::InputEventType::PointerLeave:
                mHasPointer = false;
                break;
            case platform::InputEventType::FocusLost:
                mFocusLost = true;
                break;
            case platform::InputEventType::FocusGained:
                break;
        }
    }
}

// Pressed and released flags count because the next BeginFrame would clear them. The quit flag and
// the pointer do not, since a frame without events leaves them as they are.
bool InputState::still() const {
    const auto none = [](const std::array<bool, kKeys>& keys) {
        return std::none_of(keys.begin(), keys.end(), [](bool k) { return k; });
    };
    return mTouches.empty() && mWheel == 0 && !mFocusLost && none(mPressed) && none(mHeld) && none(mReleased) &&
           none(mPendingUp);
}

}  // namespace engine
