// The desktop's pause: P pauses and resumes as Escape does, and the pause dialog reads
// "Paused" however it was opened.
#include <gtest/gtest.h>

#include <string>

#include "engine/rect_transform.h"
#include "support/game_fixture.h"

namespace {

// Plays a game through key presses, a tap on the back button and a pushed focus event, then judges
// the result by the name of the open dialog and by the time scale. The loops call Start and
// TearDown themselves, so each pass begins with a new game.
class PauseKey : public GameFixture {
protected:
    // Gives an empty string when no dialog is open, so a resumed game can be compared with "".
    std::string Current() { return dm().isActiveDialog() ? dm().activeDialog()->object()->name() : ""; }
    void TapNamed(const std::string& name) {
        const engine::Rect r = engine->FindObject(name)->GetComponent<engine::RectTransform>()->ScreenRect();
        backend->Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 9);
        Step();
    }
    // Rows 2 and below are filled with column 0 left open, so none of them is complete and only
    // the top two rows are free. The dropped piece cannot sink out of them, and the game ends,
    // which shows as a null current block.
    void EndTheGame() {
        store.SetInt("options_immediate_block_fall", 1);
        for (int r = 2; r < gc().rows; ++r) FillRow(r, 0);
        gc().SetCurrentBlockForTest(0, 0, 4);
        Press(platform::Key::Down);
        ASSERT_EQ(gc().currentBlock(), nullptr);
    }
};

TEST_F(PauseKey, PPausesAndResumesLikeEscape) {
    for (platform::Key close : {platform::Key::P, platform::Key::Escape}) {
        Start(0);
        gc().SetCurrentBlockForTest(7, 3, 4);
        Press(platform::Key::P);
        ASSERT_EQ(Current(), "QuitToMainMenuDialog");
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        const float y = gc().currentBlock()->object()->position().y;
        Step(30);
        // Exact equality is meant: over 30 frames at time scale 0 the height may not change at
        // all.
        EXPECT_EQ(gc().currentBlock()->object()->position().y, y) << "the piece stands still while paused";
        Press(close);
        EXPECT_EQ(Current(), "");
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        Step(10);
        // Falling lowers y, hence less than.
        EXPECT_LT(gc().currentBlock()->object()->position().y, y) << "and falls again once resumed";
        TearDown();
    }
}

TEST_F(PauseKey, PLeavesOtherDialogsAlone) {
    Start(0);
    EndTheGame();
    ASSERT_EQ(Current(), "GameOverDialog");
    Press(platform::Key::P);
    EXPECT_EQ(Current(), "GameOverDialog");
    // The count also catches a pause dialog opened behind the game over one.
    EXPECT_EQ(dm().openDialogCount(), 1u);
}

// However the pause came, the dialog says so in one word, with Continue and Leave.
TEST_F(PauseKey, ThePauseDialogIsTitledPausedWhoeverOpenedIt) {
    enum class Way { P,
                     Escape,
                     BackButton,
                     FocusLost };
    for (Way way : {Way::P, Way::Escape, Way::BackButton, Way::FocusLost}) {
        SCOPED_TRACE(static_cast<int>(way));
        Start(0);
        switch (way) {
            case Way::P: Press(platform::Key::P); break;
            case Way::Escape: Press(platform::Key::Escape); break;
            case Way::BackButton: TapNamed("BackButton"); break;
            case Way::FocusLost: {
                // Changes a copy of the current services, installed only for this block, so the
                // event has to be stepped before the block ends.
                AppServices withRules = AppServices::current();
                withRules.rules.pauseWhenFocusLost = true;
                const ScopedAppServices installed(withRules);
                platform::InputEvent e;
                e.type = platform::InputEventType::FocusLost;
                backend->Push(e);
                Step();
                break;
            }
        }
        ASSERT_EQ(Current(), "QuitToMainMenuDialog");
        Step();
        EXPECT_NE(backend->FindText("Paused"), nullptr);
        EXPECT_NE(backend->FindText("Continue"), nullptr);
        EXPECT_NE(backend->FindText("Leave"), nullptr);
        EXPECT_FALSE(backend->HasTextContaining("Leave this game"));
        TearDown();
    }
}

}  // namespace
