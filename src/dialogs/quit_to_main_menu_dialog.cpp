#include "dialogs/quit_to_main_menu_dialog.h"

void QuitToMainMenuDialog::Show() {
    engine::Time::SetTimeScale(0);
    DialogWindow::Show();
}

void QuitToMainMenuDialog::Hide() {
    engine::Time::SetTimeScale(1);
    DialogWindow::Hide();
}
