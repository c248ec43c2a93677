// Starts of the real program that must stop before anything is written: a data folder in
// use by another game, and a --set the options screen could not have produced.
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

#if BLOCKFALL_HAVE_SDL
TEST(StartRefusal, TheDesktopRefusesASpeedTheOptionsScreenCannotGive) {
    fakes::TempDir dir;
    const auto data = dir / "data";
    const RunResult r = Blockfall(dir, "--data-dir '" + data.string() + "' --set options_speed=3");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "blockfall: --set options_speed: '3' is not a speed of the options screen: 0.75, 1, 1.5 or 2\n");
    EXPECT_FALSE(std::filesystem::exists(data));
    // The same value is a headless test's to use, in memory only.
    EXPECT_EQ(Blockfall(dir, "--headless --seed 1 --frames 5 --set options_speed=3").exitCode, 0);
}
#endif

}  // namespace
