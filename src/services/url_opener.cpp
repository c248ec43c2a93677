#include "services/url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace services {

bool IsOpenableUrl(std::string_view url) {
    const auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    std::size_t rest;
    if (startsWith("https://")) {
        rest = 8;
    } else if (startsWith("http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;  // no host
    for (const char c : url) {
        // Without the cast, bytes above 0x7f could be negative and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

namespace {
std::vector<std::string>& KeptFromChildren() {
    static std::vector<std::string> entries;
    return entries;
}
}  // namespace

void DesktopUrlOpener::KeepFromChildren(std::string entry) { KeptFromChildren().push_back(std::move(entry)); }

bool UrlOpenLimit::Allow(const std::string& url, Clock::time_point now) {
    std::erase_if(mRecent, [now](const auto& r) { return now - r.second >= kInterval || now < r.second; });
    for (const auto& r : mRecent)
        if (r.first == url) return false;
    mRecent.emplace_back(url, now);
    return true;
}

namespace {

// Every program an opener started, until it has been reaped. Each gets a thread that waits
// for its end, so none stays a zombie, whether or not its opener is still there. Never
// destroyed: a waiting thread may still be using it while the process exits.
struct Children {
    std::mutex lock;
    std::condition_variable done;
    std::size_t running = 0;
};
Children& RunningChildren() {
    static Children* children = new Children;
    return *children;
}

void ReapWhenItEnds(pid_t pid) {
    Children& c = RunningChildren();
    {
        std::lock_guard lock(c.lock);
        ++c.running;
    }
    std::thread([pid, &c] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(c.lock);
        --c.running;
        c.done.notify_all();
    }).detach();
}

std::size_t RunningCount() {
    Children& c = RunningChildren();
    std::lock_guard lock(c.lock);
    return c.running;
}

}  // namespace

DesktopUrlOpener::DesktopUrlOpener(std::string program, Now now)
    : mProgram(std::move(program)), mNow(now ? std::move(now) : Now([] { return UrlOpenLimit::Clock::now(); })) {}

bool DesktopUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        std::cerr << "url: refused to open an address that is not http or https\n";
        return false;
    }
    if (RunningCount() >= kMaxRunning) {
        std::cerr << "url: " << kMaxRunning << " openers are still running; not starting another\n";
        return false;
    }
    // A second tap on the same ad: the browser is already on its way there.
    if (!mLimit.Allow(url, mNow())) return true;
    std::string program = mProgram;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::find(KeptFromChildren().begin(), KeptFromChildren().end(), *e) == KeptFromChildren().end())
            env.push_back(*e);
    env.push_back(nullptr);
    // The game keeps SIGINT and SIGTERM blocked for its own watcher; the browser gets the
    // usual mask and handling of every signal.
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    sigset_t none, usual;
    sigemptyset(&none);
    sigfillset(&usual);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &usual);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, env.data());
    ::posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        std::cerr << "url: could not start " << mProgram << ": " << std::strerror(rc) << "\n";
        return false;
    }
    ReapWhenItEnds(pid);
    return true;
}

void DesktopUrlOpener::WaitForAll() {
    Children& c = RunningChildren();
    std::unique_lock lock(c.lock);
    c.done.wait(lock, [&c] { return c.running == 0; });
}

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    mOpened.push_back(url);
    if (mOnOpened) mOnOpened(url);
    return true;
}

}  // namespace services
