#pragma once
// Durations as short texts ("2h 5m") and clock texts ("02:05:09").
#include <string>

class TimeUtil {
public:
    // Whole seconds. Days show with hours only, hours with minutes only, minutes with seconds;
    // a trailing space after "d " or "h " is part of the text.
    static std::string ToShortText(int time);
    // Rounded down to whole seconds.
    static std::string ToShortText(float time);
    // Rounded to the nearest whole second, a tie going to the even one.
    static std::string ToShortText(double time);

    // Rounded down to whole seconds; hours are not wrapped at 24.
    static std::string ToTimerText(float time, bool includeHours, bool fillZeros);
    static std::string ToTimerText(float time) { return ToTimerText(time, true, true); }
    // Rounded to the nearest whole second (ties to even), with hours and zeros.
    static std::string ToTimerText(double time);
};
