// Opening addresses: only http and https, handed over as one argument without a shell.
#include "services/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "services/quit_signals.h"

namespace {

TEST(UrlOpener, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* url;
        bool openable;
    };
    // Upper case in the scheme is accepted, and so are characters that mean something to a shell.
    // An empty host, a space, a line break, or anything in front of the scheme is refused, and
    // httpx shows that starting with http is not enough.
    const std::vector<Case> cases = {
        {"https://play.google.com/store/apps/details?id=com.example", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a;b&c=$(x)", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"httpx://example.com", false},
    };
    // The quotes in the message make an empty address or a leading space visible.
    for (const Case& c : cases) EXPECT_EQ(services::IsOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
}

TEST(UrlOpener, DesktopPassesTheAddressAsOneArgumentWithoutAShell) {
    fakes::TempDir dir;
    // This script takes the place of the desktop's opener program, so the test sees exactly what a
    // started program receives.
    const auto script = dir / "opener";
    const auto out = dir / "args";
    // Writes its argument count and arguments, one a line.
    fakes::WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    // A shell would split this at ; & and | and would expand $(id) and the backquotes. The text
    // has to arrive unchanged.
    const std::string url = "https://example.com/?q=a;touch%20" + (dir / "pwned").string() + "&b=$(id)|x`y`";
    services::DesktopUrlOpener opener(script.string());
    EXPECT_TRUE(opener.Open(url));
    // The script runs as a process of its own, so its output file is complete only after this
    // wait.
    opener.WaitForAll();
    // The leading 1 is the script's argument count, which shows that the address was not split.
    EXPECT_EQ(fakes::ReadFileBytes(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    // With the first run's output gone, a file found later could only come from a second start.
    std::filesystem::remove(out);
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    opener.WaitForAll();
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing was started
}

TEST(UrlOpener, TheProgramStartedGetsTheUsualSignalsNotTheGamesBlockedOnes) {
    fakes::TempDir dir;
    const auto script = dir / "opener";
    const auto out = dir / "mask";
    // Writes the mask of blocked signals it started with, with builtins only: a shell may block
    // every signal for a moment while it forks a command, which a command reading it would see.
    fakes::WriteFileBytes(script, "#!/bin/sh\nwhile read -r k v; do [ \"$k\" = SigBlk: ] && echo \"$v\" > '" + out.string() +
                                      "'; done < /proc/$$/status\n");
    ::chmod(script.c_str(), 0755);
    const services::QuitSignals quitSignals;  // as a desktop run holds them
    services::DesktopUrlOpener opener(script.string());
    ASSERT_TRUE(opener.Open("https://example.com"));
    opener.WaitForAll();
    EXPECT_EQ(fakes::ReadFileBytes(out), "0000000000000000\n");
}

// Open itself returns false here, so a caller learns of the failed start without calling
// WaitForAll.
TEST(UrlOpener, AMissingProgramIsAFailureNotACrash) {
    services::DesktopUrlOpener opener("blockfall-no-such-program");
    EXPECT_FALSE(opener.Open("https://example.com"));
}

TEST(UrlOpener, HeadlessRecordsWhatItWouldOpen) {
    std::vector<std::string> traced;
    // The callback holds a reference to traced, which is declared first and so outlives the
    // opener.
    services::RecordingUrlOpener opener([&](const std::string& url) { traced.push_back(url); });
    EXPECT_TRUE(opener.Open("https://example.com/app"));
    // The recording opener refuses other schemes as well, and a refused address reaches neither
    // its list nor the callback.
    EXPECT_FALSE(opener.Open("ftp://example.com"));
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/app"}));
    EXPECT_EQ(traced, opener.opened());
}

}  // namespace

namespace {

// What the game set in its own environment (for SDL's start) does not reach the browser.
TEST(UrlOpener, ProgramsStartedDoNotGetTheGamesOwnEnvironment) {
    fakes::TempDir dir;
    const auto script = dir / "opener";
    const auto out = dir / "env";
    fakes::WriteFileBytes(script, "#!/bin/sh\nenv > '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    ::setenv("BLOCKFALL_TEST_OWN", "game", 1);
    ::setenv("BLOCKFALL_TEST_USER", "user", 1);
    // The entry is given as NAME=value. The second variable is not registered, so it must still
    // reach the script, which shows that the environment is filtered and not emptied.
    services::DesktopUrlOpener::KeepFromChildren("BLOCKFALL_TEST_OWN=game");
    services::DesktopUrlOpener opener(script.string());
    ASSERT_TRUE(opener.Open("https://example.org/"));
    opener.WaitForAll();
    const std::string env = fakes::ReadFileBytes(out);
    EXPECT_EQ(env.find("BLOCKFALL_TEST_OWN"), std::string::npos) << env;
    EXPECT_NE(env.find("BLOCKFALL_TEST_USER=user"), std::string::npos) << env;
    ::unsetenv("BLOCKFALL_TEST_OWN");
    ::unsetenv("BLOCKFALL_TEST_USER");
}

}  // namespace

namespace {

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// One open per address a second: a burst of taps on one ad starts one browser.
TEST(UrlOpener, AnAddressOpensAtMostOnceASecond) {
    fakes::TempDir dir;
    const auto script = dir / "opener";
    const auto log = dir / "log";
    fakes::WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    using namespace std::chrono_literals;
    auto now = std::chrono::steady_clock::time_point{} + 100s;
    services::DesktopUrlOpener opener(script.string(), [&now] { return now; });
    const struct {
        std::chrono::milliseconds after;  // since the one before
        const char* url;
        bool starts;
    } steps[] = {
        {0ms, "https://example.com/a", true},
        {100ms, "https://example.com/a", false},
        {100ms, "https://example.com/b", true},
        {700ms, "https://example.com/a", false},
        {99ms, "https://example.com/a", false},
        {1ms, "https://example.com/a", true},
        {500ms, "https://example.com/b", true},
        {0ms, "https://example.com/b", false},
    };
    std::vector<std::string> expected;
    for (const auto& step : steps) {
        now += step.after;
        EXPECT_TRUE(opener.Open(step.url)) << step.url;  // a repeat counts as opened
        if (step.starts) expected.push_back(step.url);
    }
    services::DesktopUrlOpener::WaitForAll();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedLines(fakes::ReadFileBytes(log)), expected);
}

// A program that ends after its opener has gone is still reaped: no zombie stays behind.
TEST(UrlOpener, ProgramsAreReapedAsTheyEndEvenAfterTheirOpenerHasGone) {
    fakes::TempDir dir;
    const auto script = dir / "opener";
    const auto pidFile = dir / "pid";
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Says who it is, then waits for a line on the fifo.
    fakes::WriteFileBytes(script, "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nread line < '" + fifo.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    {
        services::DesktopUrlOpener opener(script.string());
        ASSERT_TRUE(opener.Open("https://example.com/"));
    }
    {
        std::ofstream release(fifo);  // opens once the program is reading, after it wrote its pid
        release << "go\n";
    }
    const pid_t pid = static_cast<pid_t>(std::stol(fakes::ReadFileBytes(pidFile)));
    services::DesktopUrlOpener("unused").WaitForAll();
    errno = 0;
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1) << "left for someone else to reap";
    EXPECT_EQ(errno, ECHILD);
}

// Openers that do not end (a browser that is slow to start) are not piled up without end.
TEST(UrlOpener, AtMostAFewOpenersRunAtOnce) {
    fakes::TempDir dir;
    const auto script = dir / "opener";
    const auto go = dir / "go";
    fakes::WriteFileBytes(script, "#!/bin/sh\nwhile [ ! -e '" + go.string() + "' ]; do sleep 0.01; done\n");
    ::chmod(script.c_str(), 0755);
    services::DesktopUrlOpener opener(script.string());
    for (std::size_t i = 0; i < services::DesktopUrlOpener::kMaxRunning; ++i)
        EXPECT_TRUE(opener.Open("https://example.com/" + std::to_string(i)));
    EXPECT_FALSE(opener.Open("https://example.com/one-more"));
    fakes::WriteFileBytes(go, "");
    services::DesktopUrlOpener::WaitForAll();
    EXPECT_TRUE(opener.Open("https://example.com/one-more"));
    services::DesktopUrlOpener::WaitForAll();
}

}  // namespace
