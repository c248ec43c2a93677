#include "services/system_clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(SystemClockTest, CountsFrom1601InUtc) {
    constexpr platform::FileTime TICKS_PER_SECOND = 10'000'000;
    constexpr platform::FileTime UNIX_EPOCH = 116444736000000000;
    const platform::FileTime before = std::time(nullptr);
    const platform::FileTime now = services::SystemClock().NowFileTime();
    const platform::FileTime after = std::time(nullptr);
    EXPECT_GE(now, before * TICKS_PER_SECOND + UNIX_EPOCH);
    EXPECT_LT(now, (after + 1) * TICKS_PER_SECOND + UNIX_EPOCH);
}

}  // namespace
