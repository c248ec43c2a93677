/*
 * A clock that stands still until a test moves it, so time-dependent code gives repeatable
 * results.
 */
#pragma once
#include "platform/clock.h"

namespace fakes {

class FakeClock : public platform::IClock {
public:
    // 2026-12-23 04:15:00 UTC.
    static constexpr platform::FileTime DEFAULT_TIME = 134424729000000000;

    explicit FakeClock(platform::FileTime now = DEFAULT_TIME) : mNow(now) {}

    platform::FileTime NowFileTime() const override { return mNow; }
    void Set(platform::FileTime now) { mNow = now; }
    // Ticks are 100 nanoseconds, so one minute is 600'000'000.
    void Advance(platform::FileTime ticks) { mNow += ticks; }

private:
    platform::FileTime mNow;
};

}  // namespace fakes
