#include "launch/desktop_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/sdl/desktop.h"
#include "content/board_sizes.h"
#include "engine/random.h"
#include "gameplay/game_controller.h"
#include "launch/game_setup.h"
#include "launch/run_wiring.h"
#include "launch/settings_overrides.h"
#include "services/data_dir.h"
#include "services/data_folder_lock.h"
#include "services/local_ad_network.h"
#include "services/url_opener.h"
#include "util/fps_toggle.h"

namespace launch {
namespace {

// Settings for the game's own process, each where the user has not set it. They stay until the
// run ends (other threads may read the environment, so it is not changed under them), and the
// programs we start (the browser for a link) get the user's own environment without them.
class StartupEnvironment {
public:
    StartupEnvironment() {
        // The game has no text entry: an empty Compose table spares parsing the locale's (~10 ms).
        SetUnlessSet("XCOMPOSEFILE", "/dev/null");
        // Without a session bus SDL would try to launch one (a fork and a dozen execs); the
        // screen stays awake through the X screen saver extension instead.
        SetUnlessSet("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
    ~StartupEnvironment() { Restore(); }
    StartupEnvironment(const StartupEnvironment&) = delete;
    StartupEnvironment& operator=(const StartupEnvironment&) = delete;

    void Restore() {
        for (const std::string& name : mSet) ::unsetenv(name.c_str());
        mSet.clear();
    }

private:
    void SetUnlessSet(const char* name, const char* value) {
        if (std::getenv(name)) return;
        if (::setenv(name, value, 0) != 0) return;
        mSet.emplace_back(name);
        services::DesktopUrlOpener::KeepFromChildren(std::string(name) + "=" + value);
    }
    std::vector<std::string> mSet;
};

}  // namespace

int RunDesktopCommand(const Options& o, const std::string& assetsRoot) {
    StartupEnvironment startupEnvironment;  // before any thread starts: setenv is not thread-safe
    // Every override is checked before the settings file is opened, so a bad one changes nothing.
    std::string error;
    if (!CheckSettings(o.sets, error, SetRange::OptionsScreen)) {
        std::fprintf(stderr, "blockfall: %s\n", error.c_str());
        return 2;
    }
    // One game per data folder, held until the run ends: a second window would overwrite
    // this one's best scores when it closed.
    const services::DataFolderLock folderLock(services::ResolveDataDir(o.dataDir));
    if (!folderLock.message().empty()) std::fprintf(stderr, "%s\n", folderLock.message().c_str());
    if (folderLock.state() == services::DataFolderLock::State::InUse) return 1;
    RunServices run(RunServices::Settings::File, o.dataDir);
    ApplySettings(o.sets, run.settings(), error);
    // The services outlive the engine: objects torn down with it may still read settings.
    ScopedAppServices installed(run.services());
    engine::Random::InitState(std::random_device{}());
    // Made before the engine: the views call it from their destructors. Its notifications come
    // on its own thread, as a vendor network's do.
    CurrentUrlOpener adOpener;
    services::LocalAdNetwork ads(o.ads, &adOpener, services::LocalAdNetwork::Delivery::Thread);

    engine::Engine e;
    e.SetAssetsRoot(assetsRoot);
    RunWiringOptions wiringOptions;
    wiringOptions.analytics = o.analyticsOff ? services::AnalyticsMode::Off : services::AnalyticsMode::On;
    wiringOptions.dataDir = services::ResolveDataDir(o.dataDir);
    wiringOptions.clock = run.services().clock;
    wiringOptions.quit = [&e] { e.RequestQuit(); };  // the loop ends after this frame, the normal way
    RunWiring wiring(std::move(wiringOptions));
    AppServices withWiring = run.services();
    wiring.Fill(withWiring);
    withWiring.adNetwork = &ads;
    ScopedAppServices installedWiring(withWiring);
    // A window can be resized, which a phone's screen cannot: the layouts follow that too.
    GameManager::WatchScreenResolution(true);
    GameController::pauseWhenFocusLost = true;
    const int boardType = SetUpGame(e, o.boardType);
    TellAboutTheSettingsFile(withWiring);

    backends::sdl::DesktopOptions options;
    options.fullscreen = o.fullscreen;
    options.windowW = o.windowW;
    options.windowH = o.windowH;
    options.renderer = o.renderer;
    FpsToggle::showAtStart = o.fps;  // F3 flips it while playing
    options.assetsRoot = assetsRoot;
    options.adOverlay = &ads;
    // The app opens on its menu; a board named on the command line starts at once.
    options.firstScene = o.boardType || !e.HasScene(0) ? content::GameSceneIndex(boardType) : 0;
    const char* timing = std::getenv("BLOCKFALL_TIMING");
    const bool timed = timing && *timing;
    if (timed) {
        // For the start-up benchmark: the wall clock when the first picture went up.
        options.onFirstPresent = [] {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
            std::fprintf(stderr, "blockfall: first frame at %lld ms\n", static_cast<long long>(ms));
        };
    }
    backends::sdl::DesktopLoop loop(e, options);
    int rc = 1;
    if (loop.Open()) {
        AppServices withBackend = withWiring;
        withBackend.text = loop.text();
        withBackend.audio = loop.audio();
        ScopedAppServices installedWithBackend(withBackend);
        while (loop.Tick()) loop.WaitForNextTick();
        backends::sdl::DesktopReport report;
        rc = loop.Close(&report);
        // For the redraw benchmark: how many frames changed the picture, and when the last did.
        if (timed)
            std::fprintf(stderr, "blockfall: %llu frames, %llu presented, the last at frame %llu\n",
                         static_cast<unsigned long long>(report.frames), static_cast<unsigned long long>(report.presented),
                         static_cast<unsigned long long>(report.lastPresentedFrame));
    }
    // Closing the window keeps what the quit dialog of a phone would keep.
    if (GameManager* m = GameManager::instance()) m->SavePrefs();
    wiring.Flush();
    MainThreadExecutor::ClearAll();
    GameManager::WatchScreenResolution(false);
    GameController::pauseWhenFocusLost = false;
    return rc;
}

}  // namespace launch
