#include "services/system_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(SystemClockTest, CountsFrom1601InUtc) {
    constexpr platform::FileTime TICKS_PER_SECOND = 10'000'000;
    constexpr platform::FileTime UNIX_EPOCH = 116444736000000000;
    // Whole seconds from the precise clock: std::time reads a coarse clock that can lag it by
    // a tick, which made this check fail now and then at a second's edge.
    const auto seconds = [] {
        return static_cast<platform::FileTime>(
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
    const platform::FileTime before = seconds();
    const platform::FileTime now = services::SystemClock().NowFileTime();
    const platform::FileTime after = seconds();
    EXPECT_GE(now, before * TICKS_PER_SECOND + UNIX_EPOCH);
    EXPECT_LT(now, (after + 1) * TICKS_PER_SECOND + UNIX_EPOCH);
}

}  // namespace
