// The ad overlay's touch router: the fingers it follows are bounded as the engine's, and a
// touch taps the overlay only when no full-screen ad opened or closed under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ad_overlay.h"

namespace {

using platform::InputEvent;
using platform::InputEventType;
using platform::TouchEvent;

// A banner along the bottom 100 pixels; a full-screen ad that opens and closes on command.
class StubOverlay final : public platform::IAdOverlay {
public:
    void SetScreen(const platform::ScreenMetrics&) override {}
    void Tick(std::uint64_t, float) override {}
    void Collect(std::vector<platform::AdOverlayItem>& out) override { out.clear(); }
    bool capturesInput() const override { return open; }
    bool HitTest(float, float y) const override { return open || y < 100; }
    bool Tap(float x, float y) override {
        taps.push_back({x, y});
        return true;
    }
    bool KeyDown(platform::Key) override { return open; }
    bool Press(std::string_view) override { return false; }
    std::uint32_t fullScreenChanges() const override { return changes; }

    void SetOpen(bool o) {
        if (o != open) ++changes;
        open = o;
    }
    struct At {
        float x, y;
    };
    bool open = false;
    std::uint32_t changes = 0;
    std::vector<At> taps;
};

std::vector<InputEvent> Route(platform::AdOverlayInput& input, StubOverlay& overlay, std::vector<InputEvent> events) {
    input.Route(overlay, events);
    return events;
}

std::vector<int> IdsOf(const std::vector<InputEvent>& events, InputEventType type) {
    std::vector<int> ids;
    for (const InputEvent& e : events)
        if (e.type == type) ids.push_back(e.touchId);
    return ids;
}

TEST(AdOverlayInput, FollowsAtMostTheEnginesTenFingersOfTheGame) {
    StubOverlay overlay;
    platform::AdOverlayInput input;
    std::vector<InputEvent> down;
    for (int id = 1; id <= 30; ++id) down.push_back(TouchEvent(InputEventType::TouchDown, id, 500, 900));
    EXPECT_EQ(Route(input, overlay, down).size(), 30u);  // the game gets them all; the engine keeps ten
    // One of the ten lifts: the next finger takes its place, as in the engine.
    Route(input, overlay, {TouchEvent(InputEventType::TouchUp, 4, 500, 900), TouchEvent(InputEventType::TouchDown, 31, 1, 900)});
    overlay.SetOpen(true);
    const std::vector<InputEvent> out = Route(input, overlay, {});
    std::vector<int> cancelled = IdsOf(out, InputEventType::TouchCancel);
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 31}));
    // Nothing is left to cancel the next time.
    EXPECT_TRUE(Route(input, overlay, {}).empty());
}

TEST(AdOverlayInput, FollowsAtMostTenFingersOnTheOverlay) {
    StubOverlay overlay;
    platform::AdOverlayInput input;
    std::vector<InputEvent> down, up;
    for (int id = 1; id <= 15; ++id) {
        down.push_back(TouchEvent(InputEventType::TouchDown, id, static_cast<float>(id), 50));
        up.push_back(TouchEvent(InputEventType::TouchUp, id, static_cast<float>(id), 50));
    }
    EXPECT_TRUE(Route(input, overlay, down).empty());
    // The ten it follows tap; the lifts of the five it dropped are passed on (the engine never
    // saw them go down, so it ignores them).
    EXPECT_EQ(IdsOf(Route(input, overlay, up), InputEventType::TouchUp), (std::vector<int>{11, 12, 13, 14, 15}));
    ASSERT_EQ(overlay.taps.size(), 10u);
    EXPECT_EQ(overlay.taps.back().x, 10);
    // All lifted: room for ten again.
    Route(input, overlay, {TouchEvent(InputEventType::TouchDown, 99, 7, 60)});
    Route(input, overlay, {TouchEvent(InputEventType::TouchUp, 99, 7, 60)});
    EXPECT_EQ(overlay.taps.size(), 11u);
}

TEST(AdOverlayInput, AFingerTapsOnlyWhatWasUpWhenItWentDown) {
    struct Case {
        const char* name;
        bool openBefore;   // a full-screen ad is open when the finger goes down
        bool openBetween;  // ... when it lifts
        bool taps;
    };
    const std::vector<Case> cases = {
        {"banner tap", false, false, true},
        {"down on the banner, the ad opens, up over the ad", false, true, false},
        {"down on the ad, it closes, up over the banner", true, false, false},
        {"down and up on the ad", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubOverlay overlay;
        platform::AdOverlayInput input;
        overlay.SetOpen(c.openBefore);
        EXPECT_TRUE(Route(input, overlay, {TouchEvent(InputEventType::TouchDown, 1, 10, 50)}).empty());
        overlay.SetOpen(c.openBetween);
        EXPECT_TRUE(Route(input, overlay, {TouchEvent(InputEventType::TouchMove, 1, 12, 50)}).empty());
        EXPECT_TRUE(Route(input, overlay, {TouchEvent(InputEventType::TouchUp, 1, 12, 50)}).empty());
        EXPECT_EQ(overlay.taps.size(), c.taps ? 1u : 0u);
    }
}

// A finger the game had when the ad opened ends as cancelled for the game and never taps the ad.
TEST(AdOverlayInput, AGameFingerUnderAnOpeningAdIsCancelledAndNeverTapsIt) {
    StubOverlay overlay;
    platform::AdOverlayInput input;
    Route(input, overlay, {TouchEvent(InputEventType::TouchDown, 5, 300, 900)});
    overlay.SetOpen(true);
    const std::vector<InputEvent> out =
        Route(input, overlay, {TouchEvent(InputEventType::TouchMove, 5, 310, 900), TouchEvent(InputEventType::TouchUp, 5, 310, 900)});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().type, InputEventType::TouchCancel);
    EXPECT_TRUE(overlay.taps.empty());
}

}  // namespace
