// A desktop window resized under the bottom banner: the banner's height in canvas units changes,
// and the options list, the block-set list and a toast on screen lay themselves out again.
#include "menu_world.h"

#include <string>
#include <tuple>

#include "ads/ads_manager.h"
#include "dialogs/toast_manager.h"
#include "dialogs/toast_message.h"
#include "fakes/scripted_ad_network.h"

namespace {

using Kind = fakes::ScriptedAdNetwork::Kind;

class ResizeLayout : public MenuWorld {
protected:
    // The desktop's start: the watch follows the window's size too; a 150-pixel banner stands.
    void StartWithBanner() {
        Start(1080, 1920);
        ASSERT_NE(net.ad(Kind::Banner), nullptr) << "the main screen asks for the banner";
        net.ad(Kind::Banner)->height = 150;
        net.FireLoaded(Kind::Banner);
        Step();
        ASSERT_TRUE(GameManager::ads->isBannerVisible());
    }
    void Resize(int w, int h) {
        backend->SetScreen(w, h);
        Step(31);  // the watch looks every half second
    }

    fakes::ScriptedAdNetwork net;
    ScopedAppServices withAds{AppServices{.settings = &store,
                                          .clock = &services.clock,
                                          .adNetwork = &net,
                                          .generalAnalytics = &analytics.general(),
                                          .standardAnalytics = &analytics.standard(),
                                          .rules = {.watchScreenResolution = true}}};
};

TEST_F(ResizeLayout, ListsEndAboveTheBannerAfterAResize) {
    struct Case {
        const char* button;
        const char* list;
    };
    for (const Case c : {Case{"MainScreen/OptionsButton", "OptionsScreen/List"},
                         Case{"MainScreen/BlocksButton", "BlocksSelectionScreen/List"}}) {
        SCOPED_TRACE(c.list);
        StartWithBanner();
        Press(c.button);
        Step();
        auto* list = Get<engine::RectTransform>(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_FLOAT_EQ(list->offsetMin().y, 150);  // 1080 x 1920 has a canvas scale of 1
        for (auto [w, h, expected] : {std::tuple{540, 960, 300.0f}, std::tuple{810, 1440, 200.0f}}) {
            Resize(w, h);
            EXPECT_FLOAT_EQ(AdsManager::BannerCanvasHeight(), expected) << w << "x" << h;
            EXPECT_FLOAT_EQ(list->offsetMin().y, expected) << w << "x" << h;
        }
        TearDown();
    }
}

TEST_F(ResizeLayout, AToastOnScreenStaysAboveTheBannerAfterAResize) {
    StartWithBanner();
    GameManager::toast->Show("Hello", ToastManager::DURATION_SHORT);
    Step();
    ToastMessage* toast = GameManager::toast->front();
    ASSERT_NE(toast, nullptr);
    engine::RectTransform* panel = toast->panel.get();
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 150 + 80);
    Resize(540, 960);
    ASSERT_EQ(GameManager::toast->front(), toast) << "still the same toast";
    EXPECT_FLOAT_EQ(panel->anchoredPosition.y, 300 + 80);
}

}  // namespace
