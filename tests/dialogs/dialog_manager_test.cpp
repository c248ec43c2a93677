/*
 * Checks how the dialog manager opens, stacks and closes dialogs, and what it does when one of
 * them disappears behind its back. The fixture starts an engine with two empty scenes and then has
 * the content code set up the manager, which the tests reach through the static
 * GameManager::dialogManager. Make builds dialogs that are switched off; ShowDialog turns one on
 * and keeps the former current one beneath it, and Back, Hide or HideAllDialogs unwind that stack.
 * Destruction and scene loads take effect at the end of a frame, so tests that depend on them call
 * Frame before they look.
 */
#include "dialogs/dialog_manager.h"

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "app/prefs.h"
#include "content/manager.h"
#include "dialogs/quit_to_main_menu_dialog.h"
#include "engine/canvas.h"
#include "support/test_services.h"

namespace {

// Counts how often a dialog was shown, so that "stays visible, not shown again" can be checked.
class CountingDialog : public DialogWindow {
    ENGINE_COMPONENT(CountingDialog)
public:
    int shows = 0;
    // Counts first and then hands over to the base, so the dialog still opens as usual.
    void Show() override {
        ++shows;
        DialogWindow::Show();
    }
};

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // A returning player: the first start's privacy question would be a dialog of its own.
        services.store.SetInt("first_game_start", 0);
        // The order matters: assets root and scenes are set before Start(0) needs a scene to
        // build, and the manager is ensured once the engine runs.
        e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
        e.RegisterScene(0, "A", [](engine::Engine&) {});
        e.RegisterScene(1, "B", [](engine::Engine&) {});
        e.Start(0);
        content::EnsureManager(e);
    }
    CountingDialog* Make(const char* name, bool ignoreBack = false) {
        engine::Object* o = e.CreateObject(name);
        // Switched off before the component is added, so the dialog's entry points do not run
        // until ShowDialog turns the object on.
        o->SetActive(false);
        auto* d = o->AddComponent<CountingDialog>();
        d->ignoreBackPressed = ignoreBack;
        return d;
    }
    DialogManager& dm() { return *GameManager::dialogManager.get(); }
    void Frame() { e.Frame({}, 1.0f / 60.0f); }

    // Declared before the engine, so the services exist when it is built and are destroyed after
    // it.
    support::TestServices services;
    engine::Engine e;
};

TEST_F(Dialogs, BackWithNothingOpenChangesNothing) {
    dm().Back();
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_EQ(dm().openDialogCount(), 0u);
    EXPECT_EQ(dm().stackDepth(), 0u);
}

// ignoreBackPressed makes Back leave the dialog both current and visible; it has to be closed some
// other way.
TEST_F(Dialogs, BackLeavesADialogThatIgnoresIt) {
    CountingDialog* a = Make("A", true);
    dm().ShowDialog(a);
    dm().Back();
    EXPECT_EQ(dm().activeDialog(), a);
    EXPECT_TRUE(a->object()->activeSelf());
}

// Unwinding makes the lower dialog current again without calling its Show, so anything Show does
// happens once per opening. The count of 1 after b has closed proves it.
TEST_F(Dialogs, StackUnwindsWithoutShowingTheLowerDialogAgain) {
    CountingDialog* a = Make("A");
    CountingDialog* b = Make("B");
    dm().ShowDialog(a);
    dm().ShowDialog(b);
    EXPECT_EQ(dm().activeDialog(), b);
    EXPECT_TRUE(a->object()->activeSelf());  // stays visible beneath
    dm().Back();
    EXPECT_EQ(dm().activeDialog(), a);
    EXPECT_FALSE(b->object()->activeSelf());
    EXPECT_EQ(a->shows, 1);
    dm().Back();
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_FALSE(a->object()->activeSelf());
}

TEST_F(Dialogs, ShowingTheCurrentDialogAgainChangesNothing) {
    CountingDialog* a = Make("A");
    dm().ShowDialog(a);
    dm().ShowDialog(a);
    EXPECT_EQ(a->shows, 1);
    EXPECT_EQ(dm().openDialogCount(), 1u);
    // The stack holds only what lies beneath the current dialog, so one open dialog gives a count
    // of 1 and a depth of 0.
    EXPECT_EQ(dm().stackDepth(), 0u);
}

TEST_F(Dialogs, ALowerDialogHiddenByItselfIsSkippedWhenTheStackUnwinds) {
    CountingDialog* a = Make("A");
    CountingDialog* b = Make("B");
    dm().ShowDialog(a);
    dm().ShowDialog(b);
    // Hides the dialog beneath, not the current one: b stays current and the open count falls from
    // 2 to 1. When b closes later, a must not become current again.
    a->Hide();
    EXPECT_EQ(dm().activeDialog(), b);
    EXPECT_EQ(dm().openDialogCount(), 1u);
    b->Hide();
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_EQ(dm().stackDepth(), 0u);
}

TEST_F(Dialogs, HideAllHidesEveryOpenDialog) {
    CountingDialog* a = Make("A");
    CountingDialog* b = Make("B");
    CountingDialog* c = Make("C");
    dm().ShowDialog(a);
    dm().ShowDialog(b);
    dm().ShowDialog(c);
    dm().HideAllDialogs();
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_EQ(dm().stackDepth(), 0u);
    EXPECT_EQ(dm().openDialogCount(), 0u);
    for (CountingDialog* d : {a, b, c}) EXPECT_FALSE(d->object()->activeSelf());
}

