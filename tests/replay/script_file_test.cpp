// A script that is not a plain file of sane size stops the run with a clear line, never a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "fakes/temp_dir.h"

namespace {

struct RunResult {
    // Stays -1 when the program did not exit by itself, for instance when a signal ended it, so
    // such a run matches no expected code.
    int exitCode = -1;
    std::string err;
};

// Runs the built program for five frames with the given script. Its stderr goes to a file in dir,
// which each call overwrites; the paths are quoted for the shell.
RunResult Blockfall(const std::string& script, const fakes::TempDir& dir) {
    const std::string errFile = (dir / "stderr").string();
    const std::string cmd = std::string("'") + BLOCKFALL_EXE + "' --headless --board-type 0 --seed 1 --frames 5 --script '" +
                            script + "' --trace /dev/null 2>'" + errFile + "'";
    const int status = std::system(cmd.c_str());
    RunResult r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.err = fakes::ReadFileBytes(errFile);
    return r;
}

TEST(ScriptFile, OnlyARegularFileUnderTheCapIsRead) {
    fakes::TempDir dir;
    fakes::WriteFileBytes(dir / "ok.txt", "1 key_down left\n2 key_up left\n");
    std::filesystem::create_directory(dir / "folder");
    // Opening a pipe for reading waits until someone writes to it, and nobody does here, so the
    // program has to look at the kind of file before it opens it.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fakes::WriteFileBytes(dir / "huge", "");
    // 64 << 20 is 67108864 bytes, and one more puts the file just over the cap. Growing an empty
    // file this way leaves a hole, so hardly any disk space is used.
    std::filesystem::resize_file(dir / "huge", (std::uintmax_t{64} << 20) + 1);  // sparse
    struct Case {
        std::string path;
        int exitCode;
        const char* says;
    };
    // /dev/zero never ends, so reading it to the end would hang or fill memory; it must be refused
    // by its kind, as its size says nothing useful.
    const std::vector<Case> cases = {
        {(dir / "ok.txt").string(), 0, ""},
        {"/dev/zero", 2, "is not a regular file"},
        {(dir / "pipe").string(), 2, "is not a regular file"},
        {(dir / "folder").string(), 2, "is a directory"},
        {(dir / "huge").string(), 2, "is larger than 64 MB"},
        {(dir / "missing").string(), 2, "does not exist"},
    };
    for (const Case& c : cases) {
        const RunResult r = Blockfall(c.path, dir);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.path << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.path << ": " << r.err;
        // An empty text is found in every string, so the search above proves nothing for the good
        // script; here its stderr has to be really empty.
        if (c.exitCode == 0) {
            EXPECT_EQ(r.err, "");
        }
    }
}

}  // namespace

namespace {

// Numbers the game cannot use are reset by the store, the rest of the file kept.
TEST(SettingsFile, UnusableNumbersReadAsDefaultsAndTheRestStays) {
    fakes::TempDir dir;
    // The text is valid JSON, so the file as a whole is readable. Three of its numbers are out of
    // range, such as board type 12 where 0 to 7 exist, while the high score of 800 is fine.
    fakes::WriteFileBytes(dir / "settings.json",
                          R"({"options_speed": 1e11, "options_board_type": 12, "selected_blocks": 2147483647, "highscore_board_0": 800})");
    const std::string errFile = (dir / "stderr").string();
    const std::string trace = (dir / "trace.jsonl").string();
    const std::string cmd = std::string("'") + BLOCKFALL_EXE + "' --headless --board-type 0 --seed 1 --frames 5 --data-dir '" +
                            dir.path().string() + "' --trace '" + trace + "' 2>'" + errFile + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    const std::string err = fakes::ReadFileBytes(errFile);
    // Each reset value has to be named on stderr, so that a player can see which settings were
    // changed.
    EXPECT_NE(err.find("options_speed"), std::string::npos) << err;
    EXPECT_NE(err.find("options_board_type"), std::string::npos) << err;
    EXPECT_NE(err.find("selected_blocks"), std::string::npos) << err;
    // The start event shows the speed the game really used: the default 1 in place of 1e11.
    EXPECT_NE(fakes::ReadFileBytes(trace).find(R"("speed":1})"), std::string::npos);
    // The score must still be in the file after the run, so resetting the bad numbers may not cost
    // the good ones.
    EXPECT_NE(fakes::ReadFileBytes(dir / "settings.json").find("800"), std::string::npos);
}

}  // namespace
