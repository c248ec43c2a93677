// Screenshots for a person to look at, not checked: run with --gtest_also_run_disabled_tests
// --gtest_filter='Screens.*' and set BLOCKFALL_SCREENS_PREFIX (default "shot_"); the pictures go
// to <build>/screens/ as BMP.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "gameplay/board_geometry.h"
#include "gameplay/game_controller.h"
#include "gameplay/object_pooler.h"
#include "fakes/memory_settings_store.h"
#include "menu/main_screen.h"
#include "sdl_test_util.h"

namespace {

// An unset variable falls back to shot_, while one set to an empty string is used as it is, so the
// file names then carry no prefix.
std::string Prefix() {
    const char* p = std::getenv("BLOCKFALL_SCREENS_PREFIX");
    return p ? p : "shot_";
}

// Runs the real desktop loop in this process for the given number of frames and has it write one
// BMP, named by prefix and name. Either callback may be null: act runs once, at frame 5, and input
// is asked for events on each frame. Each call builds its own store and engine, so a dialog opened
// for one picture starts from nothing in the next.
void Shot(const std::string& name, int w, int h, int scene, int frames, std::function<void(engine::Engine&)> act,
          std::function<std::vector<platform::InputEvent>(std::uint64_t)> input = nullptr) {
    // This has to come before RunDesktop, because SDL reads the two variables when it starts a
    // subsystem.
    sdltest::UseVirtualDevices();
    // The services below keep a pointer to this store, so it is declared first and destroyed after
    // them.
    fakes::MemorySettingsStore store;
    store.SetInt("selected_blocks", 1);
    ScopedAppServices services{AppServices{.settings = &store}};
    // The same seed for each picture keeps the random sequence equal from one run to the next;
    // together with the fixed step below, two sets of pictures can be compared.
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
    // By frame 5 the first scene is up, so act can find its objects by name. Both callbacks are
    // tested first, since calling an empty std::function throws. The captures are references,
    // which is enough because RunDesktop returns before they go out of scope.
    o.scriptedInput = [&](std::uint64_t frame) {
        if (frame == 5 && act) act(e);
        return input ? input(frame) : std::vector<platform::InputEvent>{};
    };
    // ASSERT leaves only this helper, so after a failed run the caller still goes on to the next
    // picture.
    ASSERT_EQ(backends::sdl::RunDesktop(e, o), 0);
}

// Works only while the scene with the MainScreen object is loaded, so the callers here all start
// in scene 0.
MainScreen* Main(engine::Engine& e) { return e.FindObject("MainScreen")->GetComponent<MainScreen>(); }

TEST(Screens, DISABLED_All) {
    // Eight pictures for each of the two shapes; the suffix keeps the sixteen file names apart.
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
            // Down is held from frame 1 to 30, 41 to 70 and so on, leaving a gap of about ten
            // frames in each cycle of 40.
            if (frame % 40 == 1) v.push_back({platform::InputEventType::KeyDown, platform::Key::Down});
            if (frame % 40 == 30) v.push_back({platform::InputEventType::KeyUp, platform::Key::Down});
            // Left is tapped for one frame in every second cycle (35, 115, 195), inside a gap
            // where Down is up, so the pieces do not all fall in the same columns.
            if (frame % 80 == 35) v.push_back({platform::InputEventType::KeyDown, platform::Key::Left});
            if (frame % 80 == 36) v.push_back({platform::InputEventType::KeyUp, platform::Key::Left});
            return v;
        };
        Shot("game_8x14_" + s, w, h, 7, 200, nullptr, drop);
        Shot("game_14x28_" + s, w, h, 6, 300, nullptr, drop);
        // The frame-rate display in its corner, as F3 shows it.
        Shot("fps_game_10x18_" + s, w, h, 1, 130, [](engine::Engine&) {
            GameManager::instance()->object()->FindChild("FpsDisplay/FpsCanvas")->SetActive(true);
        });
        // Sparks of a row cleared along the bottom, a few frames into their burst: none outside the well.
        Shot("sparks_8x14_" + s, w, h, 7, 14, [](engine::Engine& e) {
            // Run at frame 5 of 14, so the picture is taken when the sparks are less than ten
            // frames old.
            auto* gc = e.FindObject("GameController")->GetComponent<GameController>();
            auto* pool = gc->object()->GetComponent<ObjectPooler>();
            for (int c = 0; c < gc->cols; ++c)
                if (engine::Object* fx = pool->GetPooledObject()) {
                    // Cells are half a unit apart. The bottom row lies rows - 1 steps under the
                    // top one: with 14 rows that is 6.5 units below Row0Y, and the eighth column
                    // is 3.5 units right of Column0X. The place is set before the object is
                    // activated, so the burst does not begin where the object was last used. A
                    // null from the pool just leaves that column without sparks.
                    fx->SetPosition({board_geometry::Column0X(gc->cols) + 0.5f * static_cast<float>(c),
                                     board_geometry::Row0Y(gc->rows) - 0.5f * static_cast<float>(gc->rows - 1), 0});
                    fx->SetActive(true);
                }
        });
    }
}

}  // namespace

