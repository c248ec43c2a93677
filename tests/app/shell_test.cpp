// The manager's life across scenes: one manager, the screen watch, the connection test and
// the return to the menu with its rate-the-app dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs.h"
#include "dialogs/feedback_dialog.h"
#include "dialogs/toast_manager.h"
#include "support/shell_world.h"

namespace {

using support::ShellWorld;
using Result = fakes::FakeHttpClient::Result;

// Counts living, active managers among the root objects only, so a second manager left by a later
// scene would raise the result to 2.
int ManagerObjects(const engine::Engine& e) {
    int n = 0;
    for (const engine::Object* o : e.roots())
        if (!o->destroyed() && o->activeInHierarchy() && o->GetComponent<GameManager>()) ++n;
    return n;
}

TEST(Shell, TheFirstLoaderMakesTheManagerWithItsServicesAndLaterOnesMakeNothing) {
    ShellWorld w;
    w.Start(1);  // straight into a game scene, as a headless run may
    GameManager* first = &w.gm();
    EXPECT_EQ(ManagerObjects(*w.engine), 1);
    EXPECT_NE(GameManager::toast.get(), nullptr);
    EXPECT_NE(GameManager::mainThreadExecutor.get(), nullptr);
    EXPECT_NE(w.dm().feedbackTemplate.get(), nullptr);
    EXPECT_NE(w.dm().noInternetConnectionTemplate.get(), nullptr);
    EXPECT_FALSE(w.dm().feedbackTemplate->activeSelf());  // templates never run
    EXPECT_EQ(w.dm().feedbackTemplate->parent(), first->object());
    EXPECT_TRUE(w.backend->keepAwake());
    w.gm().speed = 2;  // in memory only
    for (int i = 0; i < 3; ++i) {
        w.gm().QuitToMainMenu();
        w.Step();
        w.gm().LoadGameScene();
        w.Step();
    }
    EXPECT_EQ(&w.gm(), first);
    EXPECT_EQ(ManagerObjects(*w.engine), 1);
    EXPECT_EQ(w.gm().speed, 2.0f);
    EXPECT_EQ(w.gm().gameStartedCount(), 1);
    EXPECT_EQ(w.store.GetInt("gsc", 0), 1);
    EXPECT_EQ(w.analytics.checksStarted(), 1);          // one Analytics component for the run
    EXPECT_NE(w.dm().feedbackTemplate.get(), nullptr);  // still found after games
}

TEST(Shell, LoadGameSceneOfBoardThreeRequestsSceneFour) {
    ShellWorld w;
    w.Start(0);
    // Scene 0 is the menu, so a board's scene index is its type plus one: 3 gives 4.
    w.gm().boardType = 3;
    w.gm().LoadGameScene();
    w.Step();
    EXPECT_EQ(w.engine->activeSceneIndex(), 4);
    EXPECT_EQ(w.engine->activeSceneName(), "Game 12x24");
}

// A subscriber that notes each orientation it is told, with the real time.
class OrientationProbe : public engine::Component {
    ENGINE_COMPONENT(OrientationProbe)
public:
    std::vector<std::pair<ScreenUtil::Orientation, float>> seen;
    void OnEnabled() override { GameManager::OnScreenOrientationChanged.Subscribe(this, &OrientationProbe::Seen); }
    void OnDisabled() override { GameManager::OnScreenOrientationChanged.Unsubscribe(this, &OrientationProbe::Seen); }
    void Seen(ScreenUtil::Orientation o) { seen.emplace_back(o, engine::Time::unscaledTime()); }
};

// The watch runs on real time: a turn while the game clock stands still (a pause) is told
// within half a second all the same, so the picture follows the screen under the pause.
TEST(Shell, TheScreenWatchReportsATurnWithinHalfASecondOnceAlsoWhilePaused) {
    struct Case {
        const char* what;
        float timeScale;
    };
    for (const Case c : {Case{"running", 1.0f}, Case{"paused", 0.0f}}) {
        SCOPED_TRACE(c.what);
        ShellWorld w;
        w.Start(0);
        engine::Object* o = w.engine->CreateObject("Probe");
        w.engine->MarkPersistent(o);
        auto* probe = o->AddComponent<OrientationProbe>();
        engine::Time::SetTimeScale(c.timeScale);
        w.Step(7);  // somewhere between two passes
        w.backend->SetScreen(1920, 1080);
        const float turned = engine::Time::unscaledTime();
        w.Step(90);
        ASSERT_EQ(probe->seen.size(), 1u);
        EXPECT_EQ(probe->seen[0].first, ScreenUtil::Orientation::Landscape);
        EXPECT_LE(probe->seen[0].second - turned, 0.5f + 1e-4f);
        w.backend->SetScreen(1080, 1920);
        w.Step(31);
        ASSERT_EQ(probe->seen.size(), 2u);
        EXPECT_EQ(probe->seen[1].first, ScreenUtil::Orientation::Portrait);
        engine::Time::SetTimeScale(1);
    }
}

TEST(Shell, TheResolutionWatchIsOffUnlessAskedForAndIgnoresATurn) {
    struct Case {
        bool watch;
        int w, h;
        int expected;
    } cases[] = {{false, 800, 1400, 0}, {true, 800, 1400, 1}, {true, 1920, 1080, 0}};
    for (const Case& c : cases) {
        ShellWorld w;
        AppServices withRules = AppServices::current();
        withRules.rules.watchScreenResolution = c.watch;
        const ScopedAppServices installed(withRules);
        w.Start(0);
        int raised = 0;
        struct Counter : engine::Component {
            ENGINE_COMPONENT(Counter)
            int* n = nullptr;
            void Seen(float, float) { ++*n; }
        };
        engine::Object* o = w.engine->CreateObject("Counter");
        auto* counter = o->AddComponent<Counter>();
        counter->n = &raised;
        GameManager::OnScreenResolutionChanged.Subscribe(counter, &Counter::Seen);
        w.backend->SetScreen(c.w, c.h);
        w.Step(40);
        GameManager::OnScreenResolutionChanged.Unsubscribe(counter, &Counter::Seen);
        EXPECT_EQ(raised, c.expected) << c.watch << " " << c.w << "x" << c.h;
    }
}

TEST(Shell, TheConnectionTestAnswersByTheRequestsEnd) {
    struct Case {
        Result result;
        bool connected;
    } cases[] = {{Result::Ok(200), true}, {Result::Ok(204), true}, {Result::HttpError(503), false}, {Result::HttpError(404), false}, {Result::NetworkError(), false}};
    for (const Case& c : cases) {
        ShellWorld w;
        w.Start(0);  // the start's own test stays open
        ASSERT_EQ(w.http.urls().size(), 1u);
        EXPECT_EQ(w.http.urls()[0], GameManager::CONNECTION_TEST_URL);
        EXPECT_EQ(std::string(GameManager::CONNECTION_TEST_URL).rfind("https://", 0), 0u);
        EXPECT_FALSE(w.gm().isInternetConnection());
        w.http.FinishNext(c.result);
        w.Step();
        EXPECT_EQ(w.gm().isInternetConnection(), c.connected);
        // A later test with the network back tells its callback true.
        int answers = 0;
        bool answer = false;
        w.gm().TestInternetConnection([&](bool ok) {
            ++answers;
            answer = ok;
        });
        w.Step(3);
        EXPECT_EQ(answers, 0);  // waits, never blocks the frame
        w.http.FinishNext(Result::Ok());
        w.Step();
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(answer);
        EXPECT_TRUE(w.gm().isInternetConnection());
    }
}

TEST(Shell, NoHttpServiceMeansNoConnection) {
    ShellWorld w;
    AppServices without = AppServices::current();
    without.http = nullptr;
    // A copy of the world's services with only HTTP removed. It must be in place before Start,
    // because the manager makes its first connection test there.
    ScopedAppServices offline(without);
    w.Start(0);
    // Starts as true, so a callback that never came would fail the test as well.
    bool answer = true;
    w.gm().TestInternetConnection([&](bool ok) { answer = ok; });
    w.Step();
    EXPECT_FALSE(answer);
}

// Two conditions must hold: at least five finished games, and a flag that is not 0. An absent flag
// allows the dialog, so 5 games without one show it, while 5 with a stored 0 do not.
TEST(Shell, QuitToMainMenuOffersTheFeedbackDialogFromTheFifthFinishedGame) {
    struct Case {
        int finished;
        int storedFlag;  // -1: absent
        bool shown;
    } cases[] = {{4, -1, false}, {5, -1, true}, {9, 1, true}, {5, 0, false}};
    for (const Case& c : cases) {
        ShellWorld w;
        if (c.storedFlag >= 0) w.store.SetInt("can_show_feedback_dialog", c.storedFlag);
        w.store.SetInt("singleplayer_games_finished", c.finished);
        w.Start(1);
        w.gm().QuitToMainMenu();
        // The state changes within the call itself, while the menu scene is checked only after the
        // next frame.
        EXPECT_EQ(w.gm().gameState, GameManager::GameState::Quiting);
        w.Step();
        EXPECT_EQ(w.engine->activeSceneIndex(), 0);
        // The cast gives null both for no dialog and for one of another kind, so only the feedback
        // dialog counts as shown.
        FeedbackDialog* shown = dynamic_cast<FeedbackDialog*>(w.dm().activeDialog());
        EXPECT_EQ(shown != nullptr, c.shown) << c.finished << " " << c.storedFlag;
        if (shown) {
            EXPECT_TRUE(shown->object()->activeInHierarchy());
            EXPECT_EQ(shown->object()->parent(), w.gm().object());  // outlived the scene change
        }
        // Quitting flushes the store once in each case, whether or not the dialog appears.
        EXPECT_EQ(w.store.saveCount(), 1);
    }
}

TEST(Shell, ABoardFromTheCommandLineIsPlayedNotStored) {
    ShellWorld w;
    w.store.SetInt("options_board_type", 2);
    w.Start(0);
    // The 5 is used for one game, hence scene 6. Back in the menu the manager holds the stored 2
    // again, and the store was never written.
    w.gm().PlayBoardTypeUnstored(5);
    w.gm().LoadGameScene();
    w.Step();
    EXPECT_EQ(w.engine->activeSceneIndex(), 6);
    w.gm().QuitToMainMenu();
    w.Step();
    EXPECT_EQ(w.gm().boardType, 2);  // the options screen shows the stored one
    EXPECT_EQ(w.store.GetInt("options_board_type", -1), 2);
}

TEST(Shell, ActionsLeftInTheExecutorDoNotReachTheNextRun) {
    int ran = 0;
    {
        ShellWorld w;
        w.Start(0);
        // The action refers to a local that outlives both worlds, so if it were left in the static
        // queue, the next world's frames would run it and be seen to do so.
        MainThreadExecutor::ExecuteInUpdate([&] { ++ran; });
    }  // the world clears the queue as a run's end does
    ShellWorld next;
    next.Start(0);
    next.Step(2);
    EXPECT_EQ(ran, 0);
}

}  // namespace

