#include "dialogs/quit_game_dialog.h"

#include "app/app_services.h"
#include "app/game_manager.h"
#include "platform/android_bridge.h"

void QuitGameDialog::QuitGame() {
    if (GameManager* gm = GameManager::instance()) gm->SavePrefs();
    platform::IAndroidBridge* bridge = AppServices::current().androidBridge;
    if (!bridge) {
        // Saved already; a run without a platform to end the app keeps running.
        engine::Engine::Warn("QuitGame: no Android bridge, the app cannot end itself here");
        return;
    }
    if (auto quitApp = bridge->NewObject(QUIT_APP_CLASS)) quitApp->Call(QUIT_APP_METHOD);
}
