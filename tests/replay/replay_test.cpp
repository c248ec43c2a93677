/*
 * Checks that a run can be repeated and that bad input is refused with a clear message. The first
 * tests parse a script, run it without a window into a trace file and compare the traces as text,
 * with a fresh store for each run so that nothing saved carries over. The tests after them call
 * the parser and the settings overrides directly and compare their messages. The last one starts
 * the built program through the shell, to see the exit codes and what reaches stderr and the data
 * directory.
 */
#include "launch/headless_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launch/settings_overrides.h"
#include "services/memory_settings_store.h"

namespace {

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("blockfall-replay-" + std::to_string(::getpid()) + "-" + name);
}

// Keys and touches are mixed, and the touch held from frame 100 to 300 spans many frames, so both
// kinds of input take part in the comparison of the two runs.
constexpr const char* kScript = R"(# a short game with keys and touches
0 key_down down
40 key_up down
41 key_down left
42 key_up left
60 touch_down 0 540 1500
61 touch_up 0 540 1500
90 key_down space
91 key_up space
100 touch_down 1 540 200   # fast drop while held
300 touch_up 1 540 200
)";

TEST(Replay, SameSeedAndScriptGiveTheSameTraceTwice) {
    std::vector<launch::ScriptEvent> script;
    std::string error;
    ASSERT_TRUE(launch::ParseScript(kScript, script, error)) << error;
    // Ten events come from eleven lines: the first line is a comment, and the remark after the
    // touch on frame 100 is cut off without losing the event before it.
    ASSERT_EQ(script.size(), 10u);
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        // A new store for each run keeps anything the first run saves, such as a high score, from
        // changing the second.
        services::MemorySettingsStore store;
        // The speed is set to a value other than the default so that the start event can show that
        // the override reached the game.
        ASSERT_TRUE(launch::ApplySetting("options_speed=1.5", store, error)) << error;
        launch::HeadlessOptions o;
        // Board type 6 opens as scene index 7, named Game 8x14, with 14 rows and 8 columns in the
        // start event.
        o.boardType = 6;
        o.seed = 1234;
        o.frames = 3000;
        o.script = script;
        o.assetsRoot = BLOCKFALL_ASSETS_DIR;
        o.tracePath = TempFile("trace" + std::to_string(run)).string();
        ASSERT_EQ(launch::RunHeadless(o, AppServices{.settings = &store}, error), 0) << error;
        traces[run] = ReadAll(o.tracePath);
        std::filesystem::remove(o.tracePath);
    }
    EXPECT_EQ(traces[0], traces[1]);
    // The scene and the connection test come first now; the game's own events are as they were.
    EXPECT_EQ(traces[0].rfind("{\"e\":\"scene\",\"frame\":0,\"index\":7,\"name\":\"Game 8x14\"}\n", 0), 0u);
    // The line break at the front of the searched text ties the match to the start of a line.
    EXPECT_NE(traces[0].find("\n{\"e\":\"start\",\"frame\":0,\"rows\":14,\"cols\":8,\"seed\":1234,\"speed\":1.5}\n"), std::string::npos);
    EXPECT_NE(traces[0].find("\"e\":\"land\""), std::string::npos);
    EXPECT_NE(traces[0].find("\"e\":\"gameover\""), std::string::npos);  // 3000 frames end a game left alone
}

// Runs a script with a fixed seed, length and fresh store, so two traces from here can differ only
// through their scripts. The file is removed before returning, since each call writes to the same
// path.
std::string TraceOf(const std::string& script) {
    std::vector<launch::ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(launch::ParseScript(script, events, error)) << error;
    services::MemorySettingsStore store;
    launch::HeadlessOptions o;
    o.seed = 5;
    o.frames = 600;
    o.script = events;
    o.assetsRoot = BLOCKFALL_ASSETS_DIR;
    o.tracePath = TempFile("t").string();
    EXPECT_EQ(launch::RunHeadless(o, AppServices{.settings = &store}, error), 0) << error;
    std::string trace = ReadAll(o.tracePath);
    std::filesystem::remove(o.tracePath);
    return trace;
}

TEST(Replay, AKeyUpOnItsDownFrameReleasesInThatFrame) {
    // Pressed and released on frame 100, never held: the fast drop it starts is not ended by a later release.
    const std::string held = TraceOf("100 key_down down\n");
    EXPECT_EQ(TraceOf("100 key_down down\n100 key_up down\n"), held);
    // A release one frame later must change the trace. Without this check the equality above could
    // hold simply because releases had no effect at all.
    EXPECT_NE(TraceOf("100 key_down down\n101 key_up down\n"), held);
}

