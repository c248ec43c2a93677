#pragma once
// Opening web addresses: the desktop hands them to xdg-open; headless runs only record them.
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/url_opener.h"

namespace services {

// An absolute http or https address with a host and no spaces or control characters.
bool IsOpenableUrl(std::string_view url);

class DesktopUrlOpener final : public platform::IUrlOpener {
public:
    // program is looked up on PATH; tests give a stand-in.
    explicit DesktopUrlOpener(std::string program = "xdg-open") : mProgram(std::move(program)) {}
    // An environment entry ("NAME=value") the game set for itself only: the programs it starts
    // do not get it. Called at start, before any opener runs.
    static void KeepFromChildren(std::string entry);
    // Reaps what has finished, without waiting.
    ~DesktopUrlOpener() override;
    // Starts the program with the address as its one argument, no shell; returns at once.
    bool Open(const std::string& url) override;
    // Waits for every started program to end: for tests.
    void WaitForAll();

private:
    void Reap(bool wait);
    std::string mProgram;
    std::vector<pid_t> mChildren;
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
