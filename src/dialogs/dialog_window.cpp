#include "dialogs/dialog_window.h"

#include "app/game_manager.h"
#include "dialogs/dialog_manager.h"

void DialogWindow::Show() {
    if (object()) object()->SetActive(true);
}

void DialogWindow::Hide() {
    // A dialog marked for destruction this frame still closes; only a freed one cannot.
    engine::Object* obj = object();
    if (!obj) return;
    if (DialogManager* dm = GameManager::dialogManager.get()) dm->RemoveDialog(this);
    obj->SetActive(false);
}
