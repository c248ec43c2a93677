#include "content/manager.h"

#include "app/game_manager.h"
#include "content/theme.h"
#include "dialogs/dialog_manager.h"
#include "engine/audio_source.h"
#include "engine/resources.h"

namespace content {

engine::Object* CreateManagerObject(engine::Engine& e) {
    engine::Object* o = e.CreateObject("GameManager");
    o->SetActive(false);  // fields first, entry points after, as a loaded scene does
    o->AddComponent<DialogManager>();
    auto* audio = o->AddComponent<engine::AudioSource>();
    auto* gm = o->AddComponent<GameManager>();
    gm->audioSource = audio;
    gm->rowCompletedClip = engine::Resources::LoadClip(theme::kRowCompletedClip);
    gm->blockPositionedClip = engine::Resources::LoadClip(theme::kBlockPositionedClip);
    o->SetActive(true);
    return o;
}

void EnsureManager(engine::Engine& e) {
    if (!GameManager::instance()) CreateManagerObject(e);
}

}  // namespace content
