#include "desktop_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "app/game_manager.h"
#include "app/prefs.h"
#include "app/settings_keys.h"
#include "backends/sdl/desktop.h"
#include "content/board_sizes.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "content/replay.h"
#include "engine/random.h"
#include "services/data_dir.h"
#include "services/json_settings_store.h"
#include "services/memory_settings_store.h"
#include "services/system_clock.h"

namespace content {

int RunDesktopGame(const DesktopLaunch& launch) {
    // Every override is checked before the settings file is opened, so a bad one changes nothing.
    std::string error;
    services::MemorySettingsStore scratch;
    for (const std::string& s : launch.sets) {
        if (!ApplySetting(s, scratch, error)) {
            std::fprintf(stderr, "blockfall: %s\n", error.c_str());
            return 2;
        }
    }
    services::SystemClock clock;
    services::JsonSettingsStore store(services::SettingsFilePath(services::ResolveDataDir(launch.dataDir)), &clock,
                                      settings_keys::TypeOf);
    for (const std::string& s : launch.sets) ApplySetting(s, store, error);
    Prefs::SetStore(&store);
    Prefs::SetClock(&clock);
    engine::Random::InitState(std::random_device{}());

    int rc = 0;
    {
        engine::Engine e;
        e.SetAssetsRoot(launch.assetsRoot);
        RegisterGameScenes(e);
        EnsureManager(e);
        GameManager* gm = GameManager::instance();
        int boardType = launch.boardType.value_or(gm ? gm->boardType : 0);
        if (boardType < 0 || boardType >= kBoardTypes) boardType = 0;  // a hand-edited file
        // The game keeps the best score of the board it plays.
        if (gm) gm->boardType = boardType;

        backends::sdl::DesktopOptions options;
        options.fullscreen = launch.fullscreen;
        options.windowW = launch.windowW;
        options.windowH = launch.windowH;
        options.renderer = launch.renderer;
        options.assetsRoot = launch.assetsRoot;
        options.firstScene = GameSceneIndex(boardType);
        if (const char* timing = std::getenv("BLOCKFALL_TIMING"); timing && *timing) {
            // For the start-up benchmark: the wall clock when the first picture went up.
            options.onFirstPresent = [] {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
                std::fprintf(stderr, "blockfall: first frame at %lld ms\n", static_cast<long long>(ms));
            };
        }
        rc = backends::sdl::RunDesktop(e, options);
        // Closing the window keeps what the quit dialog of a phone would keep.
        if (GameManager* m = GameManager::instance()) m->SavePrefs();
    }
    Prefs::SetClock(nullptr);
    Prefs::SetStore(nullptr);
    return rc;
}

}  // namespace content
