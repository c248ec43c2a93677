#pragma once
// What an ad network puts on top of the game's picture, for the back end to draw, and the
// way touches and keys reach it first. Main thread only.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class AdOverlayKind : std::uint8_t { Rect, Picture, Text, CloseButton };

struct AdOverlayItem {
    AdOverlayKind kind = AdOverlayKind::Rect;
    // Pixels, origin at the bottom left, as the draw list's.
    float x = 0, y = 0, width = 0, height = 0;
    float r = 1, g = 1, b = 1, a = 1;
    // Picture path (Picture) or the line (Text, CloseButton); valid until the next Collect.
    const std::string* text = nullptr;
    int fontSize = 0;  // pixels
    // CloseButton: whole seconds left before it closes; 0 once it can.
    int countdown = 0;
};

class IAdOverlay {
public:
    virtual ~IAdOverlay() = default;
    // The screen the views are sized and placed on; the back end tells it every frame.
    virtual void SetScreen(const ScreenMetrics& metrics) = 0;
    // Once a frame before the engine's: counts down an open full-screen ad by the frame's
    // seconds (unscaled: the game stands still under it) and delivers what is due.
    virtual void Tick(std::uint64_t frame, float frameSeconds) = 0;
    // Replaces out's contents with this frame's items, bottom first; reuses its capacity.
    virtual void Collect(std::vector<AdOverlayItem>& out) = 0;
    // True while a full-screen ad is open: it takes every touch and key.
    virtual bool capturesInput() const = 0;
    // Nothing counts down and nothing waits on frames: a back end at rest may skip frames
    // with no input without telling it. The default is busy.
    virtual bool quiet() const { return false; }
    // Whether a touch going down here belongs to the overlay (a shown banner, or anywhere
    // while a full-screen ad is open).
    virtual bool HitTest(float x, float y) const = 0;
    // A finished tap at a pixel position (origin bottom left). True when the overlay took it.
    virtual bool Tap(float x, float y) = 0;
    // True when the overlay took the key (always, while a full-screen ad is open).
    virtual bool KeyDown(Key key) = 0;
    // A scripted press by path ("Ads/Close"); false when nothing answers to it now.
    virtual bool Press(std::string_view path) = 0;
};

// The routing every back end does with one frame's input before the engine sees it. A touch
// that goes down over the overlay is the overlay's for its whole life, and its lift is a tap
// there. While a full-screen ad is open every key goes to it (its release too), wheels are
// dropped, and touches the game already had end as cancelled, so no button beneath fires.
class AdOverlayInput {
public:
    AdOverlayInput() {
        mOut.reserve(32);
        mOwned.reserve(8);
        mGame.reserve(8);
    }

    // Takes out of events what the overlay takes; reuses the buffers it has.
    void Route(IAdOverlay& overlay, std::vector<InputEvent>& events) {
        mOut.clear();
        if (overlay.capturesInput()) {
            for (const Touch& t : mGame) mOut.push_back(TouchEvent(InputEventType::TouchCancel, t.id, t.x, t.y));
            mGame.clear();
        }
        for (const InputEvent& e : events) {
            if (Take(overlay, e)) continue;
            mOut.push_back(e);
        }
        events.swap(mOut);
    }

private:
    struct Touch {
        int id;
        float x, y;
    };

    bool Take(IAdOverlay& overlay, const InputEvent& e) {
        const auto key = static_cast<std::size_t>(e.key);
        switch (e.type) {
            case InputEventType::KeyDown:
                if (key >= mKeys.size() || !overlay.KeyDown(e.key)) return false;
                mKeys[key] = true;
                return true;
            case InputEventType::KeyUp:
                if (key >= mKeys.size() || !mKeys[key]) return false;
                mKeys[key] = false;
                return true;
            case InputEventType::TouchDown:
                if (overlay.HitTest(e.x, e.y)) {
                    mOwned.push_back(e.touchId);
                    return true;
                }
                Forget(mGame, e.touchId);
                mGame.push_back({e.touchId, e.x, e.y});
                return false;
            case InputEventType::TouchMove:
                if (Owned(e.touchId)) return true;
                for (Touch& t : mGame)
                    if (t.id == e.touchId) t = {e.touchId, e.x, e.y};
                return false;
            case InputEventType::TouchUp:
            case InputEventType::TouchCancel:
                if (Owned(e.touchId)) {
                    std::erase(mOwned, e.touchId);
                    if (e.type == InputEventType::TouchUp) overlay.Tap(e.x, e.y);
                    return true;
                }
                Forget(mGame, e.touchId);
                return false;
            case InputEventType::Wheel: return overlay.capturesInput();
            default: return false;
        }
    }
    bool Owned(int id) const { return std::find(mOwned.begin(), mOwned.end(), id) != mOwned.end(); }
    static void Forget(std::vector<Touch>& touches, int id) {
        std::erase_if(touches, [id](const Touch& t) { return t.id == id; });
    }

    std::vector<InputEvent> mOut;
    std::vector<int> mOwned;   // touches that went down on the overlay
    std::vector<Touch> mGame;  // touches the game has, with where they were last
    std::array<bool, static_cast<std::size_t>(Key::Count)> mKeys{};  // keys the overlay took
};

}  // namespace platform
