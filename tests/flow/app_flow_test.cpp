// The whole app the way a player goes through it, run by the real binary headless: the menu,
// two options, a block set, five games to the end, the rate-the-app question, and the quit
// dialog. What is left on disk is what the next launch will find.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"

namespace {

using json = nlohmann::json;

constexpr const char* kOptionsButton = "MainScreen/OptionsButton";
constexpr const char* kBlocksButton = "MainScreen/BlocksButton";
constexpr const char* kPlayButton = "MainScreen/PlayButton";
constexpr const char* kImmediateFall = "OptionsScreen/List/Content/ImmediateBlockFallRow/ImmediateBlockFallButton";
constexpr const char* kSound = "OptionsScreen/List/Content/SoundRow/SoundButton";
constexpr const char* kBlockSet2 = "BlocksSelectionScreen/List/Content/BlockSet2";
constexpr const char* kBackToMenu = "GameOverDialog/Panel/BackToMenuButton";
constexpr const char* kLater = "FeedbackDialog/Panel/LaterButton";
constexpr const char* kQuit = "QuitGameDialog/Panel/QuitButton";

constexpr int kGames = 5;
// One game, from the press of Play: the drops start once the board is up, and 40 of them
// end any game on a 10x18 board (dropped where they spawn, no row ever fills); the
// game-over dialog is long up when its menu button is pressed.
constexpr std::uint64_t kFirstDrop = 10, kDropEvery = 6, kDrops = 40, kBackAfter = 280, kGameCycle = 300;

struct Script {
    std::ostringstream text;
    void At(std::uint64_t frame, const std::string& action) { text << frame << ' ' << action << '\n'; }
    void Press(std::uint64_t frame, const std::string& path) { At(frame, "press " + path); }
    void Key(std::uint64_t frame, const std::string& key) {
        At(frame, "key_down " + key);
        At(frame + 1, "key_up " + key);
    }
};

// Frames of the player's way through the app.
constexpr std::uint64_t kOptionsBack = 35;  // the back key on the options screen
constexpr std::uint64_t kFirstPlay = 65;
constexpr std::uint64_t kLastBackToMenu = kFirstPlay + (kGames - 1) * kGameCycle + kBackAfter;
constexpr std::uint64_t kLaterAt = kLastBackToMenu + 15, kEscapeAt = kLaterAt + 15, kQuitAt = kEscapeAt + 15;

std::string PlayerScript() {
    Script s;
    s.Press(10, kOptionsButton);
    s.Press(20, kImmediateFall);  // a drop then lands the piece at once: short games
    s.Press(25, kSound);
    s.Key(kOptionsBack, "escape");
    s.Press(45, kBlocksButton);
    s.Press(55, kBlockSet2);  // choosing goes back to the main screen
    for (int g = 0; g < kGames; ++g) {
        const std::uint64_t play = kFirstPlay + static_cast<std::uint64_t>(g) * kGameCycle;
        s.Press(play, kPlayButton);
        for (std::uint64_t d = 0; d < kDrops; ++d) s.Key(play + kFirstDrop + d * kDropEvery, "down");
        s.Press(play + kBackAfter, kBackToMenu);
    }
    s.Press(kLaterAt, kLater);   // the fifth finished game brought the question
    s.Key(kEscapeAt, "escape");  // the back key on the main screen asks to quit
    s.Press(kQuitAt, kQuit);
    return s.text.str();
}

struct RunResult {
    int exitCode = -1;
    std::string err;
    std::vector<json> trace;
};

RunResult Blockfall(const fakes::TempDir& dir, std::uint64_t frames) {
    fakes::WriteFileBytes(dir / "script.txt", PlayerScript());
    const std::string cmd = std::string("'") + BLOCKFALL_EXE + "' --headless --ads off --seed 7 --frames " + std::to_string(frames) +
                            " --data-dir '" + (dir / "data").string() + "' --script '" + (dir / "script.txt").string() +
                            "' --trace '" + (dir / "trace.jsonl").string() + "' 2>'" + (dir / "stderr").string() + "'";
    const int status = std::system(cmd.c_str());
    RunResult r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.err = fakes::ReadFileBytes(dir / "stderr");
    std::istringstream lines(fakes::ReadFileBytes(dir / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) r.trace.push_back(json::parse(line));
    return r;
}

// A data folder as a player has it after the first start, the privacy questions answered
// (not an EU user). Stored before the run so the flow is the same whether or not the build
// asks those questions at the first start; the flow they open is tested on its own.
void AnsweredFirstStart(const fakes::TempDir& dir) {
    std::filesystem::create_directory(dir / "data");
    fakes::WriteFileBytes(dir / "data" / "settings.json", R"({"first_game_start": 0, "eu_user": 0})");
}

json Settings(const fakes::TempDir& dir) { return json::parse(fakes::ReadFileBytes(dir / "data" / "settings.json")); }

// Every analytics line of the run, both services, in the order they were reported.
std::vector<json> AnalyticsLines(const fakes::TempDir& dir) {
    std::vector<json> all;
    for (const auto& f : std::filesystem::directory_iterator(dir / "data" / "analytics")) {
        if (f.path().extension() != ".jsonl") continue;
        std::istringstream lines(fakes::ReadFileBytes(f.path()));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) {
                json j = json::parse(line);
                j["file"] = f.path().filename().string();
                all.push_back(std::move(j));
            }
    }
    std::sort(all.begin(), all.end(), [](const json& a, const json& b) { return a["seq"] < b["seq"]; });
    return all;
}

// One line per report, short enough to read a failure at a glance.
std::string Describe(const json& j) {
    const std::string file = j["file"], event = j["event"];
    std::string s = (file == "general.jsonl" ? "general " : "standard ") + event;
    if (j.contains("name")) s += " " + j["name"].get<std::string>();
    if (j.contains("screen")) s += " " + j["screen"].get<std::string>();
    if (j.contains("parameters")) s += " " + j["parameters"].dump();
    if (j.contains("data") && !j["data"].empty()) s += " " + j["data"].dump();
    return s;
}

int Count(const std::vector<json>& trace, const std::string& e, const std::string& field = "", const std::string& value = "") {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const json& j) {
        return j["e"] == e && (field.empty() || (j.contains(field) && j[field] == value));
    }));
}

