// The ads and privacy flow through the whole app on the headless back end, with the local
// ad network delivering by frames: the first start's questions, the banner over the menu,
// interstitials between games, and the game clock under an open interstitial.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "app/settings_keys.h"
#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "engine/rect_transform.h"
#include "services/local_ad_network.h"
#include "support/shell_world.h"

namespace {

using services::AdOp;
using services::AdPlacement;
using services::LocalAdNetwork;

// The whole app (support::ShellWorld) with the real menu and the local ad network over it.
class AdsFlow : public ::testing::Test {
protected:
    void SetUp() override { MainThreadExecutor::ClearAll(); }
    // The app goes before the network its ads came from.
    void TearDown() override {
        w.backend.reset();
        w.engine.reset();
    }

    void Start() {
        net.SetTraceSink([this](AdPlacement p, AdOp op, std::optional<bool>) {
            if (op == AdOp::Show && p == AdPlacement::Interstitial) ++interstitialsShown;
        });
        w.ChangeServices([this](AppServices& s) {
            s.adNetwork = &net;
            s.http = nullptr;  // the flow asks nothing of the net but its ads
        });
        w.Open();
        backend->SetAdOverlay(&net);
        content::RegisterMenuScene(*engine);
        content::RegisterGameScenes(*engine);
        engine->Start(content::kMenuSceneIndex);
        Step();
    }

