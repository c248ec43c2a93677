// Every dialog and a toast drawn for real through SDL's offscreen driver, portrait and
// landscape. The pictures go to build/screens/ for a person to look at; the test checks that
// the panel is drawn where it belongs and that nothing of it leaves the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/sdl/desktop.h"
#include "backends/sdl/picture.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/no_internet_connection_dialog.h"
#include "dialogs/toast_manager.h"
#include "engine/random.h"
#include "engine/rect_transform.h"
#include "fakes/fake_http_client.h"
#include "fakes/memory_settings_store.h"
#include "sdl_test_util.h"
#include "ui/theme.h"

namespace {

// One picture to take: `script` is handed the frame number and either returns key events for the
// run or acts on the game directly and returns none. `name` becomes part of the file name and of
// the failure messages.
struct Shot {
    const char* name;
    // Runs once per frame before it: opens what the picture shows.
    std::function<std::vector<platform::InputEvent>(std::uint64_t)> script;
    const char* panelOwner;  // the dialog whose panel must be wholly on screen; null: a toast
};

std::vector<platform::InputEvent> None() { return {}; }

// The scripts capture nothing and go only by the frame number and the GameManager statics, so the
// same one can be run again from frame 0 at each screen size.
std::vector<Shot> Shots() {
    using platform::InputEvent;
    using platform::InputEventType;
    using platform::Key;
    return {
        {"dialog_game_over",
         [](std::uint64_t f) {
             std::vector<InputEvent> v;
             // A press every four frames, released on the next: frames 1, 5, 9 and so on up to 77
             // make 20 presses in an 80 frame run. They have to be enough to end the game, as the
             // GameOverDialog must be the active one afterwards.
             if (f % 4 == 1) v.push_back({InputEventType::KeyDown, Key::Down});
             if (f % 4 == 2) v.push_back({InputEventType::KeyUp, Key::Down});
             return v;
         },
         "GameOverDialog"},
        {"dialog_quit_to_menu",
         [](std::uint64_t f) {
             std::vector<InputEvent> v;
             // Here the game opens the dialog itself, in answer to the key. Frame 20 leaves 60 of
             // the 80 frames, 20 to 79, for it to be settled by the last one, which is the
             // picture.
             if (f == 20) v.push_back({InputEventType::KeyDown, Key::Escape});
             if (f == 21) v.push_back({InputEventType::KeyUp, Key::Escape});
             return v;
         },
         "QuitToMainMenuDialog"},
        {"dialog_feedback",
         [](std::uint64_t f) {
             DialogManager* dm = GameManager::dialogManager.get();
             if (f == 20 && dm) dm->CreateAndShowDialog(dm->feedbackTemplate.get(), true);
             return None();
         },
         "FeedbackDialog"},
        {"dialog_no_internet",
         [](std::uint64_t f) {
             DialogManager* dm = GameManager::dialogManager.get();
             if (f == 20 && dm) dm->CreateAndShowDialog(dm->noInternetConnectionTemplate.get());
             return None();
         },
         "NoInternetConnectionDialog"},
        {"dialog_no_internet_testing",
         [](std::uint64_t f) {
             DialogManager* dm = GameManager::dialogManager.get();
             if (f == 20 && dm)
                 if (auto* d = dynamic_cast<NoInternetConnectionDialog*>(dm->CreateAndShowDialog(dm->noInternetConnectionTemplate.get())))
                     d->RetryConnection();
             return None();
         },
         "NoInternetConnectionDialog"},
        {"toast",
         [](std::uint64_t f) {
             // With a null `panelOwner` the run's result and the picture's width are still
             // checked, but no panel is looked up.
             if (f == 20 && GameManager::toast) GameManager::toast->Show(GameManager::SETTINGS_KEPT_ASIDE_TEXT, ToastManager::DURATION_SHORT);
             return None();
         },
         nullptr},
        {"toast_settings_not_saved",
         [](std::uint64_t f) {
             if (f == 20 && GameManager::toast) GameManager::toast->Show(GameManager::SETTINGS_NOT_SAVED_TEXT, ToastManager::DURATION_SHORT);
             return None();
         },
         nullptr},
    };
}

TEST(DialogPictures, EveryDialogFitsPortraitAndLandscape) {
    sdltest::UseVirtualDevices();
    const std::filesystem::path dir = sdltest::ShotsDir();
    for (const Shot& shot : Shots()) {
        for (const sdltest::ShotSize& s : sdltest::kShotSizes) {
            // The store and the client are declared before the services that point to them, so
            // they are destroyed after them.
            fakes::MemorySettingsStore store;
            store.SetInt("options_immediate_block_fall", 1);
            fakes::FakeHttpClient http;  // every test stays open: the spinner keeps turning
            ScopedAppServices services{AppServices{.settings = &store, .http = &http}};
            // Seeded anew for every picture, so a run's random draws don't depend on the runs
            // before it.
            engine::Random::InitState(5);
            const std::string path = (dir / (std::string(shot.name) + "_" + s.tag + ".bmp")).string();
            {
                // The engine has a block of its own: the dialog checks need its objects alive
                // after the run, and the clean-up below needs them gone.
                engine::Engine e;
                e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
                content::RegisterGameScenes(e);
                backends::sdl::DesktopOptions o;
                o.windowW = s.w;
                o.windowH = s.h;
                o.renderer = "software";
                o.firstScene = 1;
                o.maxFrames = 80;
                o.fixedStep = true;
                o.screenshotPath = path;
                o.scriptedInput = shot.script;
                // An ASSERT leaves the whole test, so the remaining pictures are not taken; the
                // EXPECTs on the edges let them go on.
                ASSERT_EQ(backends::sdl::RunDesktop(e, o), 0) << shot.name;
                // The panel lies wholly on the screen.
                if (shot.panelOwner) {
                    DialogManager* dm = GameManager::dialogManager.get();
                    ASSERT_NE(dm, nullptr);
                    ASSERT_NE(dm->activeDialog(), nullptr) << shot.name;
                    EXPECT_EQ(dm->activeDialog()->object()->name(), shot.panelOwner);
                    engine::Object* panel = nullptr;
                    // Only direct children of the dialog's object are searched, so the panel has
                    // to sit right under it.
                    for (engine::Object* c : dm->activeDialog()->object()->children())
                        if (c->name() == "Panel") panel = c;
                    ASSERT_NE(panel, nullptr);
                    const engine::Rect r = panel->GetComponent<engine::RectTransform>()->ScreenRect();
                    EXPECT_GE(r.x, 0) << shot.name << " " << s.tag;
                    EXPECT_GE(r.y, 0) << shot.name << " " << s.tag;
                    // Half a pixel of slack for rounding, on the far edges only: on a screen 180
                    // wide a right edge at 180.4 passes and 180.6 fails, while a left edge at -0.1
                    // already fails.
                    EXPECT_LE(r.xMax(), static_cast<float>(s.w) + 0.5f) << shot.name << " " << s.tag;
                    EXPECT_LE(r.yMax(), static_cast<float>(s.h) + 0.5f) << shot.name << " " << s.tag;
                }
            }
            // The executor's queue is static and outlives the engine; emptied here, it can't run
            // leftover work in the next picture's game.
            MainThreadExecutor::ClearAll();
            backends::sdl::Picture pic;
            ASSERT_TRUE(backends::sdl::LoadBmp(path, pic)) << path;
            EXPECT_EQ(pic.width, s.w);
        }
    }
}

}  // namespace
