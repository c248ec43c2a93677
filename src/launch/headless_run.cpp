#include "launch/headless_run.h"

#include <cstdio>

#include "backends/headless/headless_backend.h"
#include "content/board_sizes.h"
#include "engine/random.h"
#include "launch/game_setup.h"
#include "launch/settings_overrides.h"
#include "launch/trace_writer.h"

namespace launch {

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
    // The services outlive the engine: objects torn down with it may still read settings.
    ScopedAppServices installed(services);
    engine::Random::InitState(options.seed);
    {
        engine::Engine e;
        backends::headless::HeadlessBackend backend(e);
        AppServices withBackend = services;
        withBackend.text = &backend;
        withBackend.audio = &backend;
        ScopedAppServices installedWithBackend(withBackend);
        backend.SetScreen(options.screenWidth, options.screenHeight, options.dpi);
        e.SetScreen(backend.Metrics());
        e.SetAssetsRoot(options.assetsRoot);
        e.SetLiteralKeyReleases(true);  // a script's key_up frame is the release frame
        TraceWriter writer(trace ? trace : stdout, e, options.seed);
        ScopedGameTrace recording(trace ? &writer : nullptr);
        SetUpGame(e, options.boardType);
        e.Start(content::GameSceneIndex(options.boardType));
        std::size_t next = 0;
        for (std::uint64_t f = 0; f < options.frames; ++f) {
            while (next < options.script.size() && options.script[next].frame == f) backend.Push(options.script[next++].event);
            while (next < options.script.size() && options.script[next].frame < f) ++next;
            backend.Step();
        }
    }
    if (trace) std::fclose(trace);
    return 0;
}

int RunHeadlessCommand(const Options& o, const std::string& assetsRoot) {
    HeadlessOptions h;
    h.boardType = o.boardType.value_or(0);
    h.seed = o.seed;
    h.frames = o.frames;
    h.tracePath = o.tracePath;
    h.screenWidth = o.screenW;
    h.screenHeight = o.screenH;
    h.dpi = o.dpi;
    h.assetsRoot = assetsRoot;
    std::string error;
    if (!o.scriptPath.empty() && !ReadScriptFile(o.scriptPath, h.script, error)) {
        std::fprintf(stderr, "blockfall: %s\n", error.c_str());
        return 2;
    }
    // Every override is checked before anything is opened, so a bad one changes nothing.
    if (!CheckSettings(o.sets, error)) {
        std::fprintf(stderr, "blockfall: %s\n", error.c_str());
        return 2;
    }
    // A replay keeps away from the player's settings unless a folder is named.
    RunServices run(RunServices::Settings::MemoryUnlessFolderNamed, o.dataDir);
    ApplySettings(o.sets, run.settings(), error);
    const int rc = RunHeadless(h, run.services(), error);
    if (rc != 0) std::fprintf(stderr, "blockfall: %s\n", error.c_str());
    return rc;
}

}  // namespace launch
