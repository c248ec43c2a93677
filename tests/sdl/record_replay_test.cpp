// A desktop game played through the offscreen window with --record, then the recording played
// by --headless: the two traces tell the same game, event for event.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"

namespace {

int Blockfall(const std::string& args) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(BLOCKFALL_EXE) + "' " + args;
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The events both runs write: the game, its scenes and dialogs, the privacy answers. (The
// headless run also traces analytics, ads and the network, which the desktop does not.)
std::vector<std::string> GameEvents(const std::string& trace) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        for (const char* e : {"start", "spawn", "land", "gameover", "scene", "dialog", "privacy", "toast"})
            if (line.find(std::string("{\"e\":\"") + e + "\"") == 0) out.push_back(line);
    return out;
}

TEST(RecordReplay, TheRecordingOfADesktopGamePlaysTheSameGameHeadless) {
    struct Case {
        const char* what;
        const char* start;  // how the desktop run starts
        const char* script;
        int frames;
    };
    const Case cases[] = {
        {"a board from the command line, taps within one frame, a focus loss that pauses",
         "--board-type 5",
         "10 key_down left\n12 key_up left\n30 key_down space\n30 key_up space\n40 key_down down\n60 key_up down\n"
         "250 focus_lost\n251 focus_gained\n300 key_down escape\n300 key_up escape\n330 key_down right\n390 key_up right\n",
         1500},
        {"the menu, the first start's privacy questions by keyboard, then a game to its end",
         "",
         "30 key_down return\n31 key_up return\n60 key_down return\n61 key_up return\n90 key_down return\n91 key_up return\n"
         "150 key_down left\n170 key_up left\n200 key_down down\n400 key_down escape\n401 key_up escape\n",
         2400},
    };
    for (const Case& c : cases) {
        fakes::TempDir dir;
        fakes::WriteFileBytes(dir / "input.txt", c.script);
        const std::string data = (dir / "data").string(), rec = (dir / "rec.txt").string();
        ASSERT_EQ(Blockfall(std::string(c.start) + " --data-dir '" + data + "' --script '" + (dir / "input.txt").string() + "' --frames " +
                            std::to_string(c.frames) + " --record '" + rec + "' --trace '" + (dir / "desktop.jsonl").string() + "'"),
                  0)
            << c.what;
        // The headless run takes board, seed, frames, screen and settings from the recording.
        ASSERT_EQ(Blockfall("--headless --script '" + rec + "' --trace '" + (dir / "headless.jsonl").string() + "'"), 0) << c.what;
        const std::vector<std::string> desktop = GameEvents(fakes::ReadFileBytes(dir / "desktop.jsonl"));
        const std::vector<std::string> headless = GameEvents(fakes::ReadFileBytes(dir / "headless.jsonl"));
        EXPECT_GE(desktop.size(), 8u) << c.what;
        EXPECT_NE(fakes::ReadFileBytes(dir / "desktop.jsonl").find("\"show\",\"name\":\"QuitToMainMenuDialog\""), std::string::npos)
            << c.what;
        EXPECT_EQ(desktop, headless) << c.what << "\n"
                                     << fakes::ReadFileBytes(rec);
    }
}

// The second start on the same folder records the stored settings and counters it began with.
TEST(RecordReplay, TheHeaderHoldsTheSettingsTheRunStartedWith) {
    fakes::TempDir dir;
    const std::string data = (dir / "data").string(), rec = (dir / "rec.txt").string();
    fakes::WriteFileBytes(dir / "input.txt", "5 key_down space\n6 key_up space\n");
    const std::string args = "--board-type 2 --set options_speed=1.5 --data-dir '" + data + "' --script '" +
                             (dir / "input.txt").string() + "' --frames 20 --record '" + rec + "'";
    ASSERT_EQ(Blockfall(args), 0);
    const std::string text = fakes::ReadFileBytes(rec);
    for (const char* line : {"\ndesktop\n", "\nboard 2\n", "\nscene 3\n", "\nset options_speed=1.5\n", "\n5 key_down space\n", "\n6 key_up space\n",
                             "\nframes 20\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n"
                                                      << text;
    EXPECT_NE(text.find("\nseed "), std::string::npos);
    EXPECT_NE(text.find("\nscreen "), std::string::npos);
}

TEST(RecordReplay, AFileThatCannotBeWrittenStopsTheRunAtOnce) {
    fakes::TempDir dir;
    EXPECT_EQ(Blockfall("--data-dir '" + (dir / "data").string() + "' --frames 5 --record '" + (dir / "no" / "such" / "rec.txt").string() +
                        "' 2>/dev/null"),
              2);
    // Nothing but the folder's lock was made: no settings written, no game played.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "settings.json"));
}

}  // namespace
