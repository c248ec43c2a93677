#include "backends/sdl/event_pump.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sdl/sdl_test_util.h"

namespace {

using backends::sdl::EventPump;

// When a frame pumps SDL's events: anything unread on the connection, every frame for a while
// after something came, and never longer than a short gap without.
TEST(EventPump, PumpsWhenSomethingWaitsAfterEventsAndNowAndThen) {
    struct Case {
        const char* what;
        bool waiting;
        std::uint64_t now, pumped, heard;
        bool due;
    };
    constexpr std::uint64_t busy = EventPump::kBusyMs, gap = EventPump::kLongestGapMs;
    const Case cases[] = {
        {"the first frames", false, 20, 0, 0, true},
        {"quiet: a frame after the last pump", false, 10'000, 10'000 - 17, 1'000, false},
        {"something on the socket or in Xlib's queue", true, 10'000, 10'000 - 17, 1'000, true},
        {"just inside the busy time after an event", false, 10'000, 10'000 - 17, 10'000 - busy + 1, true},
        {"the busy time is over", false, 10'000, 10'000 - 17, 10'000 - busy, false},
        {"the longest gap reached", false, 10'000, 10'000 - gap, 1'000, true},
        {"just short of it", false, 10'000, 10'000 - gap + 1, 1'000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(EventPump::Due(c.waiting, c.now, c.pumped, c.heard), c.due) << c.what;
}

// Without an X11 connection (here the offscreen driver) every frame pumps, so what SDL or a
// test posts is always seen in the frame it was posted for.
TEST(EventPump, WithoutAnXConnectionEveryFramePumps) {
    sdltest::UseVirtualDevices();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EventPump pump;
    pump.Attach(window);
    for (std::uint64_t now : {10'000u, 10'001u, 10'002u}) EXPECT_TRUE(pump.Pump(now, false)) << now;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
