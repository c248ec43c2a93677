/*
 * Handles the answers to a rating request and reports them to analytics. An answer clears
 * mBackPressed, sends its own event and calls Hide, which closes the dialog through the base class
 * and destroys its object.
 */
#include "dialogs/feedback_dialog.h"

#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/game_manager.h"
#include "platform/url_opener.h"

void FeedbackDialog::Hide() {
    // Closing twice in a frame (all dialogs hidden, then the back key) reports once.
    if (mHidden || !object()) return;
    mHidden = true;
    DialogWindow::Hide();
    // HideAllDialogs ends here too, so a dialog it closes unanswered is also reported as a back
    // press.
    if (mBackPressed) Analytics::CustomEvent(Analytics::EVENT_FEEDBACK, Analytics::FEEDBACK_BACK_PRESSED, "");
    engine::Destroy(object());
}

void FeedbackDialog::DontShowAgain() {
    // Cleared before Hide, which would otherwise report a back press as well.
    mBackPressed = false;
    if (GameManager* gm = GameManager::instance()) gm->SetCanShowFeedbackDialog(false);
    Analytics::CustomEvent(Analytics::EVENT_FEEDBACK, Analytics::FEEDBACK_DONT_SHOW_AGAIN, "");
    Hide();
}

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
    if (platform::IUrlOpener* opener = AppServices::current().urlOpener) opener->Open(GameManager::ANDROID_STORE_APP_URL);
}
