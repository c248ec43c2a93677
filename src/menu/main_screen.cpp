#include "menu/main_screen.h"

#include "app/game_manager.h"
#include "menu/blocks_selection_screen.h"
#include "menu/menu.h"
#include "menu/options_screen.h"


void MainScreen::Show() {
    if (GameManager* gm = GameManager::instance()) gm->gameState = GameManager::GameState::Menu;
    MenuScreen::Show();
    // The bottom banner and the interstitial preload join here with the ads manager.
}

void MainScreen::PlayGame() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    gm->gameType = GameManager::GameType::Singleplayer;
    gm->LoadGameScene();
}

void MainScreen::ShowBlocksSelectionScreen() {
    if (Menu* menu = mainMenu.get()) menu->ChangeScreen(blocksSelectionScreen.get());
}

void MainScreen::ShowOptionsScreen() {
    if (Menu* menu = mainMenu.get()) menu->ChangeScreen(optionsScreen.get());
}
