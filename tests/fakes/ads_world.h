/*
 * Test fixture that runs the ads code against fakes. A test calls Start, which installs the
 * services, builds the engine and its back end, assembles the manager object and runs one frame;
 * ads(), gm() and Step need that call first. After that the test advances frames and uses the Take
 * methods to read and empty what was recorded since the last look. SetUp and TearDown clear the
 * static state that would otherwise pass from one test to the next.
 */
#pragma once
// A manager object with the game manager, dialog manager, executor and ads manager on the
// headless back end, with settings in memory, a fake clock, recorded analytics and URL
// opening, and an ad network of the test's choosing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/headless/headless_backend.h"
#include "dialogs/dialog_manager.h"
#include "engine/engine.h"
#include "fakes/fake_clock.h"
#include "fakes/memory_settings_store.h"
#include "fakes/recording_analytics.h"
#include "fakes/recording_url_opener.h"
#include "fakes/scripted_ad_network.h"

namespace fakes {

class AdsWorld : public ::testing::Test {
public:
    // One second as a FileTime, counted in ticks of 100 nanoseconds.
    static constexpr platform::FileTime kSecond = 10'000'000;

    void SetUp() override { MainThreadExecutor::ClearAll(); }
    void TearDown() override {
        // The back end was built on a reference to the engine, so it goes first. The services are
        // still installed while the engine and its components are destroyed.
        backend.reset();
        engine.reset();
        MainThreadExecutor::ClearAll();
        // The event is static and holds a subscription to this fixture, which is about to be
        // destroyed.
        AdsManager::OnBannerAdVisibilityChanged.Clear();
    }

    // network: the scripted one unless the test gives its own (it must outlive the engine).
    void Start(platform::IAdNetwork* network = nullptr, int width = 1080, int height = 1920, float dpi = 480) {
        // Without this, the assignment below would build the new set first and destroy the old one
        // afterwards, undoing the new installation.
        installed.reset();  // the set before goes back first
        installed = std::make_unique<ScopedAppServices>(AppServices{.settings = &store,
                                                                    .clock = &clock,
                                                                    .urlOpener = &opener,
                                                                    .adNetwork = network ? network : &net,
                                                                    .generalAnalytics = &analytics.general(),
                                                                    .standardAnalytics = &analytics.standard()});
        engine = std::make_unique<engine::Engine>();
        backend = std::make_unique<backends::headless::HeadlessBackend>(*engine);
        SetScreen(width, height, dpi);
        manager = engine->CreateObject("GameManager");
        // Kept inactive while components are added, so that all four are in place when the object
        // becomes active.
        manager->SetActive(false);
        manager->AddComponent<DialogManager>();
        manager->AddComponent<GameManager>();
        manager->AddComponent<MainThreadExecutor>();
        mAds = manager->AddComponent<AdsManager>();
        manager->SetActive(true);
        // Subscribed after activation: events raised while the object wakes are not counted, those
        // of the first frame are.
        AdsManager::OnBannerAdVisibilityChanged.Subscribe(this, &AdsWorld::CountVisibilityEvent);
        Step();
    }

    void SetScreen(int width, int height, float dpi) {
        backend->SetScreen(width, height, dpi);
        engine->SetScreen(backend->Metrics());
    }
    void SetScreen(const platform::ScreenMetrics& m) {
        backend->SetScreen(m);
        engine->SetScreen(m);
    }

    void Step(int frames = 1) { backend->Step(frames); }
    // Assumes 60 frames a second; adding 0.5 rounds to the nearest frame, so 0.99 s (59.4) gives
    // 59 frames.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    AdsManager& ads() { return *mAds.get(); }
    GameManager& gm() { return *GameManager::instance(); }
    // Calls made since the last look, and forgets them.
    std::vector<std::string> TakeCalls() { return std::exchange(net.calls, {}); }
    int TakeVisibilityEvents() { return std::exchange(visibilityEvents, 0); }
    std::vector<std::string> TakeAnalytics() {
        std::vector<std::string> lines = analytics.Lines();
        analytics.Clear();
        return lines;
    }

    void CountVisibilityEvent() { ++visibilityEvents; }

    // The fakes are declared before the installed set and the engine. Members are destroyed in
    // reverse order, so the fakes outlive whatever points at them.
    MemorySettingsStore store;
    FakeClock clock;
    RecordingUrlOpener opener;
    RecordingAnalytics analytics;
    // Sees no calls when Start was given another network, and TakeCalls then returns nothing.
    ScriptedAdNetwork net;
    std::unique_ptr<ScopedAppServices> installed;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<backends::headless::HeadlessBackend> backend;
    engine::Object* manager = nullptr;
    engine::Ref<AdsManager> mAds;
    int visibilityEvents = 0;
};

}  // namespace fakes