TEST(Replay, BadScriptLinesAreNamed) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 key_down f5", "script line 1: unknown key 'f5' (escape, space, left, right, down, up, return, tab, shift, f3 or p)"},
        {"\n\nx key_down left", "script line 3: 'x' is not a frame number"},
        {"5 jump", "script line 1: unknown action 'jump'"},
        {"5 touch_down 0 10", "script line 1: touch_down takes ID X Y"},
        {"5 touch_move 0 a 10", "script line 1: touch position 'a 10' is not two numbers"},
        {"5", "script line 1: an action is missing after the frame number"},
    };
    for (const Case& c : cases) {
        std::vector<launch::ScriptEvent> script;
        std::string error;
        EXPECT_FALSE(launch::ParseScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

TEST(Replay, SettingsOverridesKeepTheirTypes) {
    services::MemorySettingsStore store;
    std::string error;
    EXPECT_TRUE(launch::ApplySetting("options_continuous_movement=1", store, error));
    EXPECT_TRUE(launch::ApplySetting("options_speed=0.75", store, error));
    EXPECT_TRUE(launch::ApplySetting("highscore_board_7=123", store, error));
    // The fallback values passed here differ from the ones written, so a key that was not stored,
    // or not under this type, cannot pass unnoticed.
    EXPECT_EQ(store.GetInt("options_continuous_movement", 0), 1);
    EXPECT_EQ(store.GetFloat("options_speed", 0), 0.75f);
    EXPECT_EQ(store.GetInt("highscore_board_7", 0), 123);
    // 16 is the highest speed accepted, and the bound itself is allowed; 16.5 in the list below is
    // refused.
    EXPECT_TRUE(launch::ApplySetting("options_speed=16", store, error)) << error;
    // The list covers words in place of numbers, values just past a range, unknown and empty keys,
    // and a key without a value. Boards run from 0 to 7, so highscore_board_8 is an unknown key
    // while highscore_board_7 was accepted above.
    for (const char* bad : {"options_speed=fast", "options_sound=2", "nope=1", "=1", "options_board_type", "highscore_board_8=1",
                            "options_speed=1e11", "options_speed=16.5", "options_speed=-1", "options_speed=0",
                            "options_speed=inf", "options_speed=nan", "options_board_type=8"})
        EXPECT_FALSE(launch::ApplySetting(bad, store, error)) << bad;
    // 16 was the last good value, and several of the refused assignments named the same key, so
    // any partial write would show here.
    EXPECT_EQ(store.GetFloat("options_speed", 0), 16.0f);  // a refused value writes nothing
    struct Message {
        const char* assignment;
        const char* error;
    } messages[] = {
        {"options_speed=-1", "--set options_speed: '-1' is not a speed above 0"},
        {"options_speed=1e11", "--set options_speed: '1e11' is not a speed of at most 16"},
        {"options_board_type=9", "--set options_board_type: '9' is not a board type from 0 to 7"},
    };
    for (const Message& m : messages) {
        EXPECT_FALSE(launch::ApplySetting(m.assignment, store, error));
        EXPECT_EQ(error, m.error);
    }
}

TEST(Replay, CommandLineRejectsBadInputWithExitCodeTwo) {
    const std::string exe = BLOCKFALL_EXE;
    const auto err = TempFile("stderr");
    const auto script = TempFile("bad-script");
    std::ofstream(script) << "0 key_down left\n3 wave\n";
    // A bad override must not reach a settings file either: this one stays where it is.
    const auto dataDir = TempFile("data");
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir / "settings.json") << "{broken";
    struct Case {
        std::string args;
        std::string expected;
    } cases[] = {
        {"--headless --seed 1 --frames 10 --board-type 9", "--board-type"},
        {"--headless --board-type 0 --seed 1 --frames 10 --bogus", "unknown option '--bogus'"},
        {"--headless --board-type 0 --seed 1 --frames 10 --set options_speed=x", "options_speed"},
        {"--headless --board-type 0 --seed 1 --frames 10 --set options_speed=-1", "options_speed"},
        {"--headless --board-type 0 --seed 1 --frames 10 --set options_speed=1e11", "is not a speed of at most 16"},
        {"--headless --board-type 0 --seed 1 --frames 10 --data-dir " + dataDir.string() + " --set nope=1", "nope"},
        {"--headless --board-type 0 --seed 1 --frames 10 --script " + script.string(), "script line 2"},
        {"--headless --board-type 0 --seed 1 --frames ten", "--frames"},
        {"--headless --board-type 0 --frames 10", "--seed"},
    };
    for (const Case& c : cases) {
        // The shell empties the stderr file at the start of each command, so a message from one
        // case cannot satisfy the next.
        const std::string cmd = exe + " " + c.args + " > /dev/null 2> " + err.string();
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code itself, so the code has to be taken
        // out of it.
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
        EXPECT_NE(ReadAll(err).find(c.expected), std::string::npos) << c.args << ": " << ReadAll(err);
    }
    EXPECT_TRUE(std::filesystem::exists(dataDir / "settings.json"));
    // One entry means that no second file was put beside the broken one. A store that opened it
    // would have set it aside, so the bad override must have been refused before that.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir), {}), 1);
    // The same kind of command with valid options ends with 0, which shows that the codes above
    // come from the bad arguments and not from the program failing in general.
    EXPECT_EQ(WEXITSTATUS(std::system((exe + " --headless --board-type 0 --seed 1 --frames 5 > /dev/null").c_str())), 0);
    std::filesystem::remove_all(dataDir);
    std::filesystem::remove(err);
    std::filesystem::remove(script);
}

}  // namespace
