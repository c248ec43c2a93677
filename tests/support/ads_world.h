#pragma once
// The game manager object (game manager, dialog manager, executor and ads manager) in
// support::ShellWorld's services and engine, with an ad network of the test's choosing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "dialogs/dialog_manager.h"
#include "fakes/scripted_ad_network.h"
#include "support/shell_world.h"

namespace support {

class AdsWorld : public ::testing::Test, public ShellWorld {
public:
    static constexpr platform::FileTime kSecond = 10'000'000;

    void SetUp() override { MainThreadExecutor::ClearAll(); }
    void TearDown() override {
        backend.reset();
        engine.reset();
        MainThreadExecutor::ClearAll();
        AdsManager::OnBannerAdVisibilityChanged.Clear();
    }

    // network: the scripted one unless the test gives its own (it must outlive the engine).
    void Start(platform::IAdNetwork* network = nullptr, int width = 1080, int height = 1920, float dpi = 480) {
        ChangeServices([&](AppServices& s) { s.adNetwork = network ? network : &net; });
        Open(width, height);
        SetScreen(width, height, dpi);
        manager = engine->CreateObject("GameManager");
        manager->SetActive(false);
        manager->AddComponent<DialogManager>();
        manager->AddComponent<GameManager>();
        manager->AddComponent<MainThreadExecutor>();
        mAds = manager->AddComponent<AdsManager>();
        manager->SetActive(true);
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

    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    AdsManager& ads() { return *mAds.get(); }
    // Calls made since the last look, and forgets them.
    std::vector<std::string> TakeCalls() { return std::exchange(net.calls, {}); }
    int TakeVisibilityEvents() { return std::exchange(visibilityEvents, 0); }
    std::vector<std::string> TakeAnalytics() {
        std::vector<std::string> lines = analytics.Lines();
        analytics.Clear();
        return lines;
    }

    void CountVisibilityEvent() { ++visibilityEvents; }

    fakes::ScriptedAdNetwork net;
    engine::Object* manager = nullptr;
    engine::Ref<AdsManager> mAds;
    int visibilityEvents = 0;
};

}  // namespace support
