#pragma once
// One run of the app, whatever its front end (the desktop window, a headless replay, the page):
// the run's services installed for its scope, the game's random seeded, the local ad network,
// the engine and the trace. The front end makes one with its options, adds its outside
// services and then its back end's text and sound; everything goes again in reverse order.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/app_services.h"
#include "app/app_trace.h"
#include "engine/engine.h"
#include "gameplay/game_trace.h"
#include "launch/trace_writer.h"
#include "platform/url_opener.h"
#include "privacy/privacy_consent.h"
#include "services/local_ad_network.h"

namespace launch {

// What a front end's platform brings to a run: analytics, the network, links and the
// Android bridge (RunWiring on the desktop and headless, the page's own in the browser).
class OutsideServices {
public:
    virtual ~OutsideServices() = default;
    // Adds them to the set.
    virtual void Fill(AppServices& services) = 0;
    // At quit: every analytics report so far is kept when this returns.
    virtual void Flush() {}
};

struct RunSessionOptions {
    std::uint64_t seed = 0;
    services::LocalAdConfig ads;
    // Thread: notifications on the network's own thread, as a vendor's come; Frames: counted in
    // frames, so a replay is the same from run to run.
    services::LocalAdNetwork::Delivery adDelivery = services::LocalAdNetwork::Delivery::Frames;
    RunRules rules;
    // The game's events as JSON lines; null: no trace. The caller closes it after the session.
    std::FILE* trace = nullptr;
};

class RunSession {
public:
    // Installs `services` (the settings and clock; they outlive the engine, whose teardown may
    // still read settings), seeds the game's random, makes the ad network and the engine.
    RunSession(const AppServices& services, const RunSessionOptions& options);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    engine::Engine& engine() { return mEngine; }
    services::LocalAdNetwork& ads() { return mAds; }
    // Null without a trace.
    TraceWriter* trace() { return mTrace ? &*mTrace : nullptr; }
    std::uint64_t seed() const { return mSeed; }

    // Installs the run's set, kept until the session ends: the services given at the start,
    // the outside services, the ad network, the rules and (headless) a clock of the run's own
    // in place of the given one; and the trace starts. Once, before the game is set up.
    void Wire(std::unique_ptr<OutsideServices> outside, const platform::IClock* clock = nullptr);
    // The back end's text and sound, once it is open, until RemoveBackEnd or the end.
    void InstallBackEnd(platform::ITextRasterizer* text, platform::IAudioOutput* audio);
    void RemoveBackEnd() { mInstalledBackEnd.reset(); }
    // At quit: everything reported so far is kept.
    void Flush() {
        if (mOutside) mOutside->Flush();
    }

    // The run's set as wired (without the back end's text and sound).
    const AppServices& services() const { return mWired; }

private:
    ScopedAppServices mInstalled;
    const std::uint64_t mSeed;
    // Opens with whichever opener the installed set holds when asked: the ad network is made
    // before the run's opener exists and outlives it.
    class CurrentUrlOpener final : public platform::IUrlOpener {
    public:
        bool Open(const std::string& url) override;
    };
    CurrentUrlOpener mAdOpener;
    // Made before the engine: the views call it from their destructors.
    services::LocalAdNetwork mAds;
    engine::Engine mEngine;
    std::optional<TraceWriter> mTrace;
    std::unique_ptr<OutsideServices> mOutside;
    AppServices mWired;
    std::optional<ScopedAppServices> mInstalledWired;
    // The engine's teardown after the last frame is no event of the run: these go before it.
    std::optional<ScopedGameTrace> mGameTrace;
    std::optional<ScopedAppTrace> mAppTrace;
    std::optional<ScopedPrivacyTrace> mPrivacyTrace;
    std::optional<ScopedAppServices> mInstalledBackEnd;
};

}  // namespace launch
