#pragma once
// The contract of every modal dialog and its base component.
#include "engine/engine.h"

class IDialogWindow {
public:
    virtual ~IDialogWindow() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class DialogWindow : public engine::Component, public IDialogWindow {
    ENGINE_COMPONENT(DialogWindow)
public:
    // While this dialog is on top, the back key leaves it open.
    bool ignoreBackPressed = false;

    // True for a dialog that stops the game clock while it is open (the pause dialog): whoever
    // gives the clock back asks the dialog manager first.
    virtual bool pausesGame() const { return false; }

    // Makes the dialog's object visible.
    void Show() override;
    // Tells the dialog manager and makes the object invisible; nothing once destroyed.
    void Hide() override;
};
