#include "dialogs/game_over_dialog.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"

void GameOverDialog::BackToMenu() {
    if (GameManager* gm = GameManager::instance()) gm->QuitToMainMenu();
}

void GameOverDialog::Restart() {
    // At most one interstitial every 90 seconds on this path; the game restarts either way.
    if (AdsManager* ads = GameManager::ads.get(); ads && ads->CanShowInterstitial()) ads->ShowInterstitial();
    if (GameManager* gm = GameManager::instance()) gm->ReloadScene();
}
