#pragma once
// The menu scene on the headless back end, with settings in memory, recording analytics and
// a fake Android bridge; buttons are pressed by their object path, as a player taps them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "backends/headless/headless_backend.h"
#include "content/game_scene.h"
#include "content/menu_scene.h"
#include "dialogs/dialog_manager.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/text_label.h"
#include "fakes/fake_android_bridge.h"
#include "fakes/recording_analytics.h"
#include "menu/menu.h"
#include "support/test_services.h"

class MenuWorld : public ::testing::Test {
protected:
    void TearDown() override {
        backend.reset();
        engine.reset();
    }

    // Stored values are written before the scene is built, as on a launch.
    // Unless a test stored other answers, the player answered the first start's EU question
    // earlier (not in the EU): the questions themselves have their own tests.
    void Start(int width = 1080, int height = 1920) {
        if (!store.HasKey("first_game_start")) {
            store.SetInt("first_game_start", 0);
            store.SetInt("eu_user", 0);
        }
        engine = std::make_unique<engine::Engine>();
        backend = std::make_unique<backends::headless::HeadlessBackend>(*engine);
        backend->SetScreen(width, height);
        engine->SetScreen(backend->Metrics());
        engine->SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
        content::RegisterMenuScene(*engine);
        content::RegisterGameScenes(*engine);
        engine->Start(content::kMenuSceneIndex);
        Step();  // the menu shows its main screen in its first frame
    }

    void Step(int n = 1) { backend->Step(n); }
    void Escape() { backend->PressKey(platform::Key::Escape); }

    // "MainScreen/PlayButton": a root object's name, then the path below it.
    engine::Object* Find(const std::string& path) const {
        const auto slash = path.find('/');
        engine::Object* root = engine->FindObject(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->FindChild(path.substr(slash + 1));
    }
    template <class T>
    T* Get(const std::string& path) const {
        engine::Object* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // A tap at the centre of an active, pressable button.
    void Press(const std::string& path) {
        auto* button = Get<engine::Button>(path);
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->isActiveAndEnabled() && button->IsInteractable()) << path << " cannot be pressed";
        const engine::Rect r = button->object()->GetComponent<engine::RectTransform>()->ScreenRect();
        backend->Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    }
    std::string Caption(const std::string& buttonPath) const {
        return Find(buttonPath)->GetChild(0)->GetComponent<engine::TextLabel>()->text;
    }
    engine::Color ColorOf(const std::string& path) const { return Get<engine::Image>(path)->color; }
    bool Visible(const std::string& path) const { return Find(path)->activeInHierarchy(); }

    Menu& menu() const { return *Get<Menu>("Menu"); }
    GameManager& gm() const { return *GameManager::instance(); }
    DialogManager& dm() const { return *GameManager::dialogManager.get(); }
    std::string CurrentScreen() const {
        const MenuScreen* s = menu().currentScreen();
        return s ? s->object()->name() : "";
    }
    // The custom events reported so far, "options sound=False".
    std::vector<std::string> CustomEvents() const {
        std::vector<std::string> out;
        for (const auto& r : analytics.records())
            if (r.event == "custom") out.push_back(r.Text().substr(std::string("standard custom ").size()));
        return out;
    }
    std::vector<std::string> ScreenVisits() const {
        std::vector<std::string> out;
        for (const auto& r : analytics.records())
            if (r.service == "standard" && r.event == "screen_visit") out.push_back(r.name);
        return out;
    }

    support::TestServices services;
    fakes::MemorySettingsStore& store = services.store;
    fakes::RecordingAnalytics analytics;
    ScopedAppServices withAnalytics{AppServices{.settings = &store,
                                                .clock = &services.clock,
                                                .generalAnalytics = &analytics.general(),
                                                .standardAnalytics = &analytics.standard()}};
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<backends::headless::HeadlessBackend> backend;
};

inline constexpr const char* kMainScreen = "MainScreen";
inline constexpr const char* kOptionsScreen = "OptionsScreen";
inline constexpr const char* kBlocksScreen = "BlocksSelectionScreen";
inline const std::string kOptionsList = "OptionsScreen/List/Content/";
inline const std::string kBlocksList = "BlocksSelectionScreen/List/Content/";
