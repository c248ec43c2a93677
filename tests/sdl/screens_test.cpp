// Screenshots for a person to look at, not checked: run with --gtest_also_run_disabled_tests
// --gtest_filter='Screens.*' and set BLOCKFALL_SCREENS_PREFIX (default "shot_"); the pictures go
// to <build>/screens/ as BMP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>

#include "app/app_services.h"
#include "app/game_manager.h"
#include "backends/sdl/desktop.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "content/menu_scene.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/quit_game_dialog.h"
#include "engine/random.h"
#include "fakes/memory_settings_store.h"
#include "menu/main_screen.h"
#include "sdl_test_util.h"

namespace {

std::string Prefix() {
    const char* p = std::getenv("BLOCKFALL_SCREENS_PREFIX");
    return p ? p : "shot_";
}

void Shot(const std::string& name, int w, int h, int scene, int frames, std::function<void(engine::Engine&)> act,
          std::function<std::vector<platform::InputEvent>(std::uint64_t)> input = nullptr) {
    sdltest::UseVirtualDevices();
    fakes::MemorySettingsStore store;
    store.SetInt("selected_blocks", 1);
    ScopedAppServices services{AppServices{.settings = &store}};
    engine::Random::InitState(7);
    engine::Engine e;
    e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
    content::RegisterMenuScene(e);
    content::RegisterGameScenes(e);
    content::EnsureManager(e);
    const std::string dir = std::string(BLOCKFALL_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(dir);
    backends::sdl::DesktopOptions o;
    o.windowW = w;
    o.windowH = h;
    o.renderer = "software";
    o.firstScene = scene;
    o.maxFrames = frames;
    o.fixedStep = true;
    o.screenshotPath = dir + Prefix() + name + ".bmp";
    o.scriptedInput = [&](std::uint64_t frame) {
        if (frame == 5 && act) act(e);
        return input ? input(frame) : std::vector<platform::InputEvent>{};
    };
    ASSERT_EQ(backends::sdl::RunDesktop(e, o), 0);
}

MainScreen* Main(engine::Engine& e) { return e.FindObject("MainScreen")->GetComponent<MainScreen>(); }

TEST(Screens, DISABLED_All) {
    for (auto [suffix, w, h] : {std::tuple{"portrait", 540, 960}, std::tuple{"landscape", 960, 540}}) {
        const std::string s = suffix;
        Shot("main_" + s, w, h, 0, 40, nullptr);
        Shot("options_" + s, w, h, 0, 40, [](engine::Engine& e) { Main(e)->ShowOptionsScreen(); });
        Shot("blocks_" + s, w, h, 0, 40, [](engine::Engine& e) { Main(e)->ShowBlocksSelectionScreen(); });
        Shot("quit_" + s, w, h, 0, 40, [](engine::Engine& e) {
            GameManager::dialogManager->ShowDialog(e.FindObject("QuitGameDialog")->GetComponent<QuitGameDialog>());
        });
        // Hold the fast drop for a while so a few pieces have landed.
        auto drop = [](std::uint64_t frame) {
            std::vector<platform::InputEvent> v;
            if (frame % 40 == 1) v.push_back({platform::InputEventType::KeyDown, platform::Key::Down});
            if (frame % 40 == 30) v.push_back({platform::InputEventType::KeyUp, platform::Key::Down});
            if (frame % 80 == 35) v.push_back({platform::InputEventType::KeyDown, platform::Key::Left});
            if (frame % 80 == 36) v.push_back({platform::InputEventType::KeyUp, platform::Key::Left});
            return v;
        };
        Shot("game_8x14_" + s, w, h, 7, 400, nullptr, drop);
        Shot("game_14x28_" + s, w, h, 6, 400, nullptr, drop);
    }
}

}  // namespace
