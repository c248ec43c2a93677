#include "launch/headless_run.h"

#include <cstdio>

#include <algorithm>
#include <memory>
#include <optional>

#include "backends/headless/headless_backend.h"
#include "content/board_sizes.h"
#include "engine/object_path.h"
#include "launch/ads_option.h"
#include "launch/game_setup.h"
#include "launch/run_session.h"
#include "launch/run_wiring.h"
#include "launch/settings_overrides.h"
#include "launch/trace_writer.h"
#include "services/data_dir.h"
#include "services/data_folder_lock.h"

namespace launch {

namespace {

constexpr int kPressTouchId = 90;

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The local clock of a headless run: it starts at the real time and then runs with the frames,
// so that rules on elapsed wall-clock time (an interstitial at most every 90 seconds) replay
// the same however fast the machine runs the frames.
class FrameClock final : public platform::IClock {
public:
    FrameClock(const platform::IClock& real, const engine::Engine& e) : mStart(real.NowFileTime()), mEngine(e) {}
    platform::FileTime NowFileTime() const override {
        constexpr platform::FileTime kTicksPerSecond = 10'000'000;
        const auto frames = static_cast<platform::FileTime>(mEngine.time().frameCount);
        return mStart + frames * kTicksPerSecond / backends::headless::kFramesPerSecond;
    }

private:
    platform::FileTime mStart;
    const engine::Engine& mEngine;
};

// The header of a recorded script, for what the command line leaves open.
bool ApplyHeader(const ScriptHeader& header, const Options& o, HeadlessOptions& h, std::string& error) {
    if (header.board && !board_geometry::IsBoardType(*header.board)) {
        error = "board " + std::to_string(*header.board) + " is out of range (0 to 7)";
        return false;
    }
    if (header.scene && *header.scene > board_geometry::kBoardTypes) {
        error = "scene " + std::to_string(*header.scene) + " is out of range (0 to " + std::to_string(board_geometry::kBoardTypes) + ")";
        return false;
    }
    if (!o.boardType && !o.scene) {
        if (header.board) h.boardType = *header.board;
        if (header.scene)
            h.scene = header.scene;
        else if (header.board)
            h.scene = content::GameSceneIndex(*header.board);
    }
    if (header.seed && !o.seedGiven) h.seed = *header.seed;
    if (header.frames && !o.framesGiven) h.frames = *header.frames;
    if (header.screenW && !o.screenGiven) {
        h.screenWidth = *header.screenW;
        h.screenHeight = *header.screenH;
    }
    if (header.dpi && !o.dpiGiven) h.dpi = *header.dpi;
    if (header.desktop) {
        const bool fps = h.rules.showFpsAtStart;
        h.rules = RunRules::Desktop();
        h.rules.showFpsAtStart = fps;
    }
    if (header.ads && !o.adsGiven && !ParseAdsOption(*header.ads, h.ads, error)) return false;
    return true;
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const AppServices& services, std::string& error) {
    if (!board_geometry::IsBoardType(options.boardType)) {
        error = "--board-type " + std::to_string(options.boardType) + " is out of range (0 to 7)";
        return 2;
    }
    std::FILE* trace = nullptr;
    if (!options.tracePath.empty()) {
        trace = std::fopen(options.tracePath.c_str(), "w");
        if (!trace) {
            error = "--trace: cannot write '" + options.tracePath + "'";
            return 2;
        }
    }
    const std::unique_ptr<std::FILE, CloseFile> traceFile(trace);  // closed after the run
    RunSessionOptions sessionOptions;
    sessionOptions.seed = options.seed;
    sessionOptions.ads = options.ads;
    sessionOptions.adDelivery = services::LocalAdNetwork::Delivery::Frames;
    sessionOptions.rules = options.rules;  // a recording plays under the rules of the window it was made in
    sessionOptions.trace = trace;
    RunSession session(services, sessionOptions);
    engine::Engine& e = session.engine();
    services::LocalAdNetwork& ads = session.ads();
    TraceWriter* writer = session.trace();
    backends::headless::HeadlessBackend backend(e);
    if (writer)
        ads.SetTraceSink([writer](services::AdPlacement p, services::AdOp op, std::optional<bool> npa) {
            writer->OnAd(services::PlacementName(p), services::OpName(op), npa);
        });
    backend.SetAdOverlay(&ads);
    bool quit = false;
    RunWiringOptions wiringOptions;
    wiringOptions.headless = true;
    wiringOptions.analytics = options.analyticsOff ? services::AnalyticsMode::Off : services::AnalyticsMode::On;
    wiringOptions.dataDir = options.dataDir;
    wiringOptions.clock = services.clock;
    wiringOptions.trace = writer;
    wiringOptions.quit = [&quit] { quit = true; };
    wiringOptions.http = services.http;
    wiringOptions.urlOpener = services.urlOpener;
    wiringOptions.androidBridge = services.androidBridge;
    std::optional<FrameClock> frameClock;
    if (services.clock) frameClock.emplace(*services.clock, e);
    session.Wire(std::make_unique<RunWiring>(std::move(wiringOptions)), frameClock ? &*frameClock : nullptr);
    session.InstallBackEnd(&backend, &backend);
    ads.SetTextMeasure(&backend);
    backend.SetScreen(options.screenWidth, options.screenHeight, options.dpi);
    e.SetScreen(backend.Metrics());
    e.SetAssetsRoot(options.assetsRoot);
    e.SetLiteralKeyReleases(true);  // a script's key_up frame is the release frame
    const int first = options.scene.value_or(content::GameSceneIndex(options.boardType));
    const bool startsOnABoard = first >= 1;
    SetUpGame(e, startsOnABoard ? std::optional<int>(first - 1) : std::nullopt);
    if (options.registerScenes) options.registerScenes(e);  // a test's scenes replace the game's
    TellAboutTheSettingsFile(session.services());
    int rc = 0;
    if (!e.HasScene(first)) {
        error = "--scene " + std::to_string(first) + " is not in this build";
        rc = 2;
    } else {
        e.Start(first);
    }
    struct Lift {
        std::uint64_t frame;
        engine::Vec2 at;
    };
    std::vector<Lift> lifts;  // a press goes up on the frame after it went down
    std::size_t next = 0;
    // The quit class ends a run through `quit`; the app's own ending (a quit dialog on a
    // platform without that class) through the engine.
    auto quitting = [&] { return quit || e.quitRequested(); };
    for (std::uint64_t f = 0; rc == 0 && f < options.frames && !quitting(); ++f) {
        for (const Lift& l : lifts)
            if (l.frame == f) backend.TouchUp(kPressTouchId, l.at.x, l.at.y);
        std::erase_if(lifts, [f](const Lift& l) { return l.frame == f; });
        while (next < options.script.size() && options.script[next].frame == f) {
            const ScriptEvent& ev = options.script[next++];
            if (ev.appPause) {
                e.NotifyAppPause(*ev.appPause);
                continue;
            }
            if (ev.press.empty()) {
                backend.Push(ev.event);
                continue;
            }
            // The ad overlay's buttons first (Ads/Close), then the app's.
            if (ads.Press(ev.press)) continue;
            engine::Vec2 centre;
            if (!engine::PressableButtonCentre(e, ev.press, centre)) {
                error = "script line " + std::to_string(ev.line) + ": press " + ev.press + ": no active button there on frame " +
                        std::to_string(f);
                rc = 2;
                break;
            }
            backend.TouchDown(kPressTouchId, centre.x, centre.y);
            lifts.push_back({f + 1, centre});
        }
        while (next < options.script.size() && options.script[next].frame < f) ++next;
        if (rc == 0) backend.Step();
    }
    if (quitting()) {
        // The app's normal ending: the quit notifications, then everything reported is on disk.
        e.NotifyAppQuit();
        session.Flush();
    }
    // The engine's teardown after the last frame is no event of the run.
    ads.SetTraceSink({});
    return rc;
}

int RunHeadlessCommand(const Options& o, const std::string& assetsRoot) {
    HeadlessOptions h;
    h.boardType = o.boardType.value_or(0);
    // A plain start opens the menu; --board-type T alone still means its board's scene.
    h.scene = o.scene ? o.scene : (o.boardType ? std::optional<int>(content::GameSceneIndex(*o.boardType)) : std::optional<int>(0));
    h.analyticsOff = o.analyticsOff;
    if (o.dataDir) h.dataDir = services::ResolveDataDir(o.dataDir);
    h.seed = o.seed;
    h.frames = o.frames;
    h.tracePath = o.tracePath;
    h.rules.showFpsAtStart = o.fps;
    h.screenWidth = o.screenW;
    h.screenHeight = o.screenH;
    h.dpi = o.dpi;
    h.assetsRoot = assetsRoot;
    h.ads = o.ads;
    std::string error;
    ScriptHeader header;
    if (!o.scriptPath.empty() && !ReadScriptFile(o.scriptPath, h.script, error, &header)) {
        std::fprintf(stderr, "blockfall: %s\n", error.c_str());
        return 2;
    }
    // A recording's header may name them instead.
    if ((!o.framesGiven && !header.frames) || (!o.seedGiven && !header.seed)) {
        std::fputs("blockfall: --headless needs --seed S and --frames N (see --help)\n", stderr);
        return 2;
    }
    // A recording's header sets the game up as it was played; the command line still wins.
    std::vector<std::string> sets = header.sets;
    sets.insert(sets.end(), o.sets.begin(), o.sets.end());
    if (!ApplyHeader(header, o, h, error)) {
        std::fprintf(stderr, "blockfall: %s: %s\n", o.scriptPath.c_str(), error.c_str());
        return 2;
    }
    // Every override is checked before anything is opened, so a bad one changes nothing.
    if (!CheckSettings(sets, error)) {
        std::fprintf(stderr, "blockfall: %s\n", error.c_str());
        return 2;
    }
    // A replay keeps away from the player's settings unless a folder is named; a named one
    // is the game's to write, so it is locked as a desktop start locks it.
    std::optional<services::DataFolderLock> folderLock;
    if (o.dataDir) folderLock.emplace(services::ResolveDataDir(o.dataDir));
    if (folderLock && !folderLock->message().empty()) std::fprintf(stderr, "%s\n", folderLock->message().c_str());
    if (folderLock && folderLock->state() == services::DataFolderLock::State::InUse) return 1;
    RunServices run(RunServices::Settings::MemoryUnlessFolderNamed, o.dataDir);
    ApplySettings(sets, run.settings(), error);
    const int rc = RunHeadless(h, run.services(), error);
    if (rc != 0) std::fprintf(stderr, "blockfall: %s\n", error.c_str());
    return rc;
}

}  // namespace launch
