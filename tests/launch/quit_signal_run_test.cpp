// SIGTERM and SIGINT sent to a desktop game: it ends the normal way, with its settings saved
// and its analytics written, even with a named pipe in the analytics folder.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"

extern char** environ;

namespace {

#if BLOCKFALL_HAVE_SDL

namespace fs = std::filesystem;
using json = nlohmann::json;

// Blocks the quit signals (and SIGCHLD, to wait for the child) for the life of the object.
class BlockedSignals {
public:
    BlockedSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : {SIGTERM, SIGINT, SIGCHLD}) sigaddset(&set, s);
        ::pthread_sigmask(SIG_BLOCK, &set, &mOld);
    }
    ~BlockedSignals() { ::pthread_sigmask(SIG_SETMASK, &mOld, nullptr); }

private:
    sigset_t mOld;
};

// The child's exit status, or -1 when it had not ended after `seconds` (it is killed then).
int WaitForExit(pid_t pid, int seconds) {
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    const std::time_t until = std::time(nullptr) + seconds;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        const std::time_t now = std::time(nullptr);
        if (now >= until) break;
        const timespec left{until - now, 0};
        ::sigtimedwait(&chld, nullptr, &left);  // the child's end wakes this at once
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(DesktopQuitSignal, TermAndIntEndTheRunTheNormalWay) {
    for (const int signal : {SIGTERM, SIGINT}) {
        fakes::TempDir dir;
        const fs::path data = dir / "data", analytics = data / "analytics", rec = dir / "rec.txt";
        fs::create_directories(analytics);
        ASSERT_EQ(::mkfifo((analytics / "general.jsonl").c_str(), 0644), 0);  // would hold an open for ever

        const std::string exe = BLOCKFALL_EXE;
        std::vector<std::string> args = {exe, "--data-dir", data.string(), "--ads", "off", "--frames", "600", "--record", rec.string()};
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("SDL_", 0) != 0) env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        int status = -1;
        {
            // The child starts with the signal blocked, as it leaves it for its watcher: sent
            // at once, it waits for the watcher, however early it comes.
            const BlockedSignals blocked;
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data()), 0);
            ASSERT_EQ(::kill(pid, signal), 0);
            status = WaitForExit(pid, 60);
        }
        posix_spawn_file_actions_destroy(&files);
        const std::string err = fakes::ReadFileBytes(dir / "stderr");
        ASSERT_NE(status, -1) << signal << ": still running; " << err;
        ASSERT_TRUE(WIFEXITED(status)) << signal << ": ended by a signal; " << err;
        EXPECT_EQ(WEXITSTATUS(status), 0) << signal << ": " << err;

        // Ended by the signal, long before its frames ran out.
        std::ifstream recording(rec);
        std::string line, last;
        while (std::getline(recording, line)) last = line;
        ASSERT_EQ(last.rfind("frames ", 0), 0u) << last;
        EXPECT_LT(std::stoi(last.substr(7)), 600) << signal;
        // The settings as the window's closing saves them: this start counted.
        const json settings = json::parse(fakes::ReadFileBytes(data / "settings.json"));
        EXPECT_EQ(settings.value("gsc", 0), 1) << signal;
        // The other stream written, every line whole; the pipe left as it was.
        std::ifstream standard(analytics / "standard.jsonl");
        int lines = 0;
        for (std::string l; std::getline(standard, l); ++lines) EXPECT_TRUE(json::accept(l)) << l;
        EXPECT_GE(lines, 1) << signal;
        EXPECT_EQ(fs::symlink_status(analytics / "general.jsonl").type(), fs::file_type::fifo);
    }
}

#endif

}  // namespace