    // Frames of 1/60 s, the local clock running with them.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.Advance(kTicksPerFrame);
            backend->Step();
        }
    }
    void Tap(float x, float y) {
        backend->TouchDown(7, x, y);
        Step();
        backend->TouchUp(7, x, y);
        Step();
    }
    void PressKey(platform::Key k) {
        backend->KeyDown(k);
        Step();
        backend->KeyUp(k);
        Step();
    }
    engine::Object* Active(const std::string& name) const { return w.Active(name); }
    void Press(const std::string& name) {
        engine::Object* o = Active(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
        Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    // Drops pieces until the game-over dialog stands; false if it never comes.
    bool PlayToTheEnd() {
        for (int i = 0; i < 400 && !Active("GameOverDialog"); ++i) PressKey(platform::Key::Down);
        return Active("GameOverDialog") != nullptr;
    }
    // Waits out the close countdown and taps the close button, as a player does.
    void CloseTheInterstitial() {
        Step(static_cast<int>(LocalAdNetwork::kCloseDelay * 60) + 1);
        const auto close = net.closeButtonRect();
        ASSERT_TRUE(close.has_value());
        Tap(close->x + close->width * 0.5f, close->y + close->height * 0.5f);
        Step(2);  // the closed notification reaches the manager through the executor
    }
    AdsManager& ads() { return *GameManager::ads.get(); }

    // Ten million ticks make a second. The division drops the remainder: 166,666 ticks a frame, so
    // 60 frames are 40 ticks short of a second.
    static constexpr platform::FileTime kTicksPerFrame = 10'000'000 / 60;

    support::ShellWorld w;
    fakes::MemorySettingsStore& store = w.store;
    fakes::FakeClock& clock = w.clock;
    fakes::RecordingUrlOpener& opener = w.urls;
    std::unique_ptr<engine::Engine>& engine = w.engine;
    std::unique_ptr<backends::headless::HeadlessBackend>& backend = w.backend;
    LocalAdNetwork net{services::LocalAdConfig{.latency = 0.5}, &opener, LocalAdNetwork::Delivery::Frames};
    int interstitialsShown = 0;
};

TEST_F(AdsFlow, FirstStartYesNonPersonalisedThenGamesWithOneInterstitialPerNinetySecondsAndOneAtTheMenu) {
    store.SetInt(settings_keys::kBoardType.name, 6);  // the smallest board ends soonest
    store.SetInt(settings_keys::kImmediateBlockFall.name, 1);
    Start();
    ASSERT_EQ(GameManager::instance()->boardType, 6) << "the games below are short by their settings, not by chance";
    ASSERT_TRUE(GameManager::instance()->immediateBlockFall);
    ASSERT_NE(Active("EuUserDialog"), nullptr) << "the first start asks where the player lives";
    Step(40);
    EXPECT_FALSE(ads().isBannerVisible()) << "no banner before the questions are answered";
    Press("YesButton");
    ASSERT_NE(Active("PrivacyPolicyConsentDialog"), nullptr);
    const std::size_t answeredAt = net.requests().size();
    Press("NonPersonalizedButton");
    Step(31);
    EXPECT_TRUE(ads().isBannerVisible()) << "the consent dialog's close asks for the banner";
    EXPECT_TRUE(ads().isInterstitialLoaded()) << "the main screen preloaded one";

    Press("PlayButton");
    Step();
    EXPECT_FALSE(ads().isBannerVisible()) << "a game hides the banner";
    ASSERT_TRUE(PlayToTheEnd());
    Press("RestartButton");
    EXPECT_TRUE(net.capturesInput()) << "the first restart of the run shows the interstitial";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the new game waits under it";
    CloseTheInterstitial();
    EXPECT_FALSE(net.capturesInput());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    ASSERT_TRUE(PlayToTheEnd());
    ASSERT_LT(clock.NowFileTime() - ads().interstitialLastShownTime(), 90 * 10'000'000LL) << "still within 90 s";
    Press("RestartButton");
    EXPECT_FALSE(net.capturesInput()) << "a second restart within 90 seconds shows none";
    EXPECT_EQ(interstitialsShown, 1);

    ASSERT_TRUE(PlayToTheEnd());
    Step(31);  // these games end quicker than the new load's half second
    ASSERT_TRUE(ads().isInterstitialLoaded()) << "the closed one was followed by a new load";
    Press("BackToMenuButton");
    Step(2);
    EXPECT_NE(Active("MainScreen"), nullptr);
    EXPECT_TRUE(net.capturesInput()) << "entering the menu shows the interstitial, with no 90-second rule";
    EXPECT_EQ(interstitialsShown, 2);
    CloseTheInterstitial();
    Step(31);
    EXPECT_TRUE(ads().isBannerVisible()) << "the main screen's banner is back";

    const std::vector<services::AdRequestRecord> loads = net.requests();
    ASSERT_GT(loads.size(), answeredAt);
    ASSERT_EQ(answeredAt, 1u) << "only the first interstitial was asked for before the answers";
    EXPECT_FALSE(loads[0].npa) << "before the answers the defaults hold: plain";
    int banners = 0, interstitials = 0;
    for (std::size_t i = answeredAt; i < loads.size(); ++i) {
        EXPECT_TRUE(loads[i].npa) << "load " << i << " of " << services::PlacementName(loads[i].placement);
        ++(loads[i].placement == AdPlacement::Banner ? banners : interstitials);
    }
    EXPECT_GE(banners, 1);
    EXPECT_GE(interstitials, 2);
}

TEST_F(AdsFlow, APausedGameUnderAnInterstitialStaysStillWhenTheDialogBeneathHides) {
    store.SetInt("first_game_start", 0);  // a returning player outside the EU
    store.SetInt(settings_keys::kBoardType.name, 6);
    Start();
    Step(31);
    ASSERT_TRUE(ads().isInterstitialLoaded());
    Press("PlayButton");
    Step();
    // The quit dialog pauses the game; the game-over dialog comes over it and restarts.
    PressKey(platform::Key::Escape);
    ASSERT_NE(Active("QuitToMainMenuDialog"), nullptr);
    EXPECT_TRUE(ads().isBannerVisible() || ads().isBannerLoading()) << "the pause asks for the banner";
    engine::Object* gameOver = engine->FindObject("GameOverDialog");
    ASSERT_NE(gameOver, nullptr);
    GameManager::dialogManager->ShowDialog(gameOver->GetComponent<DialogWindow>());
    Press("RestartButton");  // hides every dialog, the quit dialog too, and reloads the game
    ASSERT_TRUE(net.capturesInput());
    const float stoodStillAt = engine::Time::time();
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_EQ(engine::Time::time(), stoodStillAt) << "frame " << i << " after the restart: the game runs under the ad";
    }
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(ads().isBannerVisible()) << "the new game hid the banner";
    CloseTheInterstitial();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
