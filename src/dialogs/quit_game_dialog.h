#pragma once
#include "dialogs/dialog_window.h"

// Asks whether to leave the app; Quit saves and lets the platform end the app.
class QuitGameDialog : public DialogWindow {
    ENGINE_COMPONENT(QuitGameDialog)
public:
    // The Java class shipped with the Android package that ends the app, and its method.
    static constexpr const char* QUIT_APP_CLASS = "com.tervane.library.quitapp.QuitApp";
    static constexpr const char* QUIT_APP_METHOD = "quit";

    // Saves, then asks the platform to end the app; nothing runs after that call. Where the
    // bridge cannot reach the quit class, the engine is asked to quit instead.
    void QuitGame();
};
