// Frame budget of the menu and of a finished game, in real time at 60 frames a second (about
// 5 s a case) through SDL's offscreen driver: how many frames are presented, how many pixels
// they redraw and the CPU the process spends. Prints figures; checks nothing.
//   build/release/menu_frame_budget
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/game_manager.h"
#include "backends/sdl/desktop.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "content/menu_scene.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/quit_game_dialog.h"
#include "menu/main_screen.h"
#include "services/memory_settings_store.h"

namespace {

using Act = std::function<void(engine::Engine&)>;
using Input = std::function<std::vector<platform::InputEvent>(std::uint64_t)>;

struct Budget {
    std::uint64_t presented = 0;
    long long pixels = 0;
    double cpuPercent = 0;
};

MainScreen* Main(engine::Engine& e) { return e.FindObject("MainScreen")->GetComponent<MainScreen>(); }

// One real-time run of `frames` frames; the loop reports only at its close, so a budget is the
// difference of a long run and a short one. cpuPercent holds CPU seconds here.
Budget Run(int w, int h, int frames, const Act& act, double& wall, int scene, const Input& input) {
    services::MemorySettingsStore store;
    ScopedAppServices services{AppServices{.settings = &store}};
    engine::Engine e;
    e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
    content::RegisterMenuScene(e);
    content::RegisterGameScenes(e);
    content::EnsureManager(e);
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
    const std::clock_t c0 = std::clock();
    const auto t0 = std::chrono::steady_clock::now();
    backends::sdl::RunDesktop(e, o, &report);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Budget b;
    b.presented = report.presented;
    b.pixels = report.pixelsDrawn;
    b.cpuPercent = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    return b;
}

constexpr int kSettle = 60, kMeasured = 300;

Budget Measure(int w, int h, const Act& act, int scene = 0, int settle = kSettle, const Input& input = nullptr) {
    double shortWall = 0, longWall = 0;
    const Budget a = Run(w, h, settle, act, shortWall, scene, input);
    const Budget z = Run(w, h, settle + kMeasured, act, longWall, scene, input);
    Budget b;
    b.presented = z.presented - a.presented;
    b.pixels = z.pixels - a.pixels;
    b.cpuPercent = longWall > shortWall ? 100.0 * (z.cpuPercent - a.cpuPercent) / (longWall - shortWall) : 0;
    return b;
}

void Print(int w, int h, const char* what, const Budget& b) {
    const double perFrame = static_cast<double>(b.pixels) / kMeasured;
    std::printf("%dx%d %-36s presented %3llu of %d frames, %8.0f px a frame (%.2f%% of the screen), CPU %.1f%%\n", w, h,
                what, static_cast<unsigned long long>(b.presented), kMeasured, perFrame, 100.0 * perFrame / (w * h),
                b.cpuPercent);
}

}  // namespace

int main() {
    // No display and no sound card needed.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);

    struct Case {
        const char* what;
        Act act;
        int scene = 0;
        int settle = kSettle;
        Input input;
    };
    // The fast drop held from the start: an 8x14 game is over well before the measured frames.
    const Input holdDown = [](std::uint64_t frame) {
        std::vector<platform::InputEvent> v;
        if (frame == 1) v.push_back({platform::InputEventType::KeyDown, platform::Key::Down});
        return v;
    };
    const Act showFps = [](engine::Engine&) {
        GameManager::instance()->object()->FindChild("FpsDisplay/FpsCanvas")->SetActive(true);
    };
    const Case cases[] = {
        {"options screen with the FPS display", [showFps](engine::Engine& e) {
             Main(e)->ShowOptionsScreen();
             showFps(e);
         },
         0, kSettle, nullptr},
        {"8x14 game-over dialog (no new best)", nullptr, 7, 2400, holdDown},
        {"main screen (title bobbing)", nullptr, 0, kSettle, nullptr},
        {"options screen (still)", [](engine::Engine& e) { Main(e)->ShowOptionsScreen(); }, 0, kSettle, nullptr},
        {"quit dialog (game clock stopped)", [](engine::Engine& e) {
             GameManager::dialogManager->ShowDialog(e.FindObject("QuitGameDialog")->GetComponent<QuitGameDialog>());
         },
         0, kSettle, nullptr},
    };
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}})
        for (const Case& c : cases) Print(w, h, c.what, Measure(w, h, c.act, c.scene, c.settle, c.input));
    return 0;
}
