// The ad overlay's touch router under touches that never lift (a stuck screen, a fuzzer, a
// replay of one): each event costs the same however many went before. items_per_second is
// touch events routed a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/ad_overlay.h"

namespace {

// A banner along the bottom 150 pixels of a 1080 x 1920 screen; no full-screen ad.
class BannerOverlay final : public platform::IAdOverlay {
public:
    void SetScreen(const platform::ScreenMetrics&) override {}
    void Tick(std::uint64_t, float) override {}
    void Collect(std::vector<platform::AdOverlayItem>& out) override { out.clear(); }
    bool capturesInput() const override { return false; }
    bool HitTest(float, float y) const override { return y < 150; }
    bool Tap(float, float) override {
        ++taps;
        return true;
    }
    bool KeyDown(platform::Key) override { return false; }
    bool Press(std::string_view) override { return false; }
    std::uint64_t taps = 0;
};

// range(0) touches go down, a frame of 100 at a time, half on the banner, and never lift;
// each frame also moves the newest one.
void StuckTouches(benchmark::State& state) {
    const int touches = static_cast<int>(state.range(0));
    constexpr int kPerFrame = 100;
    std::vector<platform::InputEvent> events;
    events.reserve(2 * kPerFrame);
    std::uint64_t routed = 0;
    for (auto _ : state) {
        BannerOverlay overlay;
        platform::AdOverlayInput input;
        for (int id = 1; id <= touches;) {
            events.clear();
            for (int i = 0; i < kPerFrame && id <= touches; ++i, ++id) {
                const float y = id % 2 ? 40.0f : 900.0f;
                events.push_back(platform::TouchEvent(platform::InputEventType::TouchDown, id, 540, y));
            }
            events.push_back(platform::TouchEvent(platform::InputEventType::TouchMove, id - 1, 560, 910));
            routed += events.size();
            input.Route(overlay, events);
            benchmark::DoNotOptimize(events.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(routed));
}
BENCHMARK(StuckTouches)->Name("AdOverlayInput/stuck_touches")->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

// Play as it is: five fingers go down, move for a while and lift, half of them on the banner.
void FingersThatLift(benchmark::State& state) {
    BannerOverlay overlay;
    platform::AdOverlayInput input;
    std::vector<platform::InputEvent> events;
    events.reserve(16);
    std::uint64_t routed = 0;
    int frame = 0;
    for (auto _ : state) {
        events.clear();
        const int phase = frame % 8;
        for (int f = 0; f < 5; ++f) {
            const int id = 1 + f + 5 * ((frame / 8) % 4);
            const float y = f % 2 ? 40.0f : 900.0f;
            const auto type = phase == 0   ? platform::InputEventType::TouchDown
                              : phase == 7 ? platform::InputEventType::TouchUp
                                           : platform::InputEventType::TouchMove;
            events.push_back(platform::TouchEvent(type, id, 100.0f * static_cast<float>(f), y));
        }
        routed += events.size();
        input.Route(overlay, events);
        benchmark::DoNotOptimize(events.data());
        ++frame;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(routed));
    state.counters["taps"] = static_cast<double>(overlay.taps);
}
BENCHMARK(FingersThatLift)->Name("AdOverlayInput/fingers_that_lift")->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
