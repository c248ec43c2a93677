/*
 * Pins down the two ways of writing a duration: a short text with unit letters and a clock text
 * with colons. Both take float or double, and the argument's type decides the rounding, so a
 * literal's f suffix changes the expected text.
 */
#include "util/time_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// At most the two largest units are shown, and a zero second unit is left out. Days and hours
// bring their own trailing space, minutes do not: 3605 is 1h 0m 5s and gives "1h ", while 359999
// is 4d 3h 59m 59s and gives "4d 3h ".
TEST(TimeUtil, ShortTextOfWholeSeconds) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "0s"},
        {45, "45s"},
        {60, "1m"},
        {125, "2m 5s"},
        {3600, "1h "},
        {3725, "1h 2m"},
        {3605, "1h "},
        {86400, "1d "},
        {90061, "1d 1h "},
        {172800 + 59, "2d "},
        {7199, "1h 59m"},
        {359999, "4d 3h "},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeUtil::ToShortText(c.seconds), c.text) << c.seconds;
}

TEST(TimeUtil, FloatFormsRoundDownDoubleFormsToTheNearestTiesToEven) {
    EXPECT_EQ(TimeUtil::ToShortText(59.6f), "59s");
    // Rounding comes before the split into units: 59.6 becomes 60, hence "1m" and not "60s".
    EXPECT_EQ(TimeUtil::ToShortText(59.6), "1m");
    EXPECT_EQ(TimeUtil::ToShortText(0.99f), "0s");
    EXPECT_EQ(TimeUtil::ToShortText(44.5), "44s");  // tie: to the even 44
    EXPECT_EQ(TimeUtil::ToShortText(45.5), "46s");  // tie: to the even 46
    EXPECT_EQ(TimeUtil::ToShortText(45.50001), "46s");
    EXPECT_EQ(TimeUtil::ToTimerText(0.5), "00:00:00");
    EXPECT_EQ(TimeUtil::ToTimerText(1.5), "00:00:02");
    EXPECT_EQ(TimeUtil::ToTimerText(2.5), "00:00:02");
    EXPECT_EQ(TimeUtil::ToTimerText(59.6), "00:01:00");
    EXPECT_EQ(TimeUtil::ToTimerText(59.6f), "00:00:59");
}

TEST(TimeUtil, ClockText) {
    EXPECT_EQ(TimeUtil::ToTimerText(65.5f, true, true), "00:01:05");
    EXPECT_EQ(TimeUtil::ToTimerText(59.9f, false, false), "0:59");
    EXPECT_EQ(TimeUtil::ToTimerText(125.0f, false, true), "02:05");
    EXPECT_EQ(TimeUtil::ToTimerText(36000.0f, true, true), "10:00:00");
    // Hours run past 24 here, as the clock text has no days: 90061 = 25 * 3600 + 61.
    EXPECT_EQ(TimeUtil::ToTimerText(90061.0f, true, true), "25:01:01");
    EXPECT_EQ(TimeUtil::ToTimerText(9.99f, false, false), "0:09");
    EXPECT_EQ(TimeUtil::ToTimerText(65.5f), "00:01:05");
    // Seconds always get two digits; hours and minutes only with fillZeros.
    EXPECT_EQ(TimeUtil::ToTimerText(3725.0f, true, false), "1:2:05");
    EXPECT_EQ(TimeUtil::ToTimerText(3725.0f, false, true), "02:05");  // the hours are left out, not folded in
}

// Converting a floating value that int cannot hold, NaN included, is undefined in C++. Only
// non-empty text is required; its wording is left open.
TEST(TimeUtil, OutOfRangeValuesGiveTextNotUndefinedCasts) {
    EXPECT_FALSE(TimeUtil::ToShortText(1e30f).empty());
    EXPECT_FALSE(TimeUtil::ToShortText(std::numeric_limits<double>::quiet_NaN()).empty());
    EXPECT_FALSE(TimeUtil::ToTimerText(-1e30).empty());
}

}  // namespace