namespace {

// A disk that refuses the settings: the values stay in memory, the player is told once, and
// every later save moment tries again until one succeeds.
TEST(Shell, ASettingsSaveThatFailsKeepsTheValuesTellsThePlayerOnceAndIsTriedAgain) {
    ShellWorld w;
    w.Start(1);
    ToastManager& toasts = *GameManager::toast.get();
    const std::size_t before = toasts.queued();
    const std::string best = "highscore_board_" + std::to_string(w.gm().boardType);
    w.store.saveSucceeds = false;
    w.gm().SetHighscore(4200);  // a new best, then the save of game over
    Prefs::SaveToDisk();
    const int savesAfterFirst = w.store.saveCount();
    ASSERT_EQ(toasts.queued(), before + 1);
    w.Step(30);  // on screen now
    ASSERT_NE(toasts.front(), nullptr);
    EXPECT_EQ(toasts.front()->message->text, GameManager::SETTINGS_NOT_SAVED_TEXT);
    // Two more save moments: scene changes. Each tries again; no second toast.
    w.gm().QuitToMainMenu();
    w.Step();
    w.gm().LoadGameScene();
    w.Step();
    EXPECT_EQ(w.store.saveCount(), savesAfterFirst + 2);
    EXPECT_EQ(toasts.queued(), before + 1);
    EXPECT_EQ(w.gm().highscore(), 4200);  // still in memory
    EXPECT_FALSE(w.store.OnDisk<int>(best));
    // Room again: the next moment writes it all.
    w.store.saveSucceeds = true;
    w.gm().QuitToMainMenu();
    w.Step();
    EXPECT_EQ(w.store.OnDisk<int>(best), 4200);
    EXPECT_EQ(w.store.OnDisk<int>("gsc"), 1);
    // A later failure is told again.
    w.Step(600);  // the first toast is long gone
    w.store.saveSucceeds = false;
    Prefs::SaveToDisk();
    ASSERT_GE(toasts.queued(), 1u);
    EXPECT_EQ(toasts.front()->message->text, GameManager::SETTINGS_NOT_SAVED_TEXT);
}

}  // namespace
