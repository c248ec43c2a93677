/*
 * Fills an Options from argv and works out where the game's pictures and sounds lie. ParseArgs
 * walks the arguments from left to right, and the first bad one, --help or --version ends the walk
 * with the later ones unread. Options set before that stay in o, so it is complete only when -1
 * comes back. The flags ending in Given let a headless run put the command line before a
 * recording's header. AssetsRoot finds the executable and leaves the choice of folder to
 * AssetsRootFor.
 */
#include "launch/command_line.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "gameplay/board_geometry.h"
#include "launch/ads_option.h"
#include "launch/script_reader.h"

namespace launch {

namespace {

// The limits and board sizes are written out here, not built from the constants ParseArgs tests,
// so a change to kMaxWindowSide or the boards has to be made in this text as well.
constexpr const char* kUsage =
    "Usage: blockfall [options]\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "  --board-type T         board size 0-7 (10x18, 10x20, 12x22, 12x24, 14x26, 14x28, 8x14, 8x16)\n"
    "  --fullscreen           start in fullscreen (F11 or Alt+Enter toggles)\n"
    "  --window WxH           window size in pixels, at most 8192x8192\n"
    "  --renderer R           auto, software or accelerated\n"
    "  --data-dir DIR         where settings and analytics are kept (default: $XDG_CONFIG_HOME/blockfall)\n"
    "  --analytics on|off     keep the local analytics event files (default on)\n"
    "  --ads TEXT             the local ad network: off, or fill=F,latency=S[,seed=N] (default fill=1,latency=0.5)\n"
    "  --fps                  show the frame rate from the start (F3 toggles it)\n"
    "  --record FILE          write the input of the games played as a script that --headless replays\n"
    "  --script, --trace, --frames, --seed  also on the desktop: play a script, write the trace, stop, pick the bag\n"
    "Headless runs (no window, no sound):\n"
    "  --headless             run without a display (with --seed and --frames; starts in the menu)\n"
    "  --scene N              start in scene N (0 the menu, 1-8 the boards; default: --board-type T + 1)\n"
    "  --seed S               seed of the piece bag\n"
    "  --frames N             frames of 1/60 s to run, at most 2147483648\n"
    "  --script FILE          input script: FRAME ACTION ARGS per line (key_down, key_up, touch_*, press PATH);\n"
    "                         a recording's header gives the seed, board, frames, screen and settings\n"
    "  --trace FILE           write the game's events as JSON lines\n"
    "  --screen WxH           virtual screen size (default 1080x1920)\n"
    "  --dpi D                virtual screen density (default 480)\n"
    "  --set KEY=VALUE        write a settings key before the game starts (the desktop: options, selected_blocks)\n";

// The virtual screen of a headless run holds no pixels; a window's are real memory (16384
// on a side would take over a gigabyte), and no display shows more than 8192.
constexpr int kMaxScreenSide = 16384;
constexpr int kMaxWindowSide = 8192;

bool ParseSize(const std::string& s, int& w, int& h, int maxSide) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        const int pw = std::stoi(s.substr(0, x), &a), ph = std::stoi(s.substr(x + 1), &b);
        // a and b count the characters stoi used, and each must cover its whole side: for
        // "1080x1920" both are 4. "10x20x30" fails, as stoi reads 2 of the 5 characters after the
        // first x. w and h change only when both sides pass.
        if (a != x || b != s.size() - x - 1 || pw <= 0 || ph <= 0 || pw > maxSide || ph > maxSide) return false;
        w = pw;
        h = ph;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

template <class T>
bool ParseWhole(const std::string& s, T& out) {
    // stoull accepts a minus sign and wraps the number round, so "-1" would otherwise come out as
    // the largest 64-bit value.
    if (s.empty() || s[0] == '-') return false;
    try {
        std::size_t used = 0;
        const unsigned long long v = std::stoull(s, &used);
        if (used != s.size()) return false;
        out = static_cast<T>(v);
        // Converting back shows when the narrower type lost bits: as an int, 4294967303 typically
        // becomes 7, which differs from v, so it is refused instead of passing for board 7.
        return static_cast<unsigned long long>(out) == v;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int ParseArgs(int argc, char** argv, Options& o) {
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "blockfall: %s (see --help)\n", why.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i past the value, so the loop does not read it again as an option. The next
        // argument is taken even if it starts with --; when there is none, out is left alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::puts("blockfall " BLOCKFALL_VERSION);
            return 0;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--board-type") {
            int t = 0;
            if (!value(v) || !ParseWhole(v, t) || t >= board_geometry::kBoardTypes)
                return fail("--board-type needs a board type from 0 to 7, not '" + v + "'");
            o.boardType = t;
        } else if (a == "--scene") {
            int n = 0;
            // Scene 0 is the menu and board T is scene T + 1, so the number of board types is
            // itself a valid scene; hence > here and >= for --board-type.
            if (!value(v) || !ParseWhole(v, n) || n > board_geometry::kBoardTypes)
                return fail("--scene needs a scene from 0 to " + std::to_string(board_geometry::kBoardTypes) + ", not '" + v + "'");
            o.scene = n;
        } else if (a == "--analytics") {
            if (!value(v) || (v != "on" && v != "off")) return fail("--analytics needs on or off, not '" + v + "'");
            o.analyticsOff = v == "off";
        } else if (a == "--ads") {
            if (!value(v)) return fail("--ads needs off or fill=F,latency=S");
            std::string why;
            // Parsing starts from what o.ads already holds, so --ads fill=0.5 followed by --ads
            // latency=2 keeps both values.
            if (!ParseAdsOption(v, o.ads, why)) return fail(why);
            o.adsGiven = true;
            o.adsText = v;
        } else if (a == "--seed") {
            if (!value(v) || !ParseWhole(v, o.seed)) return fail("--seed needs a whole number, not '" + v + "'");
            // Zero is a valid seed, so this flag, not the value, tells the desktop run whether to
            // draw a random one.
            o.seedGiven = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseWhole(v, o.frames)) return fail("--frames needs a whole number, not '" + v + "'");
            // The 2147483648 frames named in the help last about 414 days at 60 a second.
            if (o.frames > kMaxFrames)
                return fail("--frames is at most " + std::to_string(kMaxFrames) + " (more than a year of play), not " + v);
            o.framesGiven = true;
        } else if (a == "--script") {
            if (!value(o.scriptPath)) return fail("--script needs a file");
        } else if (a == "--trace") {
            if (!value(o.tracePath)) return fail("--trace needs a file");
        } else if (a == "--record") {
            // An empty path means no recording to the desktop run, so an empty name is refused
            // here instead of quietly recording nothing.
            if (!value(o.recordPath) || o.recordPath.empty()) return fail("--record needs a file");
        } else if (a == "--screen") {
            if (!value(v) || !ParseSize(v, o.screenW, o.screenH, kMaxScreenSide))
                return fail("--screen needs WxH of at most " + std::to_string(kMaxScreenSide) + " a side, not '" + v + "'");
            o.screenGiven = true;
        } else if (a == "--window") {
            if (!value(v) || !ParseSize(v, o.windowW, o.windowH, kMaxWindowSide))
                return fail("--window needs WxH of at most " + std::to_string(kMaxWindowSide) + " a side, not '" + v + "'");
        } else if (a == "--dpi") {
            try {
                std::size_t used = 0;
                if (!value(v)) throw std::invalid_argument("missing");
                o.dpi = std::stof(v, &used);
                // A comparison with NaN is false, so !(o.dpi >= 0) refuses "nan", which stof can
                // read, along with negative numbers. These throws end in the same message as
                // stof's own.
                if (used != v.size() || !(o.dpi >= 0) || o.dpi > 10000) throw std::invalid_argument("range");
                o.dpiGiven = true;
            } catch (const std::exception&) {
                return fail("--dpi needs a number, not '" + v + "'");
            }
        } else if (a == "--set") {
            if (!value(v)) return fail("--set needs KEY=VALUE");
            // Only collected here, in the order given; the run commands check the list before they
            // write any setting.
            o.sets.push_back(v);
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--renderer") {
            if (!value(v) || (v != "auto" && v != "software" && v != "accelerated"))
                return fail("--renderer needs auto, software or accelerated, not '" + v + "'");
            o.renderer = v;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    return -1;
}

std::string AssetsRoot(const char* argv0) {
    std::error_code ec;
    // On Linux this link leads to the running file itself, so a start through PATH or a symlink
    // still gives the real folder. argv0 serves only when the link cannot be read.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return AssetsRootFor(exe);
}

std::string AssetsRootFor(const std::filesystem::path& exe) {
    std::error_code ec;
    const std::filesystem::path beside = exe.parent_path() / "assets";
    // With ec passed, a folder that is missing or cannot be examined counts as false instead of
    // throwing, and the search goes on.
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
#ifdef BLOCKFALL_INSTALLED_ASSETS
    // Installed: bin/blockfall finds share/blockfall/assets under the same prefix.
    const std::filesystem::path installed = (exe.parent_path() / BLOCKFALL_INSTALLED_ASSETS).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
#endif
    // This path is fixed when the program is built and is returned without a check that the folder
    // exists.
    return BLOCKFALL_ASSETS_DIR;
}

}  // namespace launch
