#include "app/loader.h"

#include "app/app_trace.h"
#include "app/game_manager.h"

void Loader::OnCreated() {
    // Every scene has one, so it is also where a run learns which scene has just come up.
    if (AppTraceSink* trace = AppTraceSink::installed()) {
        const engine::Engine& e = object()->engine();
        if (e.activeSceneIndex() >= 0) trace->OnScene(e.activeSceneIndex(), e.activeSceneName());
    }
    if (GameManager::instance()) return;
    if (const engine::Object* tmpl = gameManager.get()) {
        engine::Instantiate(tmpl);
    } else {
        engine::Engine::Warn("Loader: no manager template in this scene");
    }
}
