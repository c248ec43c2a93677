#pragma once
// The app's outside services for one run, wired for the desktop or a headless run: the two
// analytics services, the connection test's HTTP, the URL opener and the Android bridge.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/app_services.h"
#include "launch/run_session.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/url_opener.h"
#include "services/android_bridge_stand_in.h"
#include "services/local_analytics.h"

namespace launch {

class TraceWriter;

// A headless run's network: every request ends at once as a network error, so a replay
// never depends on the machine's connection.
class OfflineHttpClient final : public platform::IHttpClient {
public:
    std::shared_ptr<platform::IHttpRequest> Get(const std::string& url) override;
};

struct RunWiringOptions {
    bool headless = false;
    services::AnalyticsMode analytics = services::AnalyticsMode::On;
    // Where the analytics files go; none: a headless run keeps them in memory (the trace only).
    std::optional<std::filesystem::path> dataDir;
    const platform::IClock* clock = nullptr;
    TraceWriter* trace = nullptr;  // headless, with --trace
    // Runs when the Android quit class is called: the launcher ends the run the normal way.
    std::function<void()> quit;
    // Tests hand in their own; null: curl on the desktop, offline headless.
    platform::IHttpClient* http = nullptr;
    // Tests hand in their own; null: the browser on the desktop, the trace headless.
    platform::IUrlOpener* urlOpener = nullptr;
    // Tests hand in their own; null: the stand-in whose quit class ends the run.
    platform::IAndroidBridge* androidBridge = nullptr;
};

class RunWiring final : public OutsideServices {
public:
    explicit RunWiring(RunWiringOptions options);
    RunWiring(const RunWiring&) = delete;
    RunWiring& operator=(const RunWiring&) = delete;

    // Adds this run's services to the set.
    void Fill(AppServices& services) override;
    // At quit: every analytics report so far is on disk when this returns.
    void Flush() override { mAnalytics.Flush(); }

private:
    RunWiringOptions mOptions;
    services::AnalyticsServices mAnalytics;
    std::unique_ptr<platform::IGeneralAnalytics> mTracedGeneral;
    std::unique_ptr<platform::IStandardAnalytics> mTracedStandard;
    std::unique_ptr<platform::IHttpClient> mOwnHttp;
    std::unique_ptr<platform::IHttpClient> mTracedHttp;
    std::unique_ptr<platform::IUrlOpener> mUrlOpener;
    services::AndroidBridgeStandIn mBridge;
};

}  // namespace launch
