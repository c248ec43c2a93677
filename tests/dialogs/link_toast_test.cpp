// A link says what happened: Rate and the privacy policy toast "Opened in your browser", or
// name the address when the opener fails; a repeat the opener held back still counts as opened.
#include <gtest/gtest.h>

#include <string>

#include "app/link_opener.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/feedback_dialog.h"
#include "dialogs/toast_manager.h"
#include "privacy/privacy_consent.h"
#include "support/shell_world.h"

namespace {

using support::ShellWorld;

std::string ToastText() {
    ToastMessage* t = GameManager::toast ? GameManager::toast->front() : nullptr;
    return t && t->message ? t->message->text : "";
}

TEST(LinkToast, RateAndThePrivacyPolicySayWhetherTheBrowserOpened) {
    const struct {
        const char* what;
        bool opens;
        const char* url;
    } cases[] = {
        {"rate", true, GameManager::ANDROID_STORE_APP_URL},
        {"rate", false, GameManager::ANDROID_STORE_APP_URL},
        {"privacy", true, GameManager::PRIVACY_POLICY_URL},
        {"privacy", false, GameManager::PRIVACY_POLICY_URL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.opens ? " opens" : " fails"));
        ShellWorld w;
        w.urls.AnswerWith(c.opens);
        w.Start(0);
        if (std::string(c.what) == "rate") {
            DialogManager* dm = GameManager::dialogManager.get();
            ASSERT_NE(dm, nullptr);
            auto* dialog = dynamic_cast<FeedbackDialog*>(dm->CreateAndShowDialog(dm->feedbackTemplate.get(), true));
            ASSERT_NE(dialog, nullptr);
            dialog->Rate();
        } else {
            PrivacyConsent::ShowPrivacyPolicy();
        }
        w.Step();
        ASSERT_EQ(w.urls.opened().size(), 1u);
        EXPECT_EQ(w.urls.opened()[0], c.url);
        EXPECT_EQ(ToastText(), c.opens ? std::string("Opened in your browser")
                                       : "Couldn't open a browser for\n" + std::string(c.url));
    }
}

// Taps in a burst open the page once and say so once.
TEST(LinkToast, ABurstOfOpensToastsOnce) {
    ShellWorld w;
    w.Start(0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(LinkOpener::Open(GameManager::PRIVACY_POLICY_URL));
    w.Step();
    EXPECT_EQ(GameManager::toast->queued(), 1u);
    EXPECT_EQ(ToastText(), LinkOpener::OPENED_TEXT);
}

}  // namespace
