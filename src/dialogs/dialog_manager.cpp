/*
 * Keeps three records of the open dialogs: the current one, a stack of those beneath it, and a
 * list of all that are open. Showing a dialog pushes the current one on the stack; hiding one
 * comes back through DialogWindow::Hide to RemoveDialog, which picks the next current. The list
 * decides what is open: a dialog closed out of order may stay on the stack until GetActiveDialog
 * or Back pops it and finds it unlisted.
 */
#include "dialogs/dialog_manager.h"

#include <algorithm>

#include "app/app_trace.h"
#include "engine/canvas.h"

bool DialogManager::IsListed(const DialogRef& d) const {
    return std::find(mDialogList.begin(), mDialogList.end(), d) != mDialogList.end();
}

bool DialogManager::isGamePausedByDialog() const {
    // Only a visible one counts: a dialog listed twice and hidden once no longer holds the game.
    return std::any_of(mDialogList.begin(), mDialogList.end(), [](const DialogRef& d) {
        const DialogWindow* w = d.get();
        return w && w->pausesGame() && w->object() && w->object()->activeSelf();
    });
}

void DialogManager::ShowDialog(DialogWindow* newDialog) {
    if (!newDialog) return;
    const DialogRef dialog(newDialog);
    if (mCurrentDialog.handle && mCurrentDialog == dialog) return;
    if (mCurrentDialog.handle) mDialogStack.push_back(mCurrentDialog);  // stays visible beneath
    // Recorded before Show, so an override of Show that asks the manager already finds its dialog
    // current and listed.
    mCurrentDialog = dialog;
    mDialogList.push_back(dialog);
    newDialog->Show();
    BringToFront(*newDialog);
    if (AppTraceSink* trace = AppTraceSink::installed())
        if (newDialog->object()) trace->OnDialog("show", newDialog->object()->name());
}

void DialogManager::BringToFront(DialogWindow& dialog) {
    engine::Object* obj = dialog.object();
    if (!obj) return;
    // Dialogs that share a parent draw in sibling order: the current one goes last.
    if (obj->parent()) obj->SetAsLastSibling();
    // A dialog on a canvas of its own draws above the canvases of the other open dialogs.
    // Canvases draw and take touches by sorting order, so it needs one above theirs.
    engine::Canvas* own = obj->GetComponent<engine::Canvas>();
    if (!own) return;
    int highest = own->sortingOrder;
    bool covered = false;
    for (const DialogRef& d : mDialogList) {
        const DialogWindow* other = d.get();
        if (!other || other == &dialog || !other->object()) continue;
        const engine::Canvas* c = engine::Canvas::Of(*other->object());
        // An equal order counts as covering. With its own order 10 and others at 10 and 12, the
        // dialog goes to 13; with the others all below 10 it keeps 10.
        if (!c || c == own || c->sortingOrder < own->sortingOrder) continue;
        highest = std::max(highest, c->sortingOrder);
        covered = true;
    }
    if (covered) own->sortingOrder = highest + 1;
}

DialogWindow* DialogManager::CreateAndShowDialog(const engine::Object* newDialogTemplate, bool permanent) {
    engine::Object* instance = engine::Instantiate(newDialogTemplate);
    if (!instance) return nullptr;
    // Done before ShowDialog, so that BringToFront orders the dialog among its final siblings.
    if (permanent) instance->SetParent(object(), false);
    DialogWindow* dialog = instance->GetComponent<DialogWindow>();
    if (!dialog) {
        engine::Engine::Warn("CreateAndShowDialog: the template '" + instance->name() + "' has no dialog window");
        // The copy is of no use without a dialog window, so it is destroyed and the caller gets
        // null.
        engine::Destroy(instance);
        return nullptr;
    }
    ShowDialog(dialog);
    return dialog;
}

// Only the records change here; hiding the object is left to DialogWindow::Hide. One call erases
// one listing, so a dialog listed twice stays listed.
void DialogManager::RemoveDialog(DialogWindow* dialog) {
    if (!dialog) return;
    const DialogRef d(dialog);
    if (auto it = std::find(mDialogList.begin(), mDialogList.end(), d); it != mDialogList.end()) {
        mDialogList.erase(it);
        if (AppTraceSink* trace = AppTraceSink::installed())
            if (dialog->object()) trace->OnDialog("hide", dialog->object()->name());
    }
    if (mCurrentDialog.handle && mCurrentDialog == d) mCurrentDialog = mDialogStack.empty() ? DialogRef{} : GetActiveDialog();
}

// Returns the dialog that should be current and pops closed ones off the stack, but leaves storing
// the result to the caller. With A, B and C opened in turn and B closed first, closing C pops B as
// unlisted and then returns A.
DialogManager::DialogRef DialogManager::GetActiveDialog() {
    DialogRef inHand = mCurrentDialog;
    if (!inHand.handle) return {};
    while (!IsListed(inHand) && !mDialogStack.empty()) {
        inHand = mDialogStack.back();
        mDialogStack.pop_back();
    }
    return IsListed(inHand) ? inHand : DialogRef{};
}

void DialogManager::Back() {
    if (mCurrentDialog.handle) {
        const DialogRef before = mCurrentDialog;
        DialogWindow* current = mCurrentDialog.get();
        if (current && current->ignoreBackPressed) return;
        if (current) current->Hide();
        // Hide has already chosen the next dialog through RemoveDialog. Going on would pop one
        // more: after closing C over B over A, A would become current while B is still open.
        if (!(mCurrentDialog == before)) return;
    }
    if (mDialogStack.empty()) {
        mCurrentDialog = {};
        return;
    }
    const DialogRef popped = mDialogStack.back();
    mDialogStack.pop_back();
    if (IsListed(popped)) {
        mCurrentDialog = popped;
    } else {
        // GetActiveDialog starts its search from mCurrentDialog, so the closed dialog is put there
        // first and the search goes on down the stack.
        mCurrentDialog = popped;
        mCurrentDialog = GetActiveDialog();
    }
}

// Unlike Back, this does not look at ignoreBackPressed.
void DialogManager::HideAllDialogs() {
    // Hiding the top makes the one beneath current; it goes too.
    while (mCurrentDialog.handle) {
        const DialogRef before = mCurrentDialog;
        DialogWindow* current = mCurrentDialog.get();
        if (!current) break;
        current->Hide();
        // Without this break the loop would never end.
        if (mCurrentDialog == before) break;  // its Hide did not let go of it
    }
    while (!mDialogStack.empty()) {
        const DialogRef d = mDialogStack.back();
        // Popped before Hide, because Hide can reach RemoveDialog, which may pop the same stack.
        mDialogStack.pop_back();
        if (IsListed(d))
            if (DialogWindow* w = d.get()) w->Hide();
    }
    mCurrentDialog = {};
}
