// The ads and the privacy questions drawn for real through SDL's offscreen driver, portrait
// and landscape, with the local ad network delivering by frames. The pictures go to
// build/screens/ for a person to look at; the test checks what each picture must hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/sdl/desktop.h"
#include "backends/sdl/picture.h"
#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "dialogs/dialog_manager.h"
#include "engine/random.h"
#include "fakes/fake_clock.h"
#include "fakes/memory_settings_store.h"
#include "fakes/recording_url_opener.h"
#include "menu/main_screen.h"
#include "privacy/eu_user_dialog.h"
#include "sdl_test_util.h"
#include "services/local_ad_network.h"

namespace {

// One picture to take: the settings the player comes with, the scene to start in, and a script
// that is asked for input with the frame number. A script may also act on the running app directly
// and return no input.
struct Shot {
    const char* name;
    // First has no settings at all, Returning has first_game_start, and EuChosen adds to that an
    // EU mark and a given consent. These settings decide which privacy question, if any, stands
    // over the menu.
    enum class Player { First,
                        Returning,
                        EuChosen } player;
    int scene;
    std::function<std::vector<platform::InputEvent>(std::uint64_t)> script;
    const char* dialog;  // the dialog on top at the end; null: none
};

std::vector<platform::InputEvent> None() { return {}; }

std::vector<Shot> Shots() {
    using platform::InputEvent;
    using platform::InputEventType;
    using platform::Key;
    return {
        {"ads_main_banner", Shot::Player::Returning, 0, [](std::uint64_t) { return None(); }, nullptr},
        {"ads_eu_question", Shot::Player::First, 0, [](std::uint64_t) { return None(); }, "EuUserDialog"},
        {"ads_consent", Shot::Player::First, 0,
         [](std::uint64_t f) {
             // Answering the first question on frame 10 brings up the consent dialog this shot is
             // about. If the first dialog is not the expected one, nothing is answered and the
             // check of the top dialog fails.
             DialogManager* dm = GameManager::dialogManager.get();
             if (f == 10 && dm)
                 if (auto* eu = dynamic_cast<EuUserDialog*>(dm->activeDialog())) eu->Yes();
             return None();
         },
         "PrivacyPolicyConsentDialog"},
        {"ads_interstitial", Shot::Player::Returning, 0,
         [](std::uint64_t f) {
             // By frame 40 the ad network, with its latency of half a second, has had time to
             // deliver, and enough of the 90 frames remain for the ad to be drawn.
             if (f == 40 && GameManager::ads) GameManager::ads->ShowInterstitial();
             return None();
         },
         nullptr},
        {"ads_options_privacy", Shot::Player::EuChosen, 0,
         [](std::uint64_t f) {
             if (f == 40)
                 if (engine::Object* o = engine::Engine::Current()->FindObject("MainScreen"))
                     o->GetComponent<MainScreen>()->ShowOptionsScreen();
             return None();
         },
         nullptr},
        {"ads_pause_banner", Shot::Player::Returning, 1,
         [](std::uint64_t f) {
             // The key goes down on frame 10 and up on 11, like a short press, and the dialog it
             // opens stays up until the picture is taken.
             std::vector<InputEvent> v;
             if (f == 10) v.push_back({InputEventType::KeyDown, Key::Escape});
             if (f == 11) v.push_back({InputEventType::KeyUp, Key::Escape});
             return v;
         },
         "QuitToMainMenuDialog"},
    };
}

TEST(AdsPictures, BannerQuestionsInterstitialAndPausePortraitAndLandscape) {
    sdltest::UseVirtualDevices();
    const std::filesystem::path dir = sdltest::ShotsDir();
    for (const Shot& shot : Shots()) {
        for (const sdltest::ShotSize& s : sdltest::kShotSizes) {
            const std::string what = std::string(shot.name) + " " + s.tag;
            // Store, clock, opener and network are made anew for each shot and size, so an answer
            // or an ad from one picture cannot show in the next.
            fakes::MemorySettingsStore store;
            if (shot.player != Shot::Player::First) store.SetInt("first_game_start", 0);
            if (shot.player == Shot::Player::EuChosen) {
                store.SetInt("eu_user", 1);
                store.SetString("privacy_consent_given_at", "1");
            }
            fakes::FakeClock clock;
            fakes::RecordingUrlOpener opener;
            services::LocalAdNetwork net({.latency = 0.5}, &opener, services::LocalAdNetwork::Delivery::Frames);
            // Declared after the objects it points to, so it is destroyed before them and the
            // services never point to something already gone.
            ScopedAppServices services{AppServices{.settings = &store, .clock = &clock, .urlOpener = &opener, .adNetwork = &net}};
            engine::Random::InitState(5);
            const std::string path = (dir / (std::string(shot.name) + "_" + s.tag + ".bmp")).string();
            {
                // The block ends the engine's life before the cleanup and the picture check below.
                // The dialog checks must stay inside it, while the scene still exists.
                engine::Engine e;
                e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
                content::RegisterMenuScene(e);
                content::RegisterGameScenes(e);
                backends::sdl::DesktopOptions o;
                o.windowW = s.w;
                o.windowH = s.h;
                o.renderer = "software";
                o.firstScene = shot.scene;
                // The latest scripted action is on frame 40, so 90 frames leave time for its
                // result to appear on screen.
                o.maxFrames = 90;
                // Steps of fixed length, together with the seed set above, keep the picture
                // independent of how fast the machine draws.
                o.fixedStep = true;
                o.screenshotPath = path;
                o.scriptedInput = shot.script;
                o.adOverlay = &net;
                ASSERT_EQ(backends::sdl::RunDesktop(e, o), 0) << what;
                DialogManager* dm = GameManager::dialogManager.get();
                ASSERT_NE(dm, nullptr);
                if (shot.dialog) {
                    // This has to stop the test, since the next line reads the dialog's name
                    // through the same pointer.
                    ASSERT_NE(dm->activeDialog(), nullptr) << what;
                    EXPECT_EQ(dm->activeDialog()->object()->name(), shot.dialog) << what;
                }
            }
            // The queue is shared by the whole process, so work left over from this engine is
            // dropped before the next shot starts another.
            MainThreadExecutor::ClearAll();
            backends::sdl::Picture pic;
            ASSERT_TRUE(backends::sdl::LoadBmp(path, pic)) << path;
            // A picture as wide as the window shows that the size asked for was really used, which
            // tells portrait from landscape.
            EXPECT_EQ(pic.width, s.w);
        }
    }
}

}  // namespace
