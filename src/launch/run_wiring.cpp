/*
 * Chooses the implementation behind each outside service of one run and, when there is a trace,
 * puts recording wrappers in front of analytics and HTTP. The constructor builds these chains from
 * the options, and Fill then hands out raw pointers to the outermost layer. An event the game
 * reports reaches the wrapper first, which writes it to the trace and then passes it to the inner
 * service if there is one. What is built here stays owned by the RunWiring, so it must outlive the
 * use of every set it filled; the trace and the services handed in through the options must stay
 * alive as long.
 */
#include "launch/run_wiring.h"

#include <future>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "launch/trace_writer.h"
#include "services/curl_http_client.h"
#include "services/url_opener.h"

namespace launch {

namespace {

using Params = std::vector<std::pair<std::string_view, std::string_view>>;

// Copies the pairs but not the characters: the views point into the caller's parameters, so the
// result is good only while the reporting call lasts.
Params Copy(platform::AnalyticsParams params) {
    Params out;
    for (const platform::AnalyticsParam& p : params) out.emplace_back(p.key, p.value);
    return out;
}

// Both analytics services seen by the trace, then passed on (inner may be null: in memory).
class TracedGeneral final : public platform::IGeneralAnalytics {
public:
    TracedGeneral(platform::IGeneralAnalytics* inner, TraceWriter& trace) : mInner(inner), mTrace(trace) {}
    // A replay must not depend on when a service thread answers: the check is waited for here,
    // so the service is ready from the manager's creation on (a few file opens, once a run).
    // A disk that does not answer within the writer's deadline counts as unavailable.
    void CheckDependencies(std::function<void(bool)> done) override {
        // Without an inner service the reports live in the trace alone, which needs no check, so
        // the answer is yes.
        bool available = true;
        if (mInner) {
            // Shared with the callback, because a late answer may come after the wait has timed
            // out and this function has returned; the callback's copy keeps the promise alive for
            // it. The callback may answer once only, as a second set_value throws.
            auto answer = std::make_shared<std::promise<bool>>();
            std::future<bool> result = answer->get_future();
            mInner->CheckDependencies([answer](bool ok) { answer->set_value(ok); });
            // The order matters: get() would block without limit on an unanswered promise, and the
            // && skips it when the wait timed out.
            available = result.wait_for(services::AnalyticsFileWriter::DEADLINE) == std::future_status::ready &&
                        result.get();
        }
        if (done) done(available);
    }
    platform::AnalyticsApp DefaultApp() const override { return mInner ? mInner->DefaultApp() : platform::AnalyticsApp{1}; }
    void LogEvent(std::string_view name, platform::AnalyticsParams parameters) override {
        mTrace.OnAnalytics("general", name, Copy(parameters));
        if (mInner) mInner->LogEvent(name, parameters);
    }
    void SetCurrentScreen(std::string_view screenName, std::string_view screenClass) override {
        mTrace.OnAnalytics("general", "set_current_screen", {{"screen", screenName}, {"screen_class", screenClass}});
        if (mInner) mInner->SetCurrentScreen(screenName, screenClass);
    }

private:
    platform::IGeneralAnalytics* mInner;
    TraceWriter& mTrace;
};

class TracedStandard final : public platform::IStandardAnalytics {
public:
    TracedStandard(platform::IStandardAnalytics* inner, TraceWriter& trace) : mInner(inner), mTrace(trace) {}
    void Send(platform::StandardEvent event, std::string_view name, platform::AnalyticsParams data) override {
        Params params = Copy(data);
        // The name goes in front of the caller's parameters, so a traced event starts with it; the
        // inner service still gets the data unchanged.
        params.insert(params.begin(), {"name", name});
        mTrace.OnAnalytics("standard", platform::StandardEventName(event), params);
        // The screen a menu shows is its visit's name.
        if (event == platform::StandardEvent::ScreenVisit) mTrace.OnScreen(name);
        if (mInner) mInner->Send(event, name, data);
    }
    void SendItem(platform::ItemEvent event, const platform::ItemTransaction& item, platform::AnalyticsParams data) override {
        Params params = Copy(data);
        // Three pairs at the front in this fixed order, then the caller's own; like the copied
        // ones they are views, here into item.
        params.insert(params.begin(), {{"item_id", item.itemId}, {"item_type", item.itemType}, {"level", item.level}});
        mTrace.OnAnalytics("standard", platform::ItemEventName(event), params);
        if (mInner) mInner->SendItem(event, item, data);
    }
    void SendCustom(std::string_view eventName, platform::AnalyticsParams data) override {
        Params params = Copy(data);
        params.insert(params.begin(), {"name", eventName});
        mTrace.OnAnalytics("standard", "custom", params);
        if (mInner) mInner->SendCustom(eventName, data);
    }

private:
    platform::IStandardAnalytics* mInner;
    TraceWriter& mTrace;
};

class OfflineRequest final : public platform::IHttpRequest {
public:
    // Done from the first poll, and failed as a network error rather than an HTTP one, so there is
    // no response code to give.
    bool isDone() const override { return true; }
    bool isNetworkError() const override { return true; }
    bool isHttpError() const override { return false; }
    long responseCode() const override { return 0; }
};

// Traces a request's result the first time the game sees it finished.
class TracedRequest final : public platform::IHttpRequest {
public:
    TracedRequest(std::shared_ptr<platform::IHttpRequest> inner, std::string url, TraceWriter& trace)
        : mInner(std::move(inner)), mUrl(std::move(url)), mTrace(trace) {}
    bool isDone() const override {
        const bool done = mInner->isDone();
        // The game may poll a finished request many times; the flag keeps that to one trace line.
        // Success means neither kind of error. A request that is never polled after it ends leaves
        // no line.
        if (done && !mTraced) {
            mTraced = true;
            mTrace.OnHttp(mUrl, !(mInner->isNetworkError() || mInner->isHttpError()));
        }
        return done;
    }
    bool isNetworkError() const override { return mInner->isNetworkError(); }
    bool isHttpError() const override { return mInner->isHttpError(); }
    long responseCode() const override { return mInner->responseCode(); }

private:
    std::shared_ptr<platform::IHttpRequest> mInner;
    std::string mUrl;
    TraceWriter& mTrace;
    mutable bool mTraced = false;  // main thread only, as every poll is
};

class TracedHttp final : public platform::IHttpClient {
public:
    TracedHttp(platform::IHttpClient& inner, TraceWriter& trace) : mInner(inner), mTrace(trace) {}
    std::shared_ptr<platform::IHttpRequest> Get(const std::string& url) override {
        std::shared_ptr<platform::IHttpRequest> r = mInner.Get(url);
        // A null request goes back unwrapped, since TracedRequest calls its inner request without
        // a check.
        if (!r) return r;
        return std::make_shared<TracedRequest>(std::move(r), url, mTrace);
    }

private:
    platform::IHttpClient& mInner;
    TraceWriter& mTrace;
};

}  // namespace

std::shared_ptr<platform::IHttpRequest> OfflineHttpClient::Get(const std::string&) {
    return std::make_shared<OfflineRequest>();
}

// mOptions is declared first and so is filled before the bridge; from there on the code reads
// mOptions, because the parameter has been moved from. The bridge's callback holds this, which is
// one reason the class cannot be copied.
RunWiring::RunWiring(RunWiringOptions options)
    : mOptions(std::move(options)), mBridge([this] {
          // The trace gets the quit before the launcher's callback starts to end the run.
          if (mOptions.trace) mOptions.trace->OnQuit();
          if (mOptions.quit) mOptions.quit();
      }) {
    const bool on = mOptions.analytics == services::AnalyticsMode::On;
    // A headless run without a data folder never writes the player's files: its reports live
    // in memory only, that is in the trace.
    const bool files = on && mOptions.dataDir;
    // Skipped in one case only: analytics on, no data folder, and a trace to hold the reports. The
    // inner services then stay null and the wrappers below work alone. On with neither folder nor
    // trace falls back to the Off mode.
    if (files || !on || !mOptions.trace)
        mAnalytics = services::MakeAnalyticsServices(files ? services::AnalyticsMode::On : services::AnalyticsMode::Off,
                                                     mOptions.dataDir.value_or(std::filesystem::path()), mOptions.clock);
    // With analytics off no wrapper is made, so the trace has no analytics lines, nor the screen
    // lines that TracedStandard derives from them.
    if (mOptions.trace && on) {
        mTracedGeneral = std::make_unique<TracedGeneral>(mAnalytics.general.get(), *mOptions.trace);
        mTracedStandard = std::make_unique<TracedStandard>(mAnalytics.standard.get(), *mOptions.trace);
    }

    platform::IHttpClient* http = mOptions.http;
    if (!http) {
        if (mOptions.headless)
            mOwnHttp = std::make_unique<OfflineHttpClient>();
        else
            mOwnHttp = std::make_unique<services::CurlHttpClient>();
        http = mOwnHttp.get();
    }
    // Wraps whichever client was chosen above, a handed-in one too. It keeps a reference, so
    // mOwnHttp is declared before mTracedHttp and destroyed after it.
    if (mOptions.trace) mTracedHttp = std::make_unique<TracedHttp>(*http, *mOptions.trace);

    if (mOptions.headless) {
        TraceWriter* trace = mOptions.trace;
        mUrlOpener = std::make_unique<services::RecordingUrlOpener>([trace](const std::string& url) {
            if (trace) trace->OnUrl(url);
        });
    } else {
        mUrlOpener = std::make_unique<services::DesktopUrlOpener>();
    }
}

// The order of choice differs: for HTTP the tracing wrapper comes first, as it already holds the
// handed-in client, while a handed-in URL opener or bridge replaces the built one entirely,
// together with its trace line and quit callback.
void RunWiring::Fill(AppServices& services) {
    services.generalAnalytics = mTracedGeneral ? mTracedGeneral.get() : mAnalytics.general.get();
    services.standardAnalytics = mTracedStandard ? mTracedStandard.get() : mAnalytics.standard.get();
    services.http = mTracedHttp ? mTracedHttp.get() : (mOptions.http ? mOptions.http : mOwnHttp.get());
    services.urlOpener = mOptions.urlOpener ? mOptions.urlOpener : mUrlOpener.get();
    services.androidBridge = mOptions.androidBridge ? mOptions.androidBridge : &mBridge;
}

}  // namespace launch
