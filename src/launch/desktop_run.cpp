#include "launch/desktop_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/sdl/desktop.h"
#include "backends/sdl/message_box.h"
#include "content/board_sizes.h"
#include "launch/game_setup.h"
#include "launch/record_writer.h"
#include "launch/run_session.h"
#include "launch/run_wiring.h"
#include "launch/script_reader.h"
#include "launch/settings_overrides.h"
#include "launch/trace_writer.h"
#include "services/data_dir.h"
#include "services/data_folder_lock.h"
#include "services/local_ad_network.h"
#include "services/quit_signals.h"
#include "services/url_opener.h"

namespace launch {
namespace {

// A second start on the same data folder, in a launcher's box: the player has no terminal there.
constexpr const char* kAlreadyRunningTitle = "Blockfall is already running";
constexpr const char* kAlreadyRunningText =
    "Blockfall is already open with the same settings folder. Close that one first, then start it again.";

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

// --script, --trace and --record on the desktop: a script's input played through the real
// window frame by frame (tests, demos), the game's events as the headless runs write them, and
// the input as played, for --headless to play again.
struct DesktopScript {
    std::vector<ScriptEvent> events;
    std::size_t next = 0;
    std::vector<platform::InputEvent> At(std::uint64_t frame) {
        std::vector<platform::InputEvent> out;
        for (; next < events.size() && events[next].frame <= frame; ++next)
            if (events[next].frame == frame && !events[next].appPause) out.push_back(events[next].event);
        return out;
    }
};

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool OpenDesktopFiles(const Options& o, DesktopScript& script, std::FILE*& trace, RecordWriter& record, std::string& error) {
    if (!o.scriptPath.empty()) {
        if (!ReadScriptFile(o.scriptPath, script.events, error)) return false;
        for (const ScriptEvent& ev : script.events)
            if (!ev.press.empty()) {
                error = "script line " + std::to_string(ev.line) + ": press works in --headless runs only";
                return false;
            }
    }
    if (!o.recordPath.empty() && !record.Open(o.recordPath, error)) return false;
    if (!o.tracePath.empty() && !(trace = std::fopen(o.tracePath.c_str(), "w"))) {
        error = "--trace: cannot write '" + o.tracePath + "'";
        return false;
    }
    return true;
}

}  // namespace

int RunDesktopCommand(const Options& o, const std::string& assetsRoot) {
    StartupEnvironment startupEnvironment;  // before any thread starts: setenv is not thread-safe
    // Also before any thread starts: SIGTERM and SIGINT end the run the way closing the window does.
    // The watcher wakes the loop only while its window is open.
    std::atomic<bool> loopOpen{false};
    const services::QuitSignals quitSignals([&loopOpen] {
        if (loopOpen.load()) backends::sdl::DesktopLoop::Wake();
    });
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
    if (folderLock.state() == services::DataFolderLock::State::InUse) {
        backends::sdl::ShowErrorBox(kAlreadyRunningTitle, kAlreadyRunningText);
        return 1;
    }
    DesktopScript script;
    std::FILE* trace = nullptr;
    RecordWriter record;
    if (!OpenDesktopFiles(o, script, trace, record, error)) {
        std::fprintf(stderr, "blockfall: %s\n", error.c_str());
        return 2;
    }
    const std::unique_ptr<std::FILE, CloseFile> traceFile(trace);  // closed after the run
    RunServices run(RunServices::Settings::File, o.dataDir);
    ApplySettings(o.sets, run.settings(), error);
    RunSessionOptions sessionOptions;
    // A new bag every start unless --seed names one; a recording keeps it.
    sessionOptions.seed = o.seedGiven ? o.seed : std::random_device{}();
    sessionOptions.ads = o.ads;
    sessionOptions.adDelivery = services::LocalAdNetwork::Delivery::Thread;
    sessionOptions.rules = RunRules::Desktop();
    sessionOptions.rules.showFpsAtStart = o.fps;
    sessionOptions.trace = trace;
    RunSession session(run.services(), sessionOptions);
    engine::Engine& e = session.engine();
    e.SetAssetsRoot(assetsRoot);
    RunWiringOptions wiringOptions;
    wiringOptions.analytics = o.analyticsOff ? services::AnalyticsMode::Off : services::AnalyticsMode::On;
    wiringOptions.dataDir = services::ResolveDataDir(o.dataDir);
    wiringOptions.clock = run.services().clock;
    wiringOptions.quit = [&e] { e.RequestQuit(); };  // the loop ends after this frame, the normal way
    session.Wire(std::make_unique<RunWiring>(std::move(wiringOptions)));
    // The header holds the settings as they were before the game read them (it counts the launch).
    record.Settings(run.settings());
    const int boardType = SetUpGame(e, o.boardType);
    TellAboutTheSettingsFile(session.services());

    backends::sdl::DesktopOptions options;
    options.fullscreen = o.fullscreen;
    options.windowW = o.windowW;
    options.windowH = o.windowH;
    options.renderer = o.renderer;
    options.assetsRoot = assetsRoot;
    options.adOverlay = &session.ads();
    options.quitRequested = [&quitSignals] { return quitSignals.requested(); };
    // The app opens on its menu; a board named on the command line starts at once.
    options.firstScene = o.boardType || !e.HasScene(0) ? content::GameSceneIndex(boardType) : 0;
    record.Start(session.seed(), boardType, options.firstScene, o.adsText);
    if (!script.events.empty()) {
        options.fixedStep = true;  // a script plays frame by frame, as a replay does
        options.scriptedInput = [&script](std::uint64_t frame) { return script.At(frame); };
    }
    if (o.framesGiven) options.maxFrames = static_cast<int>(std::min<std::uint64_t>(o.frames, 0x7FFFFFFF));
    if (record.isOpen()) {
        options.onFrameInput = [&record, &e](std::uint64_t frame, const std::vector<platform::InputEvent>& events) {
            if (frame == 0) record.Screen(e.screen());
            record.Frame(frame, events);
        };
        options.onAppPause = [&record](std::uint64_t frame, bool paused) { record.AppPause(frame, paused); };
    }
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
        session.InstallBackEnd(loop.text(), loop.audio());
        session.ads().SetTextMeasure(loop.text());
        MainThreadExecutor::SetWake(&backends::sdl::DesktopLoop::Wake);
        loopOpen.store(true);
        while (loop.Tick()) loop.WaitForNextTick();
        loopOpen.store(false);
        MainThreadExecutor::SetWake(nullptr);
        backends::sdl::DesktopReport report;
        session.ads().SetTextMeasure(nullptr);  // the loop's text goes with its window
        rc = loop.Close(&report);
        if (record.isOpen() && !record.Finish(report.frames)) {
            std::fprintf(stderr, "blockfall: --record: could not write all of '%s'\n", o.recordPath.c_str());
            if (rc == 0) rc = 1;
        }
        // For the redraw benchmark: how many frames changed the picture, and when the last did.
        if (timed)
            std::fprintf(stderr, "blockfall: %llu frames, %llu presented, the last at frame %llu\n",
                         static_cast<unsigned long long>(report.frames), static_cast<unsigned long long>(report.presented),
                         static_cast<unsigned long long>(report.lastPresentedFrame));
        session.RemoveBackEnd();
    }
    // Closing the window keeps what the quit dialog of a phone would keep.
    if (GameManager* m = GameManager::instance()) m->SavePrefs();
    session.Flush();
    return rc;
}

}  // namespace launch
