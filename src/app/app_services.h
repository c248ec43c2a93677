#pragma once
// The one set of platform services the game reads: every facade (Prefs, the clock stamps, ads,
// analytics, the network check, privacy) takes its service from here, with the run's rules
// beside them. A launcher (through launch/run_session) or a test fixture installs a set for
// its scope; the set before it comes back at the end, so no test leaks a service into the next.
// Null where nothing implements a service yet: callers treat null as "not available".
#include "app/run_rules.h"

namespace platform {
class ISettingsStore;
class IClock;
class IHttpClient;
class IUrlOpener;
class IAndroidBridge;
class IAdNetwork;
class IGeneralAnalytics;
class IStandardAnalytics;
class ITextRasterizer;
class IAudioOutput;
}  // namespace platform

struct AppServices {
    platform::ISettingsStore* settings = nullptr;
    const platform::IClock* clock = nullptr;
    platform::IHttpClient* http = nullptr;
    platform::IUrlOpener* urlOpener = nullptr;
    platform::IAndroidBridge* androidBridge = nullptr;
    platform::IAdNetwork* adNetwork = nullptr;
    platform::IGeneralAnalytics* generalAnalytics = nullptr;
    platform::IStandardAnalytics* standardAnalytics = nullptr;
    // The back end's text and sound, for code that measures or plays outside an engine's
    // components; the engine itself takes them from its back end.
    platform::ITextRasterizer* text = nullptr;
    platform::IAudioOutput* audio = nullptr;
    // The front end's rules for this run.
    RunRules rules{};

    // The installed set; all null when none is.
    static const AppServices& current();

private:
    friend class ScopedAppServices;
    static AppServices sCurrent;
};

// Installs a set of services until the end of the scope.
class ScopedAppServices {
public:
    explicit ScopedAppServices(const AppServices& services) : mPrevious(AppServices::sCurrent) {
        AppServices::sCurrent = services;
    }
    ~ScopedAppServices() { AppServices::sCurrent = mPrevious; }
    ScopedAppServices(const ScopedAppServices&) = delete;
    ScopedAppServices& operator=(const ScopedAppServices&) = delete;

private:
    AppServices mPrevious;
};
