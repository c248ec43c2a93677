// The game's executable with its local ad network: the --ads option, the ad and privacy
// trace events of a headless run, the script's press on the ad's close button, and a replay
// that comes out the same twice.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"

namespace {

// An exitCode of -1 means the program did not exit normally, for example because a signal ended
// it, so checks for 0 and 2 both fail.
struct RunResult {
    int exitCode = -1;
    std::string err, trace;
};

// Runs the executable through the shell and collects what it left behind. args goes in unquoted so
// it can carry several options; a path inside it needs its own single quotes.
RunResult Blockfall(const std::string& args, const fakes::TempDir& dir) {
    const std::string errFile = (dir / "stderr").string(), traceFile = (dir / "trace.jsonl").string();
    // A second run in the same folder must not pick up the first one's trace if it writes none.
    std::filesystem::remove(traceFile);
    const std::string cmd = std::string("'") + BLOCKFALL_EXE + "' --headless --seed 1 " + args + " --trace '" + traceFile +
                            "' 2>'" + errFile + "'";
    const int status = std::system(cmd.c_str());
    RunResult r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.err = fakes::ReadFileBytes(errFile);
    if (std::filesystem::exists(traceFile)) r.trace = fakes::ReadFileBytes(traceFile);
    return r;
}

// Keeps the lines in file order. The match is on raw text, so having must follow the trace's exact
// spacing and key order.
std::vector<std::string> Lines(const std::string& text, const std::string& having) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(having) != std::string::npos) out.push_back(line);
    return out;
}

TEST(AdsRun, ABadAdsOptionStopsWithItsMessage) {
    fakes::TempDir dir;
    const struct {
        const char* value;
        const char* says;
    } cases[] = {
        {"fill=2", "--ads: fill '2' is not a number from 0 to 1"},
        {"latency=-1", "--ads: latency '-1' is not a number of seconds from 0 to 3600"},
        {"colour=red", "--ads: unknown key 'colour'"},
    };
    for (const auto& c : cases) {
        // One frame bounds the run should the option be accepted after all.
        const RunResult r = Blockfall(std::string("--frames 1 --ads ") + c.value, dir);
        EXPECT_EQ(r.exitCode, 2) << c.value;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(AdsRun, TheFirstStartsAnswersTheInterstitialAndItsCloseAreTracedAndReplayTheSame) {
    fakes::TempDir dir;
    // A press is answered in the following frame: those at 5 and 10 appear in the trace at 6 and
    // 11. Leaving at 110 opens the ad, its 180 frames of delay end near 290, and the press at 320
    // finds the close button.
    fakes::WriteFileBytes(dir / "script.txt",
                          "5 press EuUserDialog/Backdrop/Content/YesButton\n"
                          "10 press PrivacyPolicyConsentDialog/Backdrop/Content/NonPersonalizedButton\n"
                          "60 press MainScreen/PlayButton\n"
                          "100 key_down escape\n"
                          "101 key_up escape\n"
                          "110 press LeaveButton\n"
                          // the menu shows the interstitial loaded on the first start; it closes after 3 s
                          "200 key_down escape\n"
                          "201 key_up escape\n"
                          "320 press Ads/Close\n");
    // After the close at 320 some 80 frames remain, enough for the next load's 30-frame latency to
    // end in a loaded event.
    const std::string args = "--frames 400 --ads fill=1,latency=0.5 --script '" + (dir / "script.txt").string() + "'";
    const RunResult r = Blockfall(args, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.trace, "\"e\":\"privacy\""),
              (std::vector<std::string>{"{\"e\":\"privacy\",\"frame\":6,\"key\":\"first_game_start\",\"value\":\"0\"}",
                                        "{\"e\":\"privacy\",\"frame\":6,\"key\":\"eu_user\",\"value\":\"1\"}",
                                        "{\"e\":\"privacy\",\"frame\":11,\"key\":\"personalized_ads\",\"value\":\"0\"}"}));
    const std::vector<std::string> loads = Lines(r.trace, "\"op\":\"load\"");
    // The list below allows just two interstitial loads, so a third must be for another placement.
    ASSERT_GE(loads.size(), 3u);
    EXPECT_NE(loads[0].find("\"placement\":\"interstitial\",\"op\":\"load\",\"npa\":0"), std::string::npos)
        << "asked for before the answers: plain";
    for (std::size_t i = 1; i < loads.size(); ++i) EXPECT_NE(loads[i].find("\"npa\":1"), std::string::npos) << loads[i];
    const std::vector<std::string> interstitial = Lines(r.trace, "\"placement\":\"interstitial\"");
    std::vector<std::string> ops;
    // Cuts off frame and placement, so the comparison depends on the order of events and not on
    // their timing.
    for (const std::string& l : interstitial) ops.push_back(l.substr(l.find("\"op\":")));
    EXPECT_EQ(ops, (std::vector<std::string>{"\"op\":\"load\",\"npa\":0}", "\"op\":\"loaded\"}", "\"op\":\"show\"}",
                                             "\"op\":\"opening\"}", "\"op\":\"closed\"}", "\"op\":\"load\",\"npa\":1}",
                                             "\"op\":\"loaded\"}"}))
        << r.trace;
    EXPECT_TRUE(Lines(r.trace, "\"name\":\"QuitGameDialog\"").empty()) << "the open ad took the back key at 200";

    // Same seed, script and folder; the first trace is already in memory, so replacing its file
    // loses nothing.
    const RunResult again = Blockfall(args, dir);
    EXPECT_EQ(again.trace, r.trace);
}

// The frame of a trace line ("frame":N), or -1.
long FrameOf(const std::string& line) {
    const auto at = line.find("\"frame\":");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + 8));
}

