/*
 * Closes the rating dialog and reports how it ended: each answer clears mBackPressed and calls
 * Hide, which reports a back press only if the flag is still set.
 */
#include "dialogs/feedback_dialog.h"

#include "analytics/analytics.h"
#include "app/game_manager.h"
#include "app/link_opener.h"

void FeedbackDialog::Hide() {
    // Closing twice in a frame (all dialogs hidden, then the back key) reports once.
    if (mHidden || !object()) return;
    mHidden = true;
    DialogWindow::Hide();
    if (mBackPressed) Analytics::CustomEvent(Analytics::EVENT_FEEDBACK, Analytics::FEEDBACK_BACK_PRESSED, "");
    // Comes last, since the base Hide needs the object to unlist and deactivate it.
    engine::Destroy(object());
}

void FeedbackDialog::DontShowAgain() {
    // Must precede Hide, which reads the flag.
    mBackPressed = false;
    if (GameManager* gm = GameManager::instance()) gm->SetCanShowFeedbackDialog(false);
    Analytics::CustomEvent(Analytics::EVENT_FEEDBACK, Analytics::FEEDBACK_DONT_SHOW_AGAIN, "");
    Hide();
}

// The permission to show the dialog is left as it is, so it may be offered again.
void FeedbackDialog::Later() {
    mBackPressed = false;
    Analytics::CustomEvent(Analytics::EVENT_FEEDBACK, Analytics::FEEDBACK_LATER, "");
    Hide();
}

void FeedbackDialog::Rate() {
    mBackPressed = false;
    if (GameManager* gm = GameManager::instance()) gm->SetCanShowFeedbackDialog(false);
    Analytics::CustomEvent(Analytics::EVENT_FEEDBACK, Analytics::FEEDBACK_RATE, "");
    Hide();
    LinkOpener::Open(GameManager::ANDROID_STORE_APP_URL);
}
