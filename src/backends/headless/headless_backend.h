#pragma once
// Fixed-step frames with scripted input, a virtual screen, recorded sound and a queryable draw list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/ad_overlay.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/text.h"

namespace backends::headless {

inline constexpr int kFramesPerSecond = 60;
inline constexpr float kStep = 1.0f / static_cast<float>(kFramesPerSecond);

struct PlayedSound {
    std::string clip;
    float volume = 0;
    std::uint64_t frame = 0;
};

class HeadlessBackend final : public platform::IDisplay, public platform::IAudioOutput, public platform::ITextRasterizer {
public:
    explicit HeadlessBackend(engine::Engine& engine);

    // Virtual screen; changes apply from the next frame.
    void SetScreen(int width, int height, float dpi = 480.0f);
    void SetScreen(const platform::ScreenMetrics& m) { mMetrics = m; }
    platform::ScreenMetrics Metrics() const override { return mMetrics; }
    void SetKeepAwake(bool on) override { mKeepAwake = on; }
    bool keepAwake() const { return mKeepAwake; }

    // Input for the next frame.
    void KeyDown(platform::Key k) { Push({platform::InputEventType::KeyDown, k}); }
    void KeyUp(platform::Key k) { Push({platform::InputEventType::KeyUp, k}); }
    void TouchDown(int id, float x, float y) { PushTouch(platform::InputEventType::TouchDown, id, x, y); }
    void TouchMove(int id, float x, float y) { PushTouch(platform::InputEventType::TouchMove, id, x, y); }
    void TouchUp(int id, float x, float y) { PushTouch(platform::InputEventType::TouchUp, id, x, y); }
    void TouchCancel(int id, float x, float y) { PushTouch(platform::InputEventType::TouchCancel, id, x, y); }
    void Push(const platform::InputEvent& e) { mPending.push_back(e); }
    // A press and release on two frames, as a player's tap.
    void Tap(float x, float y, int id = 0);
    void PressKey(platform::Key k);

    // An ad network's overlay on top of the picture (null: none). Each frame it gets the
    // screen and its tick before the engine's frame, takes its share of the input, and its
    // items are collected after the frame. It must outlive its use here.
    void SetAdOverlay(platform::IAdOverlay* overlay) { mOverlay = overlay; }
    // What the overlay showed in the last frame, bottom first.
    const std::vector<platform::AdOverlayItem>& overlayItems() const { return mOverlayItems; }

    // Runs frames of exactly 1/60 s.
    void Step(int frames = 1);
    std::uint64_t framesRun() const { return mFrames; }

    // Sound.
    float ClipLength(const std::string& clipPath) override;
    void PlayOnce(const std::string& clipPath, float volume) override;
    // The most recent sounds, oldest first: at least the last MAX_PLAYED are kept, so a long run stays small.
    static constexpr std::size_t MAX_PLAYED = 256;
    const std::vector<PlayedSound>& played() const { return mPlayed; }
    std::uint64_t playedCount() const { return mPlayedCount; }
    void ClearPlayed() { mPlayed.clear(); }

    // Text metrics of a plain sans font: good enough for layout tests.
    platform::TextSize Measure(std::string_view text, int fontSizePx) override;

    // Draw list queries over the last frame.
    const engine::DrawList& drawList() const { return mEngine.drawList(); }
    std::vector<const engine::DrawCommand*> DrawsOf(const engine::Object* obj) const;
    std::vector<const engine::DrawCommand*> DrawsNamed(const std::string& objectName) const;
    const engine::DrawCommand* FindText(const std::string& text) const;
    bool HasTextContaining(const std::string& part) const;

    engine::Engine& engine() { return mEngine; }

private:
    void PushTouch(platform::InputEventType t, int id, float x, float y) { mPending.push_back(platform::TouchEvent(t, id, x, y)); }
    engine::Engine& mEngine;
    platform::ScreenMetrics mMetrics;
    std::vector<platform::InputEvent> mPending;
    std::vector<platform::InputEvent> mFrameEvents;
    platform::IAdOverlay* mOverlay = nullptr;
    platform::AdOverlayInput mOverlayInput;
    std::vector<platform::AdOverlayItem> mOverlayItems;
    std::vector<PlayedSound> mPlayed;
    std::uint64_t mPlayedCount = 0;
    std::uint64_t mFrames = 0;
    bool mKeepAwake = false;
};

}  // namespace backends::headless
