#pragma once
// Opens and closes every modal dialog: the one on top, those beneath it, and all that are open.
#include <vector>

#include "dialogs/dialog_window.h"
#include "engine/engine.h"

class DialogManager : public engine::Component {
    ENGINE_COMPONENT(DialogManager)
public:
    engine::Ref<engine::Object> feedbackTemplate;
    engine::Ref<engine::Object> noInternetConnectionTemplate;
    engine::Ref<engine::Object> euUserDialogTemplate;
    engine::Ref<engine::Object> privacyPolicyConsentDialogTemplate;
    engine::Ref<engine::Object> privacyPolicyDialogTemplate;

    bool isActiveDialog() const { return static_cast<bool>(mCurrentDialog.handle); }
    DialogWindow* activeDialog() const { return mCurrentDialog.get(); }

    void ShowDialog(DialogWindow* newDialog);
    DialogWindow* CreateAndShowDialog(const engine::Object* newDialogTemplate, bool permanent = false);
    void RemoveDialog(DialogWindow* dialog);
    void Back();
    void HideAllDialogs();
    // Whether a shown dialog that stops the game clock is still open (under others too).
    bool isGamePausedByDialog() const;

    // For tests and diagnostics.
    std::size_t openDialogCount() const { return mDialogList.size(); }
    std::size_t stackDepth() const { return mDialogStack.size(); }

    ENGINE_REFS(feedbackTemplate, noInternetConnectionTemplate, euUserDialogTemplate, privacyPolicyConsentDialogTemplate,
                privacyPolicyDialogTemplate)

private:
    using DialogRef = engine::Ref<DialogWindow>;
    DialogRef GetActiveDialog();
    // The current dialog draws on top and takes the touches.
    void BringToFront(DialogWindow& dialog);
    bool IsListed(const DialogRef& d) const;

    DialogRef mCurrentDialog;
    std::vector<DialogRef> mDialogStack;  // back() is the top
    std::vector<DialogRef> mDialogList;
};
