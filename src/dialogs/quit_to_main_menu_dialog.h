#pragma once
#include "dialogs/dialog_window.h"

// Asks whether to leave the game; the game stands still while it is open.
class QuitToMainMenuDialog : public DialogWindow {
    ENGINE_COMPONENT(QuitToMainMenuDialog)
public:
    void Show() override;
    void Hide() override;
    bool pausesGame() const override { return true; }
    // Leaves the running game for the menu.
    void QuitToMainMenu();
};
