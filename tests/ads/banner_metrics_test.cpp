// The banner's room on screen and the rectangle's position, across screens.
#include <gtest/gtest.h>

#include "platform/ad_network.h"
#include "support/ads_world.h"

namespace {

using Kind = fakes::ScriptedAdNetwork::Kind;
using Metrics = support::AdsWorld;

// Expected pixels are the units times dpi / 160, with a factor of 1 when the dpi is unknown: 1920
// pixels at 480 dpi are 640 units high, the row expects 50 units, and 50 x 3 = 150 pixels. The
// 400-unit row pins the edge to the lower side: 800 / 2 = 400 still gives 32.
TEST_F(Metrics, BannerHeightWhenTheViewReportsNothing) {
    const struct {
        const char* name;
        int width, height;
        float dpi;
        int units;
        float pixels;
    } cases[] = {
        {"portrait phone, 640 units high", 1080, 1920, 480, 50, 150},
        {"portrait tablet, 1280 units high", 1600, 2560, 320, 90, 180},
        {"landscape phone, 360 units high", 1920, 1080, 480, 32, 96},
        {"landscape phone at the 400-unit edge", 1600, 800, 320, 32, 64},
        {"landscape tablet: diagonal of 7 inches or more", 2560, 1600, 400, 50, 125},
        {"landscape, 720 units high", 2560, 1440, 320, 50, 100},
        {"small portrait, unknown dpi", 480, 720, 0, 50, 50},
        {"tall portrait, unknown dpi", 720, 1280, 0, 90, 90},
        {"small landscape, unknown dpi", 640, 400, 0, 32, 32},
        {"landscape, unknown dpi, 600 pixels high", 1024, 600, 0, 50, 50},
    };
    Start();
    ads().ShowBanner();
    Step();
    // A reported height of 0 makes bannerHeight() fall back on the computed size. The banner has
    // to be visible for this, as a hidden one has height 0 whatever the screen.
    net.ad(Kind::Banner)->height = 0;
    net.FireLoaded(Kind::Banner);
    Step();
    ASSERT_TRUE(ads().isBannerVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreen(c.width, c.height, c.dpi);
        EXPECT_EQ(AdsManager::bannerTypeHeight(), c.units);
        // The network sizes its smart banner by the same rules.
        EXPECT_EQ(platform::SmartBannerHeightUnits(c.width, c.height, c.dpi), c.units);
        EXPECT_FLOAT_EQ(ads().bannerHeight(), c.pixels);
    }
    ads().HideBanner();
    EXPECT_EQ(ads().bannerHeight(), 0);
}

// In each row x is the screen width less 300, whatever the dpi. Where the dpi difference is not 1,
// y shrinks by it: 2560 x 1600 expects 280 at 320 dpi and 280 / 1.5625 = 179.2, cut to 179, at 400
// dpi.
TEST_F(Metrics, RectanglePositionTable) {
    const struct {
        int width, height;
        float dpi;
        int x, y;
        float dpiDifference;
    } cases[] = {
        {2880, 1440, 560, 2580, 80, 1}, {2560, 1800, 320, 2260, 330, 1}, {2560, 1600, 320, 2260, 280, 1}, {2560, 1600, 400, 2260, 179, 1.5625f}, {2560, 1440, 560, 2260, 80, 1}, {2048, 1536, 320, 1748, 260, 1}, {1920, 1200, 320, 1620, 175, 1}, {1920, 1080, 420, 1620, 82, 1}, {1920, 1080, 480, 1620, 57, 1.4285715f}, {1280, 800, 213, 980, 0, 1}, {1600, 2560, 320, 1300, 0, 1},  // portrait never matches
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.dpi));
        SetScreen(c.width, c.height, c.dpi);
        const AdsManager::Position p = AdsManager::rectangleBannerRightCenterPosition();
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(AdsManager::rectBannerDpiDifference(), c.dpiDifference);
    }
    // The size, unlike x, scales with dpi / 160: 400 / 160 = 2.5, so 300 x 250 becomes 750 x 625.
    // With the dpi unknown the factor is 1.
    SetScreen(2560, 1600, 400);
    EXPECT_FLOAT_EQ(AdsManager::rectangleBannerWidth(), 750);
    EXPECT_FLOAT_EQ(AdsManager::rectangleBannerHeight(), 625);
    SetScreen(2560, 1600, 0);
    EXPECT_FLOAT_EQ(AdsManager::rectangleBannerWidth(), 300);
}

TEST_F(Metrics, RectanglePreferredOnlyOnListedLandscapeScreensWithoutASideCutOut) {
    Start();
    platform::ScreenMetrics m{2560, 1600, 320, platform::DeviceOrientation::LandscapeLeft, {0, 0, 2560, 1600}};
    SetScreen(m);
    EXPECT_TRUE(AdsManager::isRectangleBannerPreferredInLandscape());
    // The same screen turned the other way, with 80 pixels lost at the side, is refused. The
    // orientation is then changed back with the cut-out kept, which shows that the cut-out alone
    // does not cause the refusal.
    m.orientation = platform::DeviceOrientation::LandscapeRight;
    m.safeArea = {80, 0, 2480, 1600};  // a cut-out at the side
    SetScreen(m);
    EXPECT_FALSE(AdsManager::isRectangleBannerPreferredInLandscape());
    m.orientation = platform::DeviceOrientation::LandscapeLeft;  // the left turn is let through
    SetScreen(m);
    EXPECT_TRUE(AdsManager::isRectangleBannerPreferredInLandscape());
    // Landscape alone is not enough: this is the screen whose y is 0 in the position table.
    SetScreen(1280, 800, 213);
    EXPECT_FALSE(AdsManager::isRectangleBannerPreferredInLandscape());
    SetScreen(1600, 2560, 320);
    EXPECT_FALSE(AdsManager::isRectangleBannerPreferredInLandscape());
}

}  // namespace
