// The desktop loop with the local ad network: an open interstitial takes the keys and the
// mouse, its close button closes it, and a menu with a banner that stands still presents no
// new picture.
#include <gtest/gtest.h>

#include <vector>

#include "ads/ads_manager.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/sdl/desktop.h"
#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "dialogs/dialog_manager.h"
#include "fakes/fake_clock.h"
#include "fakes/memory_settings_store.h"
#include "fakes/recording_url_opener.h"
#include "sdl_test_util.h"
#include "services/local_ad_network.h"

namespace {

// Follows one ad through 400 frames: shown at frame 60, Escape at 70, a click in the middle at 80,
// a look at the state at 90, and its close button pressed at 245. The lambda both acts and
// observes, since it runs inside the loop.
TEST(AdsDesktop, AnOpenInterstitialTakesTheInputAndAStillBannerPresentsNothing) {
    sdltest::UseVirtualDevices();
    fakes::MemorySettingsStore store;
    store.SetInt("first_game_start", 0);  // a returning player outside the EU
    fakes::FakeClock clock;
    fakes::RecordingUrlOpener opener;
    services::LocalAdNetwork net({.latency = 0.5}, &opener, services::LocalAdNetwork::Delivery::Frames);
    // The services hold pointers to the four objects above, so those are declared first and
    // destroyed after them.
    ScopedAppServices services{AppServices{.settings = &store, .clock = &clock, .urlOpener = &opener, .adNetwork = &net}};
    constexpr std::uint64_t kShow = 60, kCloseable = kShow + 185;
    // Set by the lambda during the run and checked after it, because the states they describe have
    // passed by then.
    bool openAfterEscape = false, bannerUp = false;
    backends::sdl::DesktopReport report;
    {
        // The inner block destroys the engine while the ad network and the services it uses are
        // still there.
        engine::Engine e;
        e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
        content::RegisterMenuScene(e);
        content::RegisterGameScenes(e);
        backends::sdl::DesktopOptions o;
        o.windowW = 540;
        o.windowH = 960;
        o.renderer = "software";
        o.firstScene = 0;
        o.maxFrames = 400;
        // Fixed steps tie frame numbers to game time, so the plan above does not depend on the
        // speed of the machine.
        o.fixedStep = true;
        o.adOverlay = &net;
        o.scriptedInput = [&](std::uint64_t f) {
            using platform::InputEventType;
            std::vector<platform::InputEvent> v;
            if (f == kShow && GameManager::ads) {
                // Read before the interstitial opens, so it tells about the banner on the plain
                // menu.
                bannerUp = GameManager::ads->isBannerVisible();
                GameManager::ads->ShowInterstitial();
            }
            // The back key would open the quit dialog over the menu; a click on Play would start a game.
            if (f == kShow + 10) v.push_back({InputEventType::KeyDown, platform::Key::Escape});
            if (f == kShow + 11) v.push_back({InputEventType::KeyUp, platform::Key::Escape});
            // The centre of the 540 by 960 window.
            if (f == kShow + 20) v.push_back(platform::TouchEvent(InputEventType::TouchDown, 0, 270, 480));
            if (f == kShow + 21) v.push_back(platform::TouchEvent(InputEventType::TouchUp, 0, 270, 480));
            // Both have to hold: the ad is still open, and Escape has opened no dialog behind it.
            if (f == kShow + 30) openAfterEscape = net.capturesInput() && !GameManager::dialogManager->isActiveDialog();
            // The press goes out on frame 245 and the release on 246. The rectangle is asked for
            // again on each, and without a close button nothing is sent, so the ad stays open and
            // the check after the run fails.
            if (f == kCloseable || f == kCloseable + 1)
                if (auto close = net.closeButtonRect())
                    v.push_back(platform::TouchEvent(f == kCloseable ? InputEventType::TouchDown : InputEventType::TouchUp, 0,
                                                     close->x + close->width / 2, close->y + close->height / 2));
            return v;
        };
        ASSERT_EQ(backends::sdl::RunDesktop(e, o, &report), 0);
        EXPECT_FALSE(net.capturesInput()) << "the close button closed it";
        EXPECT_EQ(e.activeSceneIndex(), 0) << "the click under the ad started no game";
    }
    // Tasks still queued when the engine is gone must not run in a later test.
    MainThreadExecutor::ClearAll();
    EXPECT_TRUE(bannerUp);
    EXPECT_TRUE(openAfterEscape) << "the back key went to the ad, not to the menu";
    // The limit is frame 255 of 400, so for the last 145 frames or more no picture was presented.
    EXPECT_LT(report.lastPresentedFrame, kCloseable + 10) << "the menu with its banner stood still afterwards";
    EXPECT_EQ(report.frames, 400u);
}

}  // namespace