// A desktop recording: a game on the smallest board dropped to its end, a restart that shows
// the interstitial, a focus loss under the ad (the pause dialog opens), then the ad's close.
// The close must not start the clock under the pause dialog; Continue does.
TEST(AdsRun, AClosingInterstitialLeavesAGamePausedUnderItPaused) {
    fakes::TempDir dir;
    std::string script =
        "desktop\nseed 1\nframes 1500\nscene 0\nads fill=1,latency=0.5\n"
        "set first_game_start=0\nset options_board_type=6\nset options_immediate_block_fall=1\n"
        "20 press MainScreen/PlayButton\n";
    for (int i = 0; i < 10; ++i)
        script += std::to_string(30 + 6 * i) + " key_down down\n" + std::to_string(32 + 6 * i) + " key_up down\n";
    script += "110 press RestartButton\n140 focus_lost\n340 press Ads/Close\n900 press ContinueButton\n";
    fakes::WriteFileBytes(dir / "script.txt", script);
    const RunResult r = Blockfall("--script '" + (dir / "script.txt").string() + "'", dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(Lines(r.trace, "\"e\":\"gameover\"").size(), 1u) << r.trace;
    const std::vector<std::string> shown = Lines(r.trace, "\"op\":\"show\",\"name\":\"QuitToMainMenuDialog\"");
    const std::vector<std::string> hidden = Lines(r.trace, "\"op\":\"hide\",\"name\":\"QuitToMainMenuDialog\"");
    ASSERT_EQ(shown.size(), 1u) << r.trace;
    ASSERT_EQ(hidden.size(), 1u) << r.trace;
    const long pausedFrom = FrameOf(shown[0]), pausedTo = FrameOf(hidden[0]);
    ASSERT_EQ(pausedFrom, 140);
    ASSERT_EQ(FrameOf(Lines(r.trace, "\"placement\":\"interstitial\",\"op\":\"closed\"").at(0)), 340);
    int landedAfter = 0;
    for (const std::string& land : Lines(r.trace, "\"e\":\"land\"")) {
        const long f = FrameOf(land);
        EXPECT_FALSE(f >= pausedFrom && f <= pausedTo) << "a piece landed under the pause dialog: " << land.substr(0, 60);
        if (f > pausedTo) ++landedAfter;
    }
    EXPECT_GT(landedAfter, 0) << "Continue lets the game go on";
}

// With every load failing, twenty pauses (each shows the bottom banner over the game) ask the
// network no more often than one retry chain does: a request, then one every 30 s of game time.
TEST(AdsRun, PausesWhileLoadsFailDoNotMultiplyBannerRequests) {
    fakes::TempDir dir;
    std::string script = "30 press MainScreen/PlayButton\n";
    for (int i = 0; i < 20; ++i) {
        const int at = 100 + i * 180;
        script += std::to_string(at) + " key_down escape\n" + std::to_string(at + 1) + " key_up escape\n" +
                  std::to_string(at + 90) + " press ContinueButton\n";
    }
    fakes::WriteFileBytes(dir / "script.txt", script);
    const RunResult r = Blockfall("--frames 3800 --ads off --set first_game_start=0 --script '" +
                                      (dir / "script.txt").string() + "'",
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.trace, "\"op\":\"show\",\"name\":\"QuitToMainMenuDialog\"").size(), 20u) << r.trace;
    // 3800 frames are 63 s, half of them paused: the game clock runs at most that long.
    const std::size_t requests = Lines(r.trace, "\"placement\":\"banner\",\"op\":\"load\"").size();
    EXPECT_GE(requests, 2u);
    EXPECT_LE(requests, 3u) << r.trace;
    EXPECT_EQ(Lines(r.trace, "banner_failed_to_load").size(), requests);
}

}  // namespace
