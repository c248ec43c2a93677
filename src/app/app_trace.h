#pragma once
// What a headless run records of the app around the game: scenes, dialogs and toasts.
// The launcher installs an observer for the length of a run; the app reports to it, if any.
#include <string_view>

class AppTraceSink {
public:
    virtual ~AppTraceSink() = default;
    virtual void OnScene(int /*index*/, std::string_view /*name*/) {}
    // op is "show" or "hide".
    virtual void OnDialog(std::string_view /*op*/, std::string_view /*dialogName*/) {}
    virtual void OnToast(std::string_view /*text*/) {}

    static AppTraceSink* installed() { return sInstalled; }

private:
    friend class ScopedAppTrace;
    static inline AppTraceSink* sInstalled = nullptr;
};

class ScopedAppTrace {
public:
    explicit ScopedAppTrace(AppTraceSink* sink) : mPrevious(AppTraceSink::sInstalled) { AppTraceSink::sInstalled = sink; }
    ~ScopedAppTrace() { AppTraceSink::sInstalled = mPrevious; }
    ScopedAppTrace(const ScopedAppTrace&) = delete;
    ScopedAppTrace& operator=(const ScopedAppTrace&) = delete;

private:
    AppTraceSink* mPrevious;
};
