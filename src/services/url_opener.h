#pragma once
// Opening web addresses: the desktop hands them to xdg-open; headless runs only record them.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/url_opener.h"

namespace services {

// An absolute http or https address with a host and no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

// At most one open of an address a second: a burst of taps on one ad opens it once. Keeps
// only the addresses opened in the last second.
class UrlOpenLimit {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kInterval = std::chrono::seconds(1);
    // True, and counted, when url was not opened in the second before now.
    bool Allow(const std::string& url, Clock::time_point now);

private:
    std::vector<std::pair<std::string, Clock::time_point>> mRecent;
};

class DesktopUrlOpener final : public platform::IUrlOpener {
public:
    using Now = std::function<UrlOpenLimit::Clock::time_point()>;
    // More programs than this still running and a new open is refused.
    static constexpr std::size_t kMaxRunning = 8;

    // program is looked up on PATH; tests give a stand-in, and a clock for the rate limit.
    explicit DesktopUrlOpener(std::string program = "xdg-open", Now now = {});
    // An environment entry ("NAME=value") the game set for itself only: the programs it starts
    // do not get it. Called at start, before any opener runs.
    static void KeepFromChildren(std::string entry);
    // The programs it started go on being reaped as they end.
    ~DesktopUrlOpener() override = default;
    // Starts the program with the address as its one argument, no shell; returns at once.
    // The same address again within a second starts nothing and counts as opened.
    bool Open(const std::string& url) override;
    // Waits until every program any opener started has ended and been reaped: for tests.
    static void WaitForAll();

private:
    std::string mProgram;
    Now mNow;
    UrlOpenLimit mLimit;
};

// Headless: accepted addresses are recorded and handed to onOpened (the trace), nothing starts.
class RecordingUrlOpener final : public platform::IUrlOpener {
public:
    explicit RecordingUrlOpener(std::function<void(const std::string&)> onOpened = {}) : mOnOpened(std::move(onOpened)) {}
    bool Open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return mOpened; }

private:
    std::function<void(const std::string&)> mOnOpened;
    std::vector<std::string> mOpened;
};

}  // namespace services
