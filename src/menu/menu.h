#pragma once
// The menu scene's navigation: shows the main screen when the scene starts and answers the
// back key (dialogs first, then the quit dialog on the main screen, else one screen back).
#include "engine/image.h"
#include "menu/menu_manager.h"

class MainScreen;
class QuitGameDialog;

class Menu : public MenuManager {
    ENGINE_COMPONENT(Menu)
public:
    engine::Ref<MainScreen> mainScreen;
    engine::Ref<QuitGameDialog> quitGameDialog;
    engine::Ref<engine::Image> background;

    // Leaves the main screen as the only screen, with nothing stacked.
    void ShowMainScreen();

    void OnStart() override;
    void OnUpdate() override;
    bool quiet() const override { return true; }  // it only answers keys
    ENGINE_REFS(mainScreen, quitGameDialog, background)

private:
    void HandleBackKey();
};
