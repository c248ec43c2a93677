#pragma once
// The command line of the game: what a run is asked to do.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/local_ad_network.h"

namespace launch {

struct Options {
    bool headless = false;
    std::optional<int> boardType;
    std::optional<int> scene;
    bool analyticsOff = false;
    std::uint64_t seed = 0;
    std::uint64_t frames = 0;
    bool framesGiven = false;
    bool seedGiven = false;
    bool screenGiven = false, dpiGiven = false, adsGiven = false;
    std::string scriptPath, tracePath, recordPath, renderer = "auto";
    std::string adsText;  // --ads as given, for a recording's header
    int screenW = 1080, screenH = 1920, windowW = 0, windowH = 0;
    float dpi = 480;
    bool fullscreen = false;
    bool fps = false;  // the frame-rate display shown from the start
    std::vector<std::string> sets;
    std::optional<std::string> dataDir;
    services::LocalAdConfig ads;
};

// Reads the arguments into o. Returns an exit code when the program should stop here
// (0 after --help or --version, 2 with one line on stderr for a bad argument), -1 to go on.
int ParseArgs(int argc, char** argv, Options& o);

// The generated pictures and sounds: beside the executable (the build tree), under the same
// prefix when installed (bin/ and share/blockfall/assets), else the build's.
std::string AssetsRoot(const char* argv0);
// The same for the executable at exe.
std::string AssetsRootFor(const std::filesystem::path& exe);

}  // namespace launch
