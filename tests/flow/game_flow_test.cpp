// The game played the way a player would: keys, and touches on buttons found by name.
#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "engine/rect_transform.h"

namespace {

class GameFlow : public GameFixture {
protected:
    // Taps the centre of the named UI object's rectangle.
    void TapNamed(const std::string& name) {
        engine::Object* o = engine->FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        const engine::Rect r = o->GetComponent<engine::RectTransform>()->ScreenRect();
        backend->Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 9);
    }
    // Holds the fast drop until the game ends.
    void PlayUntilGameOver() {
        backend->KeyDown(platform::Key::Down);
        for (int f = 0; f < 60 * 120 && gc().currentBlock(); ++f) Step();
        backend->KeyUp(platform::Key::Down);
        Step();
    }
};

TEST_F(GameFlow, EveryBoardPlaysToGameOverAndRestarts) {
    for (int board = 0; board < content::kBoardTypes; ++board) {
        store = fakes::MemorySettingsStore{};  // each board from a fresh install
        Start(board, 100 + static_cast<std::uint64_t>(board));
        const auto size = content::kBoardSizes[board];
        EXPECT_EQ(gc().rows, size.rows);
        EXPECT_EQ(gc().cols, size.cols);
        PlayUntilGameOver();
        ASSERT_EQ(gc().currentBlock(), nullptr) << "board " << board;
        EXPECT_TRUE(backend->HasTextContaining("Score: ")) << "board " << board;
        const engine::Handle before = gc().handle();
        TapNamed("RestartButton");
        Step();
        ASSERT_NE(GameController::instance.get(), nullptr);
        EXPECT_FALSE(gc().handle() == before) << "board " << board;
        EXPECT_NE(gc().currentBlock(), nullptr);
        EXPECT_FALSE(dm().isActiveDialog());
        EXPECT_EQ(gm().singleplayerGamesPlayed, 2);
        EXPECT_EQ(gm().singleplayerGamesFinished, 1);
        TearDown();
    }
}

TEST_F(GameFlow, BackButtonPausesAndContinueResumes) {
    Start(0);
    TapNamed("BackButton");
    ASSERT_TRUE(dm().isActiveDialog());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(backend->HasTextContaining("Paused"));
    TapNamed("ContinueButton");
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GameFlow, ScoreLabelShowsPlainDigits) {
    store.SetInt("options_immediate_block_fall", 1);
    Start(4);  // 14 columns: a single row is 1,400
    for (int c = 1; c < gc().cols; ++c) Fill(gc().rows - 1, c);
    gc().SetCurrentBlockForTest(2, 0, 0);
    Press(platform::Key::Down);
    EXPECT_EQ(gc().scoreText->text, "1400");
    // The HUD counts up to the new score over about twenty frames.
    Step(30);
    EXPECT_NE(backend->FindText("1400"), nullptr);
}

// Draw position of the first command showing the text; -1 when nothing does.
long DrawIndexOfText(const engine::DrawList& list, const std::string& text) {
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        if (list.commands[i].text && *list.commands[i].text == text) return static_cast<long>(i);
    return -1;
}

TEST_F(GameFlow, TheGameOverDialogOpenedOverTheQuitDialogIsOnTopAndTakesTheTaps) {
    Start(0);
    // A square piece a hair above two cells that hold it up in row 0: the frame that opens the
    // quit dialog still moves it that hair (the pause starts with the next frame), so it lands
    // and the game is over while the quit dialog is open.
    Fill(2, 4);
    Fill(2, 5);
    gc().SetCurrentBlockForTest(0, 0, 4, -0.01f);
    Press(platform::Key::Escape);
    ASSERT_TRUE(backend->HasTextContaining("Paused"));
    ASSERT_EQ(gc().currentBlock(), nullptr);
    EXPECT_EQ(dm().activeDialog()->object()->name(), "GameOverDialog");
    const long gameOver = DrawIndexOfText(backend->drawList(), "Game over");
    const long quit = DrawIndexOfText(backend->drawList(), "Paused");
    ASSERT_GE(gameOver, 0);
    ASSERT_GE(quit, 0);
    EXPECT_GT(gameOver, quit) << "the current dialog draws over the one beneath";
    const engine::Handle before = gc().handle();
    TapNamed("RestartButton");
    Step();
    ASSERT_NE(GameController::instance.get(), nullptr);
    EXPECT_FALSE(gc().handle() == before) << "the restart button took the tap";
}

}  // namespace
