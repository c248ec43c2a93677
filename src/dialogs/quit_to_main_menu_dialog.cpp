#include "dialogs/quit_to_main_menu_dialog.h"

#include "analytics/analytics.h"
#include "app/game_manager.h"

// The banner shown over the pause comes with the ads.
void QuitToMainMenuDialog::Show() {
    engine::Time::SetTimeScale(0);
    DialogWindow::Show();
}

void QuitToMainMenuDialog::Hide() {
    engine::Time::SetTimeScale(1);
    DialogWindow::Hide();
}

void QuitToMainMenuDialog::QuitToMainMenu() {
    Analytics::LevelQuit();
    if (GameManager* gm = GameManager::instance()) gm->QuitToMainMenu();
}