TEST(AppFlow, LeavingTheOptionsWritesTheTwoChangesAndNoCounters) {
    fakes::TempDir dir;
    AnsweredFirstStart(dir);
    const RunResult run = Blockfall(dir, kOptionsBack + 2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json s = Settings(dir);
    EXPECT_EQ(s.value("options_immediate_block_fall", -1), 1);
    EXPECT_EQ(s.value("options_sound", -1), 0);
    // The counters reach the disk at scene changes only, and there was none yet.
    EXPECT_FALSE(s.contains("gsc")) << s.dump();
    EXPECT_FALSE(s.contains("selected_blocks")) << s.dump();
}

TEST(AppFlow, FiveGamesTheRatingQuestionAndQuitLeaveTheExpectedFiles) {
    fakes::TempDir dir;
    AnsweredFirstStart(dir);
    const RunResult run = Blockfall(dir, kQuitAt + 600);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_FALSE(run.trace.empty());
    // The quit dialog ended the run; only the ads manager hiding and closing its views follows.
    auto quit = std::find_if(run.trace.begin(), run.trace.end(), [](const json& j) { return j["e"] == "quit"; });
    ASSERT_NE(quit, run.trace.end());
    EXPECT_EQ((*quit)["frame"], kQuitAt + 1);
    for (auto after = quit + 1; after != run.trace.end(); ++after) {
        EXPECT_EQ((*after)["e"], "ad") << after->dump();
        EXPECT_TRUE((*after)["op"] == "hide" || (*after)["op"] == "destroy") << after->dump();
    }

    // The app opened on the menu, went to the chosen board five times and back each time.
    EXPECT_EQ(run.trace.front()["e"], "scene");
    EXPECT_EQ(run.trace.front()["name"], "Menu");
    EXPECT_EQ(Count(run.trace, "scene", "name", "Game 10x18"), kGames);
    EXPECT_EQ(Count(run.trace, "scene", "name", "Menu"), kGames + 1);
    EXPECT_EQ(Count(run.trace, "gameover"), kGames);
    // The question comes once, after the fifth game, and Later closes it.
    EXPECT_EQ(Count(run.trace, "dialog", "name", "FeedbackDialog"), 2);
    std::uint64_t feedbackShown = 0, lastMenu = 0;
    for (const json& j : run.trace) {
        if (j["e"] == "scene" && j["name"] == "Menu") lastMenu = j["frame"];
        if (j["e"] == "dialog" && j["name"] == "FeedbackDialog" && j["op"] == "show") feedbackShown = j["frame"];
    }
    EXPECT_GT(feedbackShown, kLastBackToMenu);
    EXPECT_GE(feedbackShown, lastMenu);
    EXPECT_EQ(Count(run.trace, "dialog", "name", "QuitGameDialog"), 1);

    const json s = Settings(dir);
    EXPECT_EQ(s.value("gsc", -1), 1);
    EXPECT_EQ(s.value("singleplayer_games_played", -1), kGames);
    EXPECT_EQ(s.value("singleplayer_games_finished", -1), kGames);
    EXPECT_EQ(s.value("selected_blocks", -1), 1);
    EXPECT_EQ(s.value("options_immediate_block_fall", -1), 1);
    EXPECT_EQ(s.value("options_sound", -1), 0);
    EXPECT_EQ(s.value("can_show_feedback_dialog", 1), 1) << "Later asks again another time";
    EXPECT_EQ(s.value("first_game_start", -1), 0);
    // Options that were not touched were never written.
    for (const char* key : {"options_speed", "options_board_type", "options_show_block_outline",
                            "options_continuous_movement", "options_show_arrows_ui"})
        EXPECT_FALSE(s.contains(key)) << key;

    std::vector<std::string> expected = {
        "standard screen_visit MainScreen",
        "general set_current_screen MainScreen",
        "standard screen_visit OptionsScreen",
        "general set_current_screen OptionsScreen",
        R"(standard custom options {"immediate_block_fall":"True"})",
        R"(standard custom options {"sound":"False"})",
        "standard screen_visit MainScreen",
        "general set_current_screen MainScreen",
        "standard screen_visit BlocksSelectionScreen",
        "general set_current_screen BlocksSelectionScreen",
        "standard screen_visit MainScreen",
        "general set_current_screen MainScreen",
    };
    for (int g = 0; g < kGames; ++g) {
        expected.push_back("standard level_start Game 10x18");
        expected.push_back(R"(general level_start {"level_name":"Game 10x18"})");
        expected.push_back("standard screen_visit MainScreen");
        expected.push_back("general set_current_screen MainScreen");
    }
    expected.push_back(R"(standard custom feedback {"later":""})");
    std::vector<std::string> got;
    // The run has no ad network (--ads off, so no ad covers a button); its failed loads are
    // reported as errors, which the ads tests check, not this flow.
    for (const json& j : AnalyticsLines(dir))
        if (Describe(j).find(R"(custom error {"ads":)") == std::string::npos) got.push_back(Describe(j));
    EXPECT_EQ(got, expected);
}

}  // namespace
