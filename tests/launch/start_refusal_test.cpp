// Starts of the real program that must stop before anything is written: a data folder in
// use by another game, a --set the options screen could not have produced, and sizes no run
// can hold.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fakes/temp_dir.h"
#include "services/data_folder_lock.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string err;
};

RunResult Blockfall(const fakes::TempDir& dir, const std::string& args) {
    // Offscreen, so a start that wrongly went on would not need a display.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(BLOCKFALL_EXE) + "' " + args +
                            " >/dev/null 2>'" + (dir / "stderr").string() + "'";
    const int status = std::system(cmd.c_str());
    RunResult r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.err = fakes::ReadFileBytes(dir / "stderr");
    return r;
}

TEST(StartRefusal, ASecondGameOnAFolderInUseSaysSoInOneLineAndExitsWithOne) {
    fakes::TempDir dir;
    const auto data = dir / "data";
    const services::DataFolderLock first(data);  // the game already running
    ASSERT_EQ(first.state(), services::DataFolderLock::State::Held);
    const std::string folder = " --data-dir '" + data.string() + "'";
    const std::string starts[] = {
#if BLOCKFALL_HAVE_SDL
        "--ads off" + folder,
#endif
        "--headless --seed 1 --frames 5" + folder,
    };
    for (const std::string& args : starts) {
        const RunResult r = Blockfall(dir, args);
        EXPECT_EQ(r.exitCode, 1) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("is in use by another Blockfall"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(data / "settings.json")) << args;
    }
    // A headless run without a folder of its own touches none and is not held back.
    EXPECT_EQ(Blockfall(dir, "--headless --seed 1 --frames 5").exitCode, 0);
}

// Each refused before the data folder is made, with exit code 2 and the one line that says why.
TEST(StartRefusal, ArgumentsARunCannotTakeStopItWithTwoAndOneClearLine) {
    fakes::TempDir dir;
    const auto data = dir / "data";
    const std::string folder = "--data-dir '" + data.string() + "' ";
    fakes::WriteFileBytes(dir / "forever.txt", "seed 1\nframes 18446744073709551615\n");
    fakes::WriteFileBytes(dir / "long.txt", "seed 1\nframes 2147483649\n");
    const struct {
        std::string args;
        std::string line;
        bool beforeTheFolder = true;  // the desktop holds its folder before it reads a script
    } cases[] = {
#if BLOCKFALL_HAVE_SDL
        {"--set options_speed=3", "--set options_speed: '3' is not a speed of the options screen: 0.75, 1, 1.5 or 2"},
        // On the desktop --set writes only what the options and block-set screens would.
        {"--set highscore_board_0=2147483647",
         "--set: 'highscore_board_0' is not for the desktop, whose --set takes only options_sound, options_speed, "
         "options_board_type, options_show_block_outline, options_immediate_block_fall, options_continuous_movement, "
         "options_show_arrows_ui and selected_blocks"},
        {"--set options_sound=1 --set personalized_ads=1 --set privacy_consent_given_at=never",
         "--set: 'personalized_ads' is not for the desktop, whose --set takes only options_sound, options_speed, "
         "options_board_type, options_show_block_outline, options_immediate_block_fall, options_continuous_movement, "
         "options_show_arrows_ui and selected_blocks"},
        {"--set selected_blocks=2147483647", "--set selected_blocks: '2147483647' is not a block set from 0 to 4"},
        {"--window 16384x16384", "--window needs WxH of at most 8192 a side, not '16384x16384' (see --help)"},
        {"--window 8193x600", "--window needs WxH of at most 8192 a side, not '8193x600' (see --help)"},
        {"--frames 18446744073709551615",
         "--frames is at most 2147483648 (more than a year of play), not 18446744073709551615 (see --help)"},
        {"--script '" + (dir / "forever.txt").string() + "'",
         "script line 2: frames is at most 2147483648, not 18446744073709551615", false},
#endif
        {"--headless --seed 1 --frames 2147483649",
         "--frames is at most 2147483648 (more than a year of play), not 2147483649 (see --help)"},
        {"--headless --script '" + (dir / "long.txt").string() + "'",
         "script line 2: frames is at most 2147483648, not 2147483649"},
        {"--headless --seed 1 --frames 5 --set selected_blocks=5", "--set selected_blocks: '5' is not a block set from 0 to 4"},
    };
    for (const auto& c : cases) {
        const RunResult r = Blockfall(dir, folder + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.err, "blockfall: " + c.line + "\n") << c.args;
        if (c.beforeTheFolder) {
            EXPECT_FALSE(std::filesystem::exists(data)) << c.args;
        }
        std::filesystem::remove_all(data);
    }
}

// What the desktop refuses is a headless test's to use, in memory only.
TEST(StartRefusal, HeadlessRunsTakeTheWiderSet) {
    fakes::TempDir dir;
    const RunResult r = Blockfall(dir,
                                  "--headless --seed 1 --frames 5 --set options_speed=3 --set highscore_board_0=2147483647 "
                                  "--set personalized_ads=1 --set privacy_consent_given_at=never --set selected_blocks=4");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
