#pragma once
// Headless runs: a game scene driven by a script of inputs, recording a trace of the game.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/run_rules.h"
#include "engine/engine.h"
#include "launch/command_line.h"
#include "launch/script_reader.h"
#include "services/local_ad_network.h"

namespace launch {

struct HeadlessOptions {
    int boardType = 0;
    // The first scene; none: the board's scene (boardType + 1).
    std::optional<int> scene;
    // Where the analytics files go; none: the trace only.
    std::optional<std::filesystem::path> dataDir;
    bool analyticsOff = false;
    std::uint64_t seed = 0;
    std::uint64_t frames = 0;
    std::vector<ScriptEvent> script;
    std::string tracePath;  // empty: no trace
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 480;
    std::string assetsRoot;
    // The local ad network's fill and latency; its latency is counted in frames of the run.
    services::LocalAdConfig ads;
    // The front end's rules: a recording made on the desktop plays under the desktop's (a focus
    // loss pauses a game, the layouts follow a change of the screen's size); --fps.
    RunRules rules;
    // Scenes to register besides the game's (tests give a stand-in menu).
    std::function<void(engine::Engine&)> registerScenes;
};

// Runs from the first scene for the given frames with the given services (the back end adds
// its text and audio, the run its analytics, network, URL opener and bridge unless given);
// returns the exit code, with a message when not 0. A quit through the app ends the run with 0.
int RunHeadless(const HeadlessOptions& options, const AppServices& services, std::string& error);

// --headless from the command line: reads the script, checks the overrides, opens the
// settings and runs. Messages go to stderr; returns the exit code.
int RunHeadlessCommand(const Options& o, const std::string& assetsRoot);

}  // namespace launch
