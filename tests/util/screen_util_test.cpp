/*
 * Feeds made-up screen metrics to an engine and checks what ScreenUtil derives from them, then
 * checks digit grouping separately. ScreenUtil's calls take no engine, yet they answer for the
 * metrics last set, so Set must run before each group of checks.
 */
#include "util/screen_util.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/headless_backend.h"
#include "util/number_format.h"

namespace {

struct Screen : ::testing::Test {
    engine::Engine e;
    void Set(int w, int h, float dpi) {
        platform::ScreenMetrics m;
        m.width = w;
        m.height = h;
        m.dpi = dpi;
        e.SetScreen(m);
    }
};

// The scale is the mean of both sides over their reference lengths: 1280/1920 and 720/1080 both
// give 2/3. Aspect is the short side over the long one, so turning the screen leaves it unchanged,
// and a square counts as landscape.
TEST_F(Screen, OrientationScaleAndAspect) {
    struct Case {
        int w, h;
        ScreenUtil::Orientation o;
        float scaler, aspect;
    } cases[] = {{1080, 1920, ScreenUtil::Orientation::Portrait, 1.0f, 0.5625f},
                 {720, 1280, ScreenUtil::Orientation::Portrait, 2.0f / 3.0f, 0.5625f},
                 {1280, 720, ScreenUtil::Orientation::Landscape, 2.0f / 3.0f, 0.5625f},
                 {1000, 1000, ScreenUtil::Orientation::Landscape, (1000.0f / 1920 + 1000.0f / 1080) * 0.5f, 1.0f}};
    for (const Case& c : cases) {
        Set(c.w, c.h, 480);
        EXPECT_EQ(ScreenUtil::screenOrientation(), c.o) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(ScreenUtil::canvasScaler(), c.scaler) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(ScreenUtil::aspectRatio(), c.aspect) << c.w << "x" << c.h;
    }
}

TEST_F(Screen, SizeClassesAndDensity) {
    Set(1000, 1000, 480);
    EXPECT_EQ(ScreenUtil::CalcDimension(100), 74);
    EXPECT_FLOAT_EQ(ScreenUtil::CalcDimension(100.0f), 100.0f * 1000.0f / 1350.0f);
    Set(720, 1280, 480);
    // Fits 10 * 720 / 1080 = 6.67 rounded to nearest; the square screen's divisor of 1350 would
    // give 5.33.
    EXPECT_EQ(ScreenUtil::CalcDimension(10), 7);
    Set(1080, 1920, 480);
    // 480 dpi is three times the 160 dpi baseline, hence 300 pixels to 100 dp.
    EXPECT_EQ(ScreenUtil::GetDP(300), 100);
    EXPECT_EQ(ScreenUtil::CalcPixels(100), 300);
    EXPECT_FLOAT_EQ(ScreenUtil::displaySize(), std::sqrt(2.25f * 2.25f + 4.0f * 4.0f));
    Set(1080, 1920, 0);
    // An unknown density gives 0 rather than a division by zero.
    EXPECT_EQ(ScreenUtil::displaySize(), 0.0f);
}

TEST(NumberFormat, GroupsThousands) {
    EXPECT_EQ(FormatGroupedInt(0, ","), "0");
    EXPECT_EQ(FormatGroupedInt(999, ","), "999");
    EXPECT_EQ(FormatGroupedInt(1000, ","), "1,000");
    EXPECT_EQ(FormatGroupedInt(1234567, "."), "1.234.567");
    EXPECT_EQ(FormatGroupedInt(-20000, ","), "-20,000");
}

}  // namespace
