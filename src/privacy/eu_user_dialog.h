#pragma once
// The first start's question: does the player live in the EU?
#include "dialogs/dialog_window.h"

class EuUserDialog : public DialogWindow {
    ENGINE_COMPONENT(EuUserDialog)
public:
    // Hidden and destroyed.
    void Hide() override;

    // Stores the answer and opens the consent question over this one.
    void Yes();
    // Stores the answer and asks for the bottom banner.
    void No();
};
