#include "dialogs/quit_game_dialog.h"

#include <string>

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
    try {
        if (auto quitApp = bridge->NewObject(QUIT_APP_CLASS)) {
            quitApp->Call(QUIT_APP_METHOD);
            return;
        }
    } catch (const platform::JavaBridgeError& e) {
        // A platform without the quit class must not end the process on the error: the
        // state is saved, so the app ends the way closing its window ends it.
        engine::Engine::Warn(std::string("QuitGame: ") + e.what() + "; ending the app the ordinary way");
    }
    object()->engine().RequestQuit();
}
