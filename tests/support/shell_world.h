#pragma once
// The whole app on the headless back end with every outside service faked: settings in
// memory, a fake clock, scripted HTTP, a recording URL opener and recording analytics.
// Scene 0 is a bare stand-in for the menu (its Loader only); 1 to 8 are the game scenes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "app/main_thread_executor.h"
#include "backends/headless/headless_backend.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "dialogs/dialog_manager.h"
#include "engine/rect_transform.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_http_client.h"
#include "fakes/memory_settings_store.h"
#include "fakes/recording_analytics.h"
#include "fakes/recording_url_opener.h"

namespace support {

class ShellWorld {
public:
    ShellWorld() { analytics.AnswerChecksAtOnce(true); }
    ~ShellWorld() {
        backend.reset();
        engine.reset();
        MainThreadExecutor::ClearAll();
    }

    // Builds the app and runs its first frame in the given scene. Unless the test stored other
    // answers, the player answered the first start's EU question earlier (not in the EU).
    void Start(int scene, int width = 1080, int height = 1920) {
        if (!store.HasKey("first_game_start")) {
            store.SetInt("first_game_start", 0);
            store.SetInt("eu_user", 0);
        }
        Open(width, height);
        engine->RegisterScene(0, "Menu", [](engine::Engine& e) { content::EnsureManager(e); });
        content::RegisterGameScenes(*engine);
        engine->Start(scene);
        Step();
    }
    // The engine on the headless back end with the services in, before any scene is
    // registered: for a test that starts the scenes of its own choosing.
    void Open(int width = 1080, int height = 1920) {
        engine = std::make_unique<engine::Engine>();
        backend = std::make_unique<backends::headless::HeadlessBackend>(*engine);
        backend->SetScreen(width, height);
        engine->SetScreen(backend->Metrics());
        engine->SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
    }
    // Other services from now on (before Start or Open): an ad network, say, or one taken
    // away. What it puts in must outlive the engine.
    void ChangeServices(const std::function<void(AppServices&)>& change) {
        AppServices changed = AppServices::current();
        change(changed);
        changedInstalled.emplace(changed);
    }
    void Step(int n = 1) { backend->Step(n); }

    GameManager& gm() { return *GameManager::instance(); }
    DialogManager& dm() { return *GameManager::dialogManager.get(); }

    // The first live object of that name that is active, else null.
    engine::Object* Active(const std::string& name) const { return Find(engine->roots(), name); }
    void Tap(const std::string& name) {
        engine::Object* o = Active(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
        backend->Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 9);
    }

    fakes::MemorySettingsStore store;
    fakes::FakeClock clock;
    fakes::FakeHttpClient http;
    fakes::RecordingUrlOpener urls;
    fakes::RecordingAnalytics analytics;
    ScopedAppServices installed{AppServices{.settings = &store,
                                            .clock = &clock,
                                            .http = &http,
                                            .urlOpener = &urls,
                                            .generalAnalytics = &analytics.general(),
                                            .standardAnalytics = &analytics.standard()}};
    std::optional<ScopedAppServices> changedInstalled;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<backends::headless::HeadlessBackend> backend;

private:
    static engine::Object* Find(const std::vector<engine::Object*>& objects, const std::string& name) {
        for (engine::Object* o : objects) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            if (o->name() == name) return o;
            if (engine::Object* d = Find(o->children(), name)) return d;
        }
        return nullptr;
    }
};

}  // namespace support
