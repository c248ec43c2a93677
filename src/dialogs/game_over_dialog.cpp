#include "dialogs/game_over_dialog.h"

#include "app/game_manager.h"

void GameOverDialog::BackToMenu() {
    if (GameManager* gm = GameManager::instance()) gm->QuitToMainMenu();
}

void GameOverDialog::Restart() {
    // The interstitial before a restart comes with the ads.
    if (GameManager* gm = GameManager::instance()) gm->ReloadScene();
}