TEST_F(Dialogs, TemplatesMakeNewDialogsAndPermanentOnesSurviveASceneChange) {
    engine::Object* tmpl = e.CreateObject("Template");
    tmpl->SetActive(false);
    tmpl->AddComponent<CountingDialog>();
    DialogWindow* first = dm().CreateAndShowDialog(tmpl);
    // The second argument makes the copy permanent. Only this one may outlive the scene change
    // below.
    DialogWindow* second = dm().CreateAndShowDialog(tmpl, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->object(), second->object());
    EXPECT_EQ(dm().activeDialog(), second);
    // Refs turn empty when their target is freed, so they can be tested after the load, when the
    // plain pointer first is no longer usable.
    const engine::Ref<DialogWindow> keep(second), lose(first);
    e.LoadScene(1);
    Frame();
    EXPECT_TRUE(static_cast<bool>(keep));
    EXPECT_FALSE(static_cast<bool>(lose));
}

// Here the current dialog is the one that goes. It is freed at the frame's end without having been
// hidden, so the manager still has it on top when Back comes.
TEST_F(Dialogs, BackUnwindsPastADialogDestroyedUnderneath) {
    CountingDialog* a = Make("A");
    CountingDialog* b = Make("B");
    dm().ShowDialog(a);
    dm().ShowDialog(b);
    engine::Destroy(b->object());
    Frame();
    dm().Back();  // b's Hide cannot run; the manager unwinds to a itself
    EXPECT_EQ(dm().activeDialog(), a);
}

// Destroys a dialog and then closes everything, both within one frame's update.
class DestroyThenHideAll : public engine::Component {
    ENGINE_COMPONENT(DestroyThenHideAll)
public:
    engine::Ref<engine::Object> dialog;
    void OnUpdate() override {
        if (!dialog) return;
        engine::Destroy(dialog.get());  // freed only when the frame ends
        GameManager::dialogManager->HideAllDialogs();
        // Cleared so that the work is done once; later updates return at the check above.
        dialog = nullptr;
    }
};

TEST_F(Dialogs, ADialogDestroyedThisFrameStillClosesProperly) {
    CountingDialog* a = Make("A");
    dm().ShowDialog(a);
    // The object is set after the component was added, which is early enough because OnUpdate
    // first runs inside Frame.
    e.CreateObject("Driver")->AddComponent<DestroyThenHideAll>()->dialog = a->object();
    Frame();
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_EQ(dm().openDialogCount(), 0u);
}

TEST_F(Dialogs, QuitDialogStopsTheGameClockWhileOpen) {
    engine::Object* o = e.CreateObject("Quit");
    o->SetActive(false);
    auto* quit = o->AddComponent<QuitToMainMenuDialog>();
    dm().ShowDialog(quit);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    Frame();
    // Taken after one frame with the dialog open, so that the next frame shows whether time still
    // moves.
    const float t = engine::Time::time();
    Frame();
    EXPECT_EQ(engine::Time::time(), t);
    dm().HideAllDialogs();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace

namespace {

// The dialog shown last draws on top, whichever of the two canvases was ordered higher.
TEST_F(Dialogs, TheCurrentDialogsCanvasDrawsAboveTheOthers) {
    // Covers second above, second below and a tie. With {11, 10} or {10, 10} the manager has to
    // change an order, since the given numbers would not put the second dialog on top.
    struct Case {
        int firstOrder, secondOrder;
    } cases[] = {{10, 11}, {11, 10}, {10, 10}};
    for (const Case& c : cases) {
        CountingDialog* first = Make("First");
        CountingDialog* second = Make("Second");
        engine::Canvas* firstCanvas = first->object()->AddComponent<engine::Canvas>();
        engine::Canvas* secondCanvas = second->object()->AddComponent<engine::Canvas>();
        firstCanvas->sortingOrder = c.firstOrder;
        secondCanvas->sortingOrder = c.secondOrder;
        dm().ShowDialog(first);
        EXPECT_EQ(firstCanvas->sortingOrder, c.firstOrder) << "nothing above it: it keeps its order";
        dm().ShowDialog(second);
        EXPECT_GT(secondCanvas->sortingOrder, firstCanvas->sortingOrder) << c.firstOrder << " then " << c.secondOrder;
        // Closes both, so the next case starts from an empty stack with its own pair of dialogs.
        dm().HideAllDialogs();
    }
}

TEST_F(Dialogs, TheCurrentDialogIsTheLastOfItsSiblings) {
    engine::Object* parent = e.CreateObject("Dialogs");
    CountingDialog* a = Make("A");
    CountingDialog* b = Make("B");
    b->object()->SetParent(parent, false);
    a->object()->SetParent(parent, false);  // a is drawn after b now
    dm().ShowDialog(a);
    dm().ShowDialog(b);
    // Among siblings the later one is drawn on top, so showing b has to move it behind a in the
    // list. Before that the order was b, a.
    EXPECT_EQ(parent->children().back(), b->object());
}

}  // namespace
