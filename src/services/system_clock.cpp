#include "services/system_clock.h"

#include <chrono>
#include <ratio>

namespace services {

namespace {
// 1601-01-01 to 1970-01-01 in 100 ns ticks.
constexpr platform::FileTime UNIX_EPOCH_AS_FILE_TIME = 116444736000000000;
using FileTicks = std::chrono::duration<platform::FileTime, std::ratio<1, 10'000'000>>;
}  // namespace

platform::FileTime SystemClock::NowFileTime() const {
    // system_clock counts from the Unix epoch in UTC (guaranteed since C++20).
    const auto sinceUnix =
        std::chrono::floor<FileTicks>(std::chrono::system_clock::now().time_since_epoch());
    return sinceUnix.count() + UNIX_EPOCH_AS_FILE_TIME;
}

}  // namespace services
