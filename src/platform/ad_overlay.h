#pragma once
// What an ad network puts on top of the game's picture, for the back end to draw, and the
// way touches and keys reach it first. Main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace platform {

enum class AdOverlayKind : std::uint8_t { Rect,
                                          Picture,
                                          Text,
                                          CloseButton };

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
    // Counts every opening and closing of a full-screen ad: a touch that went down before
    // the latest one taps nothing when it lifts.
    virtual std::uint32_t fullScreenChanges() const { return 0; }
    // True when the overlay took the key (always, while a full-screen ad is open).
    virtual bool KeyDown(Key key) = 0;
    // A scripted press by path ("Ads/Close"); false when nothing answers to it now.
    virtual bool Press(std::string_view path) = 0;
};

// The routing every back end does with one frame's input before the engine sees it. A touch
// that goes down over the overlay is the overlay's for its whole life, and its lift is a tap
// there unless a full-screen ad opened or closed meanwhile. While a full-screen ad is open
// every key goes to it (its release too), wheels are dropped, and touches the game already
// had end as cancelled, so no button beneath fires. Like the engine it follows at most
// kMaxTouches fingers of each side; further ones are dropped (the overlay's) or passed on
// untracked (the game's, which the engine ignores too).
class AdOverlayInput {
public:
    static constexpr std::size_t kMaxTouches = 10;

    AdOverlayInput() { mOut.reserve(32); }

    // Takes out of events what the overlay takes; reuses the buffers it has.
    void Route(IAdOverlay& overlay, std::vector<InputEvent>& events) {
        mOut.clear();
        if (overlay.capturesInput()) {
            for (const Touch& t : mGame.touches()) mOut.push_back(TouchEvent(InputEventType::TouchCancel, t.id, t.x, t.y));
            mGame.Clear();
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
        std::uint32_t fullScreenChanges;  // the overlay's count when it went down
    };
    // At most kMaxTouches live touches, found by id.
    class Touches {
    public:
        Touch* Find(int id) {
            for (std::size_t i = 0; i < mCount; ++i)
                if (mTouches[i].id == id) return &mTouches[i];
            return nullptr;
        }
        // False when full.
        bool Add(const Touch& t) {
            if (mCount == mTouches.size()) return false;
            mTouches[mCount++] = t;
            return true;
        }
        void Remove(Touch* t) { *t = mTouches[--mCount]; }
        void Clear() { mCount = 0; }
        std::span<const Touch> touches() const { return {mTouches.data(), mCount}; }

    private:
        std::array<Touch, kMaxTouches> mTouches{};
        std::size_t mCount = 0;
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
            case InputEventType::TouchDown: {
                if (Touch* owned = mOwned.Find(e.touchId)) {
                    owned->x = e.x;
                    owned->y = e.y;
                    return true;
                }
                Touch* game = mGame.Find(e.touchId);
                if (!game && overlay.HitTest(e.x, e.y)) {
                    mOwned.Add({e.touchId, e.x, e.y, overlay.fullScreenChanges()});
                    return true;
                }
                if (game) {
                    game->x = e.x;
                    game->y = e.y;
                } else {
                    mGame.Add({e.touchId, e.x, e.y, 0});
                }
                return false;
            }
            case InputEventType::TouchMove:
                if (mOwned.Find(e.touchId)) return true;
                if (Touch* game = mGame.Find(e.touchId)) {
                    game->x = e.x;
                    game->y = e.y;
                }
                return false;
            case InputEventType::TouchUp:
            case InputEventType::TouchCancel:
                if (Touch* owned = mOwned.Find(e.touchId)) {
                    const bool tap = e.type == InputEventType::TouchUp &&
                                     owned->fullScreenChanges == overlay.fullScreenChanges();
                    mOwned.Remove(owned);
                    if (tap) overlay.Tap(e.x, e.y);
                    return true;
                }
                if (Touch* game = mGame.Find(e.touchId)) mGame.Remove(game);
                return false;
            case InputEventType::Wheel: return overlay.capturesInput();
            default: return false;
        }
    }

    std::vector<InputEvent> mOut;
    Touches mOwned;                                                  // touches that went down on the overlay
    Touches mGame;                                                   // touches the game has, with where they were last
    std::array<bool, static_cast<std::size_t>(Key::Count)> mKeys{};  // keys the overlay took
};

}  // namespace platform
