// The app's dialogs: the rate-the-app answers, the no-connection retry flow, and the game's
// two ways back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/feedback_dialog.h"
#include "dialogs/no_internet_connection_dialog.h"
#include "gameplay/game_controller.h"
#include "support/shell_world.h"

namespace {

using support::ShellWorld;
using Result = fakes::FakeHttpClient::Result;

// Each answer runs in its own world, from a return to the menu that brings the dialog up, through
// the answer, to a second return. Rate and DontShowAgain end the asking; Later and the back key
// leave it on. Only Rate opens the store page.
TEST(AppDialogs, FeedbackAnswers) {
    enum class Answer { Rate,
                        Later,
                        DontShowAgain,
                        Back };
    struct Case {
        Answer answer;
        const char* event;
        bool askedAgain;
        bool opensStore;
    } cases[] = {{Answer::Rate, "standard custom feedback rate=", false, true},
                 {Answer::Later, "standard custom feedback later=", true, false},
                 {Answer::DontShowAgain, "standard custom feedback dont_show_again=", false, false},
                 {Answer::Back, "standard custom feedback back_pressed=", true, false}};
    for (const Case& c : cases) {
        ShellWorld w;
        // Stored before Start, so the app comes up with five finished games already on record and
        // the first return to the menu shows the dialog.
        w.store.SetInt("singleplayer_games_finished", 5);
        w.Start(1);
        w.gm().QuitToMainMenu();
        w.Step();
        auto* dialog = dynamic_cast<FeedbackDialog*>(w.dm().activeDialog());
        ASSERT_NE(dialog, nullptr);
        // The dialog is destroyed once it closes, so its pointer can't be used afterwards. The
        // handle can still be resolved then, and gives null.
        const engine::Handle handle = dialog->object()->handle();
        // Drops what the start and the quit logged, so the comparison below sees the answer's
        // event alone.
        w.analytics.Clear();
        switch (c.answer) {
            case Answer::Rate: w.Tap("RateButton"); break;
            case Answer::Later: w.Tap("LaterButton"); break;
            case Answer::DontShowAgain: w.Tap("DontShowAgainButton"); break;
            case Answer::Back: w.dm().Back(); break;  // what the menu does with the back key
        }
        // Closing takes some frames: the button's tap, the hiding and the destruction must all be
        // through before the checks.
        w.Step(3);
        EXPECT_EQ(w.analytics.Lines(), std::vector<std::string>{c.event});
        EXPECT_EQ(w.engine->Resolve(handle), nullptr) << "destroyed when closed";
        EXPECT_FALSE(w.dm().isActiveDialog());
        EXPECT_EQ(w.gm().canShowFeedbackDialog(), c.askedAgain);
        EXPECT_EQ(w.urls.opened(), c.opensStore ? std::vector<std::string>{GameManager::ANDROID_STORE_APP_URL}
                                                : std::vector<std::string>{});
        // The next return to the menu asks again only when the answer allows it.
        w.gm().LoadGameScene();
        w.Step();
        w.gm().QuitToMainMenu();
        w.Step();
        // The cast gives null both when no dialog is active and when another kind is, so either
        // counts as not asked.
        EXPECT_EQ(dynamic_cast<FeedbackDialog*>(w.dm().activeDialog()) != nullptr, c.askedAgain);
    }
}

// What the player can see of the dialog at one moment. The defaulted comparison covers every
// field, so one EXPECT_EQ checks the title and all the images together.
struct Look {
    std::string title;
    bool noInternet, check, spinner, success, retry;
    friend bool operator==(const Look&, const Look&) = default;
};

// The last field reads whether the retry button can be pressed, not whether it is shown: it is off
// while a test runs and after a success.
Look LookOf(const NoInternetConnectionDialog& d) {
    return {d.title->text,
            d.noInternetObject->activeInHierarchy(),
            d.internetCheckImage->activeInHierarchy(),
            d.spinnerImage->activeInHierarchy(),
            d.internetSuccessImage->activeInHierarchy(),
            d.retryBtn->interactable};
}

// Walks one dialog through its states: shown, testing, failed, testing again, successful. The
// first look is kept because a failure must lead back to exactly that.
TEST(AppDialogs, NoConnectionRetryFlow) {
    ShellWorld w;
    w.Start(0);
    // Requests finish in the order they were made. Left pending, the start's test would take the
    // result meant for the retry.
    w.http.FinishNext(Result::NetworkError());  // the start's own test
    auto* d = dynamic_cast<NoInternetConnectionDialog*>(w.dm().CreateAndShowDialog(w.dm().noInternetConnectionTemplate.get()));
    ASSERT_NE(d, nullptr);
    w.Step();
    const Look first = LookOf(*d);
    EXPECT_EQ(first, (Look{"No internet connection", true, false, false, false, true}));
    w.Tap("RetryButton");
    w.Step(2);
    EXPECT_EQ(LookOf(*d), (Look{"Testing internet connection...", false, true, true, false, false}));
    // A server that answers with an error counts as no connection, just like a network failure.
    w.http.FinishNext(Result::HttpError(500));
    w.Step();
    EXPECT_EQ(LookOf(*d), first) << "a failed retry looks as the dialog did when shown";
    // Called directly and answered before a frame runs, so the dialog must also cope with a result
    // that comes at once.
    d->RetryConnection();
    w.http.FinishNext(Result::Ok());
    w.Step();
    EXPECT_EQ(LookOf(*d), (Look{"Connection successful", false, true, false, true, false}));
    EXPECT_TRUE(w.dm().isActiveDialog()) << "stays open until closed";
    w.Tap("CloseButton");
    w.Step(2);
    EXPECT_FALSE(w.dm().isActiveDialog());
}

// The retry's request outlives the dialog that made it. Its result must not reach the freed
// dialog, yet the app still learns that there is a connection.
TEST(AppDialogs, ALateConnectionResultAfterTheDialogWasDestroyedTouchesNothing) {
    ShellWorld w;
    w.Start(0);
    auto* d = dynamic_cast<NoInternetConnectionDialog*>(w.dm().CreateAndShowDialog(w.dm().noInternetConnectionTemplate.get()));
    ASSERT_NE(d, nullptr);
    d->RetryConnection();
    // From the steps after this on, d points to a destroyed dialog and must not be used.
    d->Hide();
    w.Step(3);                                     // freed
    EXPECT_TRUE(w.http.FinishNext(Result::Ok()));  // the start's test
    EXPECT_TRUE(w.http.FinishNext(Result::Ok()));  // the retry's, too late
    w.Step(2);
    EXPECT_TRUE(w.gm().isInternetConnection());
}

TEST(AppDialogs, LeaveInTheQuitDialogReportsTheLevelQuitAndGoesToTheMenu) {
    ShellWorld w;
    w.Start(2);
    // The key press is handled by the time PressKey returns: the stopped clock is checked with no
    // Step in between.
    w.backend->PressKey(platform::Key::Escape);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    w.analytics.Clear();
    w.Tap("LeaveButton");
    w.Step(3);
    EXPECT_EQ(w.engine->activeSceneIndex(), 0);
    // The quit dialog stopped the clock; leaving has to start it again, or the menu would come up
    // with time standing still.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(w.analytics.Lines(), std::vector<std::string>{"standard level_quit Game 10x20"});
    EXPECT_EQ(w.store.saveCount(), 1);
}

// Scene 7 is reported as "Game 8x14", once as a standard event and once as a general one with the
// name as a parameter, in that order.
TEST(AppDialogs, TheLevelStartAndQuitCarryTheScenesName) {
    ShellWorld w;
    w.Start(7);
    EXPECT_EQ(w.analytics.Lines(), (std::vector<std::string>{"standard level_start Game 8x14",
                                                             "general level_start level_name=Game 8x14"}));
}

TEST(AppDialogs, GameOverBackToMenu) {
    ShellWorld w;
    w.Start(1);
    w.backend->KeyDown(platform::Key::Down);
    // Holding Down drops block after block until none is current, which is the end of the game.
    // The limit of 7200 frames keeps the loop from running forever if that never comes.
    for (int f = 0; f < 60 * 120 && GameController::instance->currentBlock(); ++f) w.Step();
    w.backend->KeyUp(platform::Key::Down);
    w.Step();
    ASSERT_EQ(w.dm().activeDialog()->object()->name(), "GameOverDialog");
    w.Tap("BackToMenuButton");
    w.Step(3);
    EXPECT_EQ(w.engine->activeSceneIndex(), 0);
    // A game played to its end counts as finished: the count goes from the default 0 to 1.
    EXPECT_EQ(w.store.GetInt("singleplayer_games_finished", 0), 1);
}

}  // namespace
