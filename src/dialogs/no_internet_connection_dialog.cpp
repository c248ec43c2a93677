/*
 * Switches one dialog between three states: no connection, testing and success. It opens in the
 * first; a retry moves it to testing, and the answer from GameManager leads to success or back to
 * the start. The states share the same title, images and button, and some set just what differs
 * from the state before.
 */
#include "dialogs/no_internet_connection_dialog.h"

#include "app/game_manager.h"

namespace {
void SetShown(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* obj = o.get()) obj->SetActive(on);
}
}  // namespace

void NoInternetConnectionDialog::Show() {
    SetNoInternetConnection();
    DialogWindow::Show();
}

void NoInternetConnectionDialog::Hide() {
    if (!object()) return;
    DialogWindow::Hide();
    engine::Destroy(object());
}

void NoInternetConnectionDialog::SetNoInternetConnection() {
    if (engine::TextLabel* t = title.get()) t->text = NO_CONNECTION_TEXT;
    SetShown(noInternetObject, true);
    SetShown(internetCheckImage, false);
    SetShown(spinnerImage, false);
    SetShown(internetSuccessImage, false);
    if (engine::Button* b = retryBtn.get()) b->interactable = true;
}

void NoInternetConnectionDialog::SetTesting() {
    // Stays disabled until SetNoInternetConnection, so a second press cannot start another test
    // meanwhile.
    if (engine::Button* b = retryBtn.get()) b->interactable = false;
    if (engine::TextLabel* t = title.get()) t->text = TESTING_TEXT;
    SetShown(noInternetObject, false);
    SetShown(internetCheckImage, true);
    SetShown(spinnerImage, true);
}

// Relies on SetTesting having run: the check image stays shown and the retry button stays
// disabled.
void NoInternetConnectionDialog::SetSuccess() {
    if (engine::TextLabel* t = title.get()) t->text = SUCCESS_TEXT;
    SetShown(spinnerImage, false);
    SetShown(internetSuccessImage, true);
}

void NoInternetConnectionDialog::RetryConnection() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    // Set before the request, so that an answer arriving within the call is not overwritten by the
    // testing state.
    SetTesting();
    // The answer may come after the dialog was closed and destroyed: then it touches nothing.
    const engine::Ref<NoInternetConnectionDialog> self(this);
    gm->TestInternetConnection([self](bool connected) {
        NoInternetConnectionDialog* d = self.get();
        if (!d || !d->object() || d->object()->destroyed()) return;
        if (connected)
            d->SetSuccess();
        else
            d->SetNoInternetConnection();
    });
}
