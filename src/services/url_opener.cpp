#include "services/url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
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

DesktopUrlOpener::~DesktopUrlOpener() { Reap(false); }

bool DesktopUrlOpener::Open(const std::string& url) {
    Reap(false);
    if (!IsOpenableUrl(url)) {
        std::cerr << "url: refused to open an address that is not http or https\n";
        return false;
    }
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
    mChildren.push_back(pid);
    return true;
}

void DesktopUrlOpener::WaitForAll() { Reap(true); }

void DesktopUrlOpener::Reap(bool wait) {
    for (auto it = mChildren.begin(); it != mChildren.end();) {
        int status = 0;
        const pid_t r = ::waitpid(*it, &status, wait ? 0 : WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++it;
        } else {
            it = mChildren.erase(it);  // ended, or not ours any more
        }
    }
}

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    mOpened.push_back(url);
    if (mOnOpened) mOnOpened(url);
    return true;
}

}  // namespace services
