/*
 * Assembles the game manager as an inactive object tree, with services, sounds and dialog
 * templates wired together before any of it runs. A scene gets it through a Loader that holds the
 * template as its child, while the direct route clones a template and discards it. Both routes
 * share one builder, so a service added there reaches both.
 */
#include "content/manager.h"

#include "ads/ads_manager.h"
#include "analytics/analytics.h"
#include "app/game_manager.h"
#include "app/loader.h"
#include "app/main_thread_executor.h"
#include "content/app_dialogs.h"
#include "content/privacy_dialogs.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/toast_manager.h"
#include "engine/audio_source.h"
#include "engine/resources.h"
#include "ui/theme.h"

namespace content {

engine::Object* BuildManagerTemplate(engine::Engine& e, engine::Object* parent) {
    engine::Object* o = e.CreateObject("GameManager", parent);
    o->SetActive(false);  // a template never runs
    auto* dialogs = o->AddComponent<DialogManager>();
    auto* toasts = o->AddComponent<ToastManager>();
    o->AddComponent<MainThreadExecutor>();
    o->AddComponent<AdsManager>();
    o->AddComponent<Analytics>();
    auto* audio = o->AddComponent<engine::AudioSource>();
    auto* gm = o->AddComponent<GameManager>();
    gm->audioSource = audio;
    gm->rowCompletedClip = engine::Resources::LoadClip(theme::kRowCompletedClip);
    gm->blockPositionedClip = engine::Resources::LoadClip(theme::kBlockPositionedClip);
    dialogs->feedbackTemplate = BuildFeedbackTemplate(e, o);
    dialogs->noInternetConnectionTemplate = BuildNoInternetConnectionTemplate(e, o);
    // Needs only the dialog component: the privacy templates go under a holder on that component's
    // object, which is this same one.
    BuildPrivacyDialogTemplates(e, *dialogs);
    toasts->toastTemplate = BuildToastTemplate(e, o);
    BuildFpsDisplay(e, o);
    return o;
}

engine::Object* CreateManagerObject(engine::Engine& e) {
    engine::Object* tmpl = BuildManagerTemplate(e);
    engine::Object* o = engine::Instantiate(tmpl);
    engine::Destroy(tmpl);
    return o;
}

void EnsureManager(engine::Engine& e) {
    engine::Object* o = e.CreateObject("Loader");
    // Kept inactive until the template is assigned, so the Loader can't start with its field still
    // unset.
    o->SetActive(false);
    auto* loader = o->AddComponent<Loader>();
    // Only the first scene of a run needs the template; later ones find the manager.
    if (!GameManager::instance()) loader->gameManager = BuildManagerTemplate(e, o);
    // With a manager already registered, the Loader starts with no template assigned.
    o->SetActive(true);
}

}  // namespace content