namespace {

// Frame budget of the menu, real time at 60 frames a second (about 5 s a case): how many frames
// are presented, how many pixels they redraw and the CPU the process spends. Prints figures.
struct Budget {
    std::uint64_t presented = 0;
    long long pixels = 0;
    // Holds CPU seconds when it comes from RunMenu and a true percentage only when it comes from
    // MeasureMenu.
    double cpuPercent = 0;
};

// One real-time run of `frames` frames; the loop reports only at its close, so a budget is the
// difference of a long run and a short one.
Budget RunMenu(int w, int h, int frames, const std::function<void(engine::Engine&)>& act, double& wall, int scene = 0,
               const std::function<std::vector<platform::InputEvent>(std::uint64_t)>& input = nullptr) {
    sdltest::UseVirtualDevices();
    fakes::MemorySettingsStore store;
    ScopedAppServices services{AppServices{.settings = &store}};
    engine::Engine e;
    e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
    content::RegisterMenuScene(e);
    content::RegisterGameScenes(e);
    content::EnsureManager(e);
    // Unlike in Shot, fixedStep is left unset, because the real time taken is part of the
    // measurement, and no screenshot is asked for.
    backends::sdl::DesktopOptions o;
    o.windowW = w;
    o.windowH = h;
    o.renderer = "software";
    o.firstScene = scene;
    o.maxFrames = frames;
    o.scriptedInput = [&](std::uint64_t frame) {
        if (frame == 5 && act) act(e);
        return input ? input(frame) : std::vector<platform::InputEvent>{};
    };
    backends::sdl::DesktopReport report;
    // Both clocks start after the engine is built and the scenes are registered. What RunDesktop
    // spends on opening and closing is still inside; MeasureMenu removes it by subtraction.
    const std::clock_t c0 = std::clock();
    const auto t0 = std::chrono::steady_clock::now();
    backends::sdl::RunDesktop(e, o, &report);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Budget b;
    b.presented = report.presented;
    b.pixels = report.pixelsDrawn;
    b.cpuPercent = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;  // seconds here
    return b;
}

// At 60 frames a second this is one second to settle and five measured. kMeasured is also the
// divisor in the printed figures, so the two stay in step when it is changed.
constexpr int kSettle = 60, kMeasured = 300;

// Runs the same case twice, for settle and for settle + kMeasured frames, and subtracts. Start-up,
// close and act are in both runs and cancel out, which needs settle to be greater than 5 so that
// the short run reaches act too.
Budget MeasureMenu(int w, int h, const std::function<void(engine::Engine&)>& act, int scene = 0, int settle = kSettle,
                   const std::function<std::vector<platform::InputEvent>(std::uint64_t)>& input = nullptr) {
    double shortWall = 0, longWall = 0;
    const Budget a = RunMenu(w, h, settle, act, shortWall, scene, input);
    const Budget z = RunMenu(w, h, settle + kMeasured, act, longWall, scene, input);
    Budget b;
    b.presented = z.presented - a.presented;
    b.pixels = z.pixels - a.pixels;
    // For example, 0.4 CPU seconds in a run of 1.5 s and 0.9 in one of 6.5 s give 100 * 0.5 / 5 =
    // 10%. If the long run did not take longer, the result is 0 instead of a division by zero or a
    // negative share.
    b.cpuPercent = longWall > shortWall ? 100.0 * (z.cpuPercent - a.cpuPercent) / (longWall - shortWall) : 0;
    return b;
}

// Five cases for each of two window sizes, each run twice. An ordinary case takes 60 + 360 frames,
// about 7 s, and the game-over case 2400 + 2700, about 85 s, so the whole test needs nearly four
// minutes.
TEST(Screens, DISABLED_MenuFrameBudget) {
    struct Case {
        const char* what;
        std::function<void(engine::Engine&)> act;
    };
    const Case cases[] = {
        {"main screen (title bobbing)", nullptr},
        {"options screen (still)", [](engine::Engine& e) { Main(e)->ShowOptionsScreen(); }},
        {"quit dialog (game clock stopped)", [](engine::Engine& e) {
             GameManager::dialogManager->ShowDialog(e.FindObject("QuitGameDialog")->GetComponent<QuitGameDialog>());
         }},
    };
    // The fast drop held from the start: an 8x14 game is over well before the measured frames.
    const auto holdDown = [](std::uint64_t frame) {
        std::vector<platform::InputEvent> v;
        // One press with no release is enough: a key counts as held until its KeyUp arrives.
        if (frame == 1) v.push_back({platform::InputEventType::KeyDown, platform::Key::Down});
        return v;
    };
    const auto showFps = [](engine::Engine&) {
        GameManager::instance()->object()->FindChild("FpsDisplay/FpsCanvas")->SetActive(true);
    };
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        struct GameCase {
            const char* what;
            std::function<void(engine::Engine&)> act;
            // A game must first be played to its end, so its settle time is set per case: 2400
            // frames are 40 s of play before the measured part begins.
            int scene, settle;
            std::function<std::vector<platform::InputEvent>(std::uint64_t)> input;
        };
        const GameCase more[] = {
            {"options screen with the FPS display", [showFps](engine::Engine& e) {
                 Main(e)->ShowOptionsScreen();
                 showFps(e);
             }, 0, kSettle, nullptr},
            {"8x14 game-over dialog (no new best)", nullptr, 7, 2400, holdDown},
        };
        for (const GameCase& c : more) {
            const Budget b = MeasureMenu(w, h, c.act, c.scene, c.settle, c.input);
            // The pixels are averaged over all measured frames, not only the presented ones. At
            // 540x960, 15,552,000 pixels in 300 frames are 51,840 a frame, or 10% of the screen.
            std::printf("%dx%d %-34s presented %3llu of %d frames, %8.0f px a frame (%.2f%% of the screen), CPU %.1f%%\n",
                        w, h, c.what, static_cast<unsigned long long>(b.presented), kMeasured,
                        static_cast<double>(b.pixels) / kMeasured, 100.0 * static_cast<double>(b.pixels) / kMeasured / (w * h),
                        b.cpuPercent);
        }
        for (const Case& c : cases) {
            const Budget b = MeasureMenu(w, h, c.act);
            std::printf("%dx%d %-34s presented %3llu of %d frames, %8.0f px a frame (%.2f%% of the screen), CPU %.1f%%\n",
                        w, h, c.what, static_cast<unsigned long long>(b.presented), kMeasured,
                        static_cast<double>(b.pixels) / kMeasured, 100.0 * static_cast<double>(b.pixels) / kMeasured / (w * h),
                        b.cpuPercent);
        }
    }
}

}  // namespace
