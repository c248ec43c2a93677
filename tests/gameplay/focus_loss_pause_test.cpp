// Desktop: a game whose window loses the keyboard opens the pause dialog, unless a dialog is
// already up; phones (the rule off) pause through the app's pause instead.
#include <gtest/gtest.h>

#include <string>

#include "engine/button.h"
#include "support/game_fixture.h"

namespace {

class FocusLossPause : public GameFixture {
protected:
    // Sends the event through the backend's input queue and runs one frame, so the game meets it
    // as it would a real one.
    void LoseFocus() {
        platform::InputEvent e;
        e.type = platform::InputEventType::FocusLost;
        backend->Push(e);
        Step();
    }
    std::string Current() { return dm().isActiveDialog() ? dm().activeDialog()->object()->name() : ""; }
};

TEST_F(FocusLossPause, OpensThePauseDialogOnlyOnTheDesktopAndOnlyOverPlay) {
    struct Case {
        const char* what;
        bool desktop;
        bool pausedBefore;
        std::string dialog;
        // Counts the dialogs beneath the current one, so it is 0 even with one open; a second
        // pause dialog stacked on top would show here or in the open count.
        std::size_t depth;
    };
    const Case cases[] = {
        {"desktop, in play", true, false, "QuitToMainMenuDialog", 0},
        {"desktop, already paused: no second dialog", true, true, "QuitToMainMenuDialog", 0},
        {"phone rules", false, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy of the current services, so that the cases differ in this one rule only.
        AppServices withRules = AppServices::current();
        withRules.rules.pauseWhenFocusLost = c.desktop;
        // Has to be in place before Start and lives until the end of the round, past TearDown.
        const ScopedAppServices installed(withRules);
        Start(0);
        if (c.pausedBefore) Press(platform::Key::Escape);
        LoseFocus();
        EXPECT_EQ(Current(), c.dialog);
        EXPECT_EQ(dm().stackDepth(), c.depth);
        EXPECT_EQ(dm().openDialogCount(), c.dialog.empty() ? 0u : 1u);
        if (!c.dialog.empty()) {
            // The opened dialog must also take the button focus, with Continue as the chosen
            // button.
            ASSERT_NE(engine->focusedButton(), nullptr);
            EXPECT_EQ(engine->focusedButton()->object()->name(), "ContinueButton");
        }
        TearDown();
    }
}

}  // namespace
