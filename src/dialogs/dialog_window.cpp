#include "dialogs/dialog_window.h"

#include "app/game_manager.h"
#include "dialogs/dialog_manager.h"

void DialogWindow::Show() {
    if (object()) object()->SetActive(true);
}

void DialogWindow::Hide() {
    engine::Object* obj = object();
    if (!obj || obj->destroyed()) return;
    if (DialogManager* dm = GameManager::dialogManager.get()) dm->RemoveDialog(this);
    obj->SetActive(false);
}
