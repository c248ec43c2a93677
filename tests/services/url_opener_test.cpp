// Opening addresses: only http and https, handed over as one argument without a shell.
#include "services/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    for (const Case& c : cases) EXPECT_EQ(services::IsOpenableUrl(c.url), c.openable) << '"' << c.url << '"';
}

TEST(UrlOpener, DesktopPassesTheAddressAsOneArgumentWithoutAShell) {
    fakes::TempDir dir;
    const auto script = dir / "opener";
    const auto out = dir / "args";
    // Writes its argument count and arguments, one a line.
    fakes::WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    const std::string url = "https://example.com/?q=a;touch%20" + (dir / "pwned").string() + "&b=$(id)|x`y`";
    services::DesktopUrlOpener opener(script.string());
    EXPECT_TRUE(opener.Open(url));
    opener.WaitForAll();
    EXPECT_EQ(fakes::ReadFileBytes(out), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

    std::filesystem::remove(out);
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    opener.WaitForAll();
    EXPECT_FALSE(std::filesystem::exists(out));  // nothing was started
}

TEST(UrlOpener, TheProgramStartedGetsTheUsualSignalsNotTheGamesBlockedOnes) {
    fakes::TempDir dir;
    const auto script = dir / "opener";
    const auto out = dir / "mask";
    // Writes the mask of blocked signals it started with.
    fakes::WriteFileBytes(script, "#!/bin/sh\nsed -n 's/^SigBlk:[[:space:]]*//p' /proc/$$/status > '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    const services::QuitSignals quitSignals;  // as a desktop run holds them
    services::DesktopUrlOpener opener(script.string());
    ASSERT_TRUE(opener.Open("https://example.com"));
    opener.WaitForAll();
    EXPECT_EQ(fakes::ReadFileBytes(out), "0000000000000000\n");
}

TEST(UrlOpener, AMissingProgramIsAFailureNotACrash) {
    services::DesktopUrlOpener opener("blockfall-no-such-program");
    EXPECT_FALSE(opener.Open("https://example.com"));
}

TEST(UrlOpener, HeadlessRecordsWhatItWouldOpen) {
    std::vector<std::string> traced;
    services::RecordingUrlOpener opener([&](const std::string& url) { traced.push_back(url); });
    EXPECT_TRUE(opener.Open("https://example.com/app"));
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
