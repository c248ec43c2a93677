#include "dialogs/game_over_dialog.h"

#include "app/game_manager.h"

void GameOverDialog::Restart() {
    if (GameManager* gm = GameManager::instance()) gm->ReloadScene();
}
