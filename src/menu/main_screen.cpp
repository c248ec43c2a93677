/*
 * Answers the first menu screen's buttons: play loads the game scene, two others hand over to the
 * menu's stack and the last opens the quit dialog. Showing the screen also sets the game state and
 * looks after the banner and the next interstitial.
 */
#include "menu/main_screen.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/quit_game_dialog.h"
#include "menu/blocks_selection_screen.h"
#include "menu/menu.h"
#include "menu/options_screen.h"
#include "privacy/privacy_consent.h"

void MainScreen::Show() {
    if (GameManager* gm = GameManager::instance()) gm->gameState = GameManager::GameState::Menu;
    MenuScreen::Show();
    AdsManager* ads = GameManager::ads.get();
    if (!ads) return;
    // No banner while the first start's privacy questions are unanswered.
    if (!ads->isBannerVisible() && (!PrivacyConsent::isFirstGameStart() || PrivacyConsent::isPrivacyConsentGiven()))
        ads->ShowBanner();
    // Ready for the next entry into the menu.
    if (!ads->isInterstitialLoaded() && !ads->isInterstitialLoading()) ads->LoadInterstitial();
}

void MainScreen::PlayGame() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    // Stored before the load is asked for, so the game scene finds its type already set.
    gm->gameType = GameManager::GameType::Singleplayer;
    gm->LoadGameScene();
}

void MainScreen::ShowBlocksSelectionScreen() {
    if (Menu* menu = mainMenu.get()) menu->ChangeScreen(blocksSelectionScreen.get());
}

void MainScreen::ShowOptionsScreen() {
    if (Menu* menu = mainMenu.get()) menu->ChangeScreen(optionsScreen.get());
}

// Needs both the menu, which holds the dialog, and the manager that shows it; without either the
// press does nothing.
void MainScreen::ShowQuitGameDialog() {
    Menu* menu = mainMenu.get();
    DialogManager* dm = GameManager::dialogManager.get();
    if (menu && dm) dm->ShowDialog(menu->quitGameDialog.get());
}
