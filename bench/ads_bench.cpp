// Banner budgets: showing, hiding and laying out around the bottom banner allocates nothing
// once the views exist; the overlay's items are collected into a reused list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "ads/ads_manager.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/headless/headless_backend.h"
#include "content/privacy_dialogs.h"
#include "dialogs/dialog_manager.h"
#include "engine/engine.h"
#include "privacy/privacy_consent.h"
#include "services/local_ad_network.h"
#include "services/memory_settings_store.h"

#include "alloc_count.h"

using bench::Allocations;

namespace {

// Each frame of the loop shows or hides the banner with the privacy dialog open above it,
// so the dialog lays itself out again on every frame.
void BannerShowHideLayout(benchmark::State& state) {
    MainThreadExecutor::ClearAll();
    services::LocalAdNetwork network({.latency = 0}, nullptr, services::LocalAdNetwork::Delivery::Frames);
    services::MemorySettingsStore store;
    ScopedAppServices installed(AppServices{.settings = &store, .adNetwork = &network});
    {
        engine::Engine e;
        backends::headless::HeadlessBackend backend(e);
        backend.SetScreen(1080, 1920, 480);
        network.SetScreen(backend.Metrics());
        engine::Object* manager = e.CreateObject("GameManager");
        manager->SetActive(false);
        auto* dialogs = manager->AddComponent<DialogManager>();
        manager->AddComponent<GameManager>();
        manager->AddComponent<MainThreadExecutor>();
        auto* ads = manager->AddComponent<AdsManager>();
        manager->SetActive(true);
        content::BuildPrivacyDialogTemplates(e, *dialogs);
        PrivacyConsent::ShowConsentDialog();
        std::uint64_t frame = 0;
        auto step = [&] {
            network.Tick(++frame, backends::headless::kStep);
            backend.Step();
        };
        ads->ShowBanner();
        for (int i = 0; i < 4; ++i) step();
        std::vector<platform::AdOverlayItem> items;
        items.reserve(16);
        for (int i = 0; i < 8; ++i) {  // warm every list once
            if (i % 2)
                ads->HideBanner();
            else
                ads->ShowBanner();
            step();
            network.Collect(items);
        }
        std::uint64_t allocations = 0, frames = 0;
        float height = 0;
        for (auto _ : state) {
            const std::uint64_t before = Allocations();
            if (frames % 2)
                ads->HideBanner();
            else
                ads->ShowBanner();
            height += ads->bannerHeight();
            step();
            network.Collect(items);
            allocations += Allocations() - before;
            ++frames;
        }
        benchmark::DoNotOptimize(height);
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
        state.counters["visible"] = ads->isBannerVisible() ? 1 : 0;
    }
    MainThreadExecutor::ClearAll();
}
BENCHMARK(BannerShowHideLayout)->Name("Ads/banner_show_hide_layout_frame")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
