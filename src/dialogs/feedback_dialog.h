#pragma once
// Asks a player who has finished a few games to rate the app. Made from its template for one
// showing; it destroys itself when closed.
#include "dialogs/dialog_window.h"

class FeedbackDialog : public DialogWindow {
    ENGINE_COMPONENT(FeedbackDialog)
public:
    void Hide() override;
    void DontShowAgain();
    void Later();
    void Rate();

private:
    // Cleared by the three answers: still set means it was closed some other way.
    bool mBackPressed = true;
    bool mHidden = false;
};
