#pragma once
// The first screen of the menu: play, the options and the block sets.
#include "engine/rect_transform.h"
#include "engine/text_label.h"
#include "menu/menu_screen.h"

class Menu;
class BlocksSelectionScreen;
class OptionsScreen;

class MainScreen : public MenuScreen {
    ENGINE_COMPONENT(MainScreen)
public:
    engine::Ref<Menu> mainMenu;
    engine::Ref<engine::TextLabel> playBtnText;
    engine::Ref<BlocksSelectionScreen> blocksSelectionScreen;
    engine::Ref<OptionsScreen> optionsScreen;
    engine::Ref<engine::RectTransform> menuButtons;

    // Back in the menu: the game state says so before the screen shows.
    void Show() override;

    // Bound to the screen's buttons.
    void PlayGame();
    void ShowBlocksSelectionScreen();
    void ShowOptionsScreen();
    // The desktop's Quit button: the quit dialog the back key opens on a phone.
    void ShowQuitGameDialog();

    ENGINE_REFS(mainMenu, playBtnText, blocksSelectionScreen, optionsScreen, menuButtons)
};
