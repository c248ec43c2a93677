/*
 * Turns a number of seconds into text in two steps: float and double inputs are first brought to a
 * whole int, floats downwards and doubles to the nearest, then integer division splits that into
 * days, hours, minutes and seconds.
 */
#include "util/time_util.h"

#include <cmath>
#include <limits>

namespace {

// Out-of-range values (and NaN) would make the cast undefined: they are pinned to the int range.
int ToInt(double whole) {
    if (std::isnan(whole)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
    // Both limits are exact in a double, so these comparisons catch each value the cast could not
    // hold.
    if (whole <= lo) return std::numeric_limits<int>::min();
    if (whole >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

// By hand rather than nearbyint, which follows whatever rounding mode the process is in.
int RoundHalfEven(double x) {
    const double below = std::floor(x);
    const double diff = x - below;
    if (diff < 0.5) return ToInt(below);
    if (diff > 0.5) return ToInt(below + 1);
    // Exactly halfway: an even lower neighbour is kept, an odd one goes up, so 2.5 gives 2 and 3.5
    // gives 4.
    return ToInt(std::fmod(below, 2.0) == 0 ? below : below + 1);
}

std::string TimerText(int t, bool includeHours, bool fillZeros) {
    const int hours = t / 3600;
    // For 7509 s: 2 hours, 125 - 120 = 5 minutes and 9 seconds, "02:05:09" when filled.
    const int minutes = t / 60 - 60 * hours;
    const int seconds = t % 60;
    std::string out;
    if (includeHours) {
        // 36000 s is ten hours, where the hour reaches two digits by itself.
        if (fillZeros && t < 36000) out += '0';
        out += std::to_string(hours);
        out += ':';
    }
    if (fillZeros && minutes < 10) out += '0';
    out += std::to_string(minutes);
    out += ':';
    if (seconds < 10) out += '0';
    out += std::to_string(seconds);
    return out;
}

}  // namespace

std::string TimeUtil::ToShortText(int time) {
    const int days = time / 86400;
    const int hours = time / 3600 - 24 * days;
    const int minutes = time / 60 - 60 * hours;
    const int seconds = time % 60;
    std::string out;
    if (time >= 86400) out += std::to_string(days) + "d ";
    if (hours > 0) out += std::to_string(hours) + "h ";
    // From one day on, hours no longer include the days, so this minute count is too large to
    // show; the days test keeps it out.
    if (minutes > 0 && days == 0) out += std::to_string(minutes) + "m";
    if (seconds > 0 && days == 0 && hours == 0) {
        if (minutes > 0) out += ' ';
        out += std::to_string(seconds) + "s";
    }
    return out.empty() ? std::string("0s") : out;
}

std::string TimeUtil::ToShortText(float time) { return ToShortText(ToInt(std::floor(static_cast<double>(time)))); }

std::string TimeUtil::ToShortText(double time) { return ToShortText(RoundHalfEven(time)); }

std::string TimeUtil::ToTimerText(float time, bool includeHours, bool fillZeros) {
    return TimerText(ToInt(std::floor(static_cast<double>(time))), includeHours, fillZeros);
}

std::string TimeUtil::ToTimerText(double time) { return TimerText(RoundHalfEven(time), true, true); }
