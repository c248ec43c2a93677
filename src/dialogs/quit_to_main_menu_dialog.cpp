#include "dialogs/quit_to_main_menu_dialog.h"

#include "ads/ads_manager.h"
#include "analytics/analytics.h"
#include "app/game_manager.h"

void QuitToMainMenuDialog::Show() {
    engine::Time::SetTimeScale(0);
    DialogWindow::Show();
    if (AdsManager* ads = GameManager::ads.get()) ads->ShowBanner();
}

void QuitToMainMenuDialog::Hide() {
    DialogWindow::Hide();
    // An interstitial still open (a restart from the game-over dialog above this one) keeps
    // the game still: the new game must not run under it.
    GameManager::RestoreTimeScale();
    if (AdsManager* ads = GameManager::ads.get()) ads->HideBanner();
}

void QuitToMainMenuDialog::QuitToMainMenu() {
    Analytics::LevelQuit();
    if (GameManager* gm = GameManager::instance()) gm->QuitToMainMenu();
}
