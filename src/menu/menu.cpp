/*
 * Starts the menu scene on its main screen with an interstitial, then polls the back key and sends
 * it to a dialog, the quit question or the screen stack.
 */
#include "menu/menu.h"

#include "ads/ads_manager.h"
#include "app/game_manager.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/quit_game_dialog.h"
#include "menu/main_screen.h"

void Menu::ShowMainScreen() {
    MainScreen* main = mainScreen.get();
    // On the scene's first start nothing is in front yet. Later this hides the main screen too, so
    // ShowScreen must follow.
    if (mCurrentScreen) HideAllScreensExcept(main);
    ShowScreen(main);
}

void Menu::OnStart() {
    ShowMainScreen();
    // No frequency rule here: entering the menu is the interstitial's moment.
    if (AdsManager* ads = GameManager::ads.get()) ads->ShowInterstitial();
}

void Menu::OnUpdate() {
    // The Android back button arrives as Escape.
    if (engine::Input::GetKeyDown(platform::Key::Escape)) HandleBackKey();
}

void Menu::HandleBackKey() {
    DialogManager* dm = GameManager::dialogManager.get();
    if (dm && dm->isActiveDialog()) {
        dm->Back();
        return;
    }
    MainScreen* main = mainScreen.get();
    if (main && mCurrentScreen.get() == main) {
        if (dm) dm->ShowDialog(quitGameDialog.get());
        return;
    }
    Back();
}
