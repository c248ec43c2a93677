// Landing, full rows, score, speed-up, sounds and game over.
#include <string>

#include "dialogs/game_over_dialog.h"
#include "dialogs/quit_to_main_menu_dialog.h"
#include "support/game_fixture.h"
#include "gameplay/object_pooler.h"

namespace {

using Landing = GameFixture;
using platform::Key;

class LandingFast : public GameFixture {
protected:
    void StartFast(int board) {
        store.SetInt("options_immediate_block_fall", 1);
        Start(board);
        backend->ClearPlayed();
    }
    // Drops the falling piece at once.
    void Drop() {
        backend->KeyDown(Key::Down);
        Step();
        backend->KeyUp(Key::Down);
        Step();
    }
    void ClearBoard() {
        for (int r = 0; r < gc().rows; ++r)
            for (int c = 0; c < gc().cols; ++c) gc().SetBoardCell(r, c, nullptr);
    }
    int Sounds(float volume) {
        int n = 0;
        for (const auto& s : backend->played()) n += s.volume == volume ? 1 : 0;
        return n;
    }
};

TEST_F(LandingFast, LandingWithoutRowsPlaysOnlyTheBlockSound) {
    StartFast(0);
    gc().SetCurrentBlockForTest(0, 0, 4);
    Drop();
    EXPECT_EQ(Row(17), "....##....");
    EXPECT_EQ(Row(16), "....##....");
    EXPECT_EQ(gc().score(), 0);
    EXPECT_FLOAT_EQ(gc().speed(), 1.0f);
    ASSERT_EQ(backend->played().size(), 1u);
    EXPECT_EQ(backend->played()[0].volume, 0.5f);
    EXPECT_NE(backend->played()[0].clip.find("block_positioned"), std::string::npos);
}

TEST_F(LandingFast, TwoRowsWithAGapBetweenThemAreBothRemoved) {
    StartFast(0);
    // Rows 15 and 17 wait for column 0; row 16 has a hole there and stays.
    FillRow(15, 0);
    Fill(16, 5);
    FillRow(17, 0);
    engine::Object* kept = gc().board(16, 5);
    gc().SetCurrentBlockForTest(2, 0, 0);  // standing I: rows 14 to 17 of column 0
    Drop();
    EXPECT_EQ(gc().score(), 5000);  // two rows at speed 1 on 10 columns
    EXPECT_EQ(gc().removedRowsCount(), 2);
    EXPECT_EQ(gc().board(17, 5), kept);  // the gap row slid down over the removed bottom row
    EXPECT_EQ(Row(17), "#....#....");
    EXPECT_EQ(Row(16), "#.........");
    EXPECT_EQ(Sounds(0.3f), 1);
    EXPECT_EQ(Sounds(0.5f), 1);
}

TEST_F(LandingFast, ScoreOnEveryBoardWidth) {
    // n rows at speed 1: base x cols / 2.
    struct Case {
        int board, rows;
        int score;
    } cases[] = {{6, 1, 800}, {0, 1, 1000}, {2, 1, 1200}, {4, 1, 1400}, {0, 4, 100000}, {5, 4, 140000}, {6, 3, 16000}, {2, 2, 6000}};
    for (const Case& c : cases) {
        StartFast(c.board);
        const int bottom = gc().rows - 1;
        for (int r = 0; r < c.rows; ++r) FillRow(bottom - r, 0);
        gc().SetCurrentBlockForTest(2, 0, 0);
        Drop();
        EXPECT_EQ(gc().score(), c.score) << "board " << c.board << ", " << c.rows << " rows";
        TearDown();
    }
}

TEST_F(LandingFast, ScoreUsesSinglePrecisionRoundingHalfToEven) {
    // speed 0.75 x 200 x 5 = 750 exactly; 1.05 x 200 x 5 = 1049.99994 in floats, 1050 rounded.
    struct Case {
        float speed;
        int score;
    } cases[] = {{0.75f, 750}, {1.05f, 1050}, {1.5f, 1500}, {2.0f, 2000}};
    for (const Case& c : cases) {
        store.SetFloat("options_speed", c.speed);
        StartFast(0);
        FillRow(17, 0);
        gc().SetCurrentBlockForTest(2, 0, 0);
        Drop();
        EXPECT_EQ(gc().score(), c.score) << c.speed;
        TearDown();
    }
}

TEST_F(LandingFast, SpeedRisesOnceMoreThanTenRowsAreGone) {
    StartFast(0);
    // A standing I in column 0 completes as many bottom rows as are full but for that column.
    auto clearRows = [&](int n) {
        ClearBoard();
        for (int r = 0; r < n; ++r) FillRow(17 - r, 0);
        gc().SetCurrentBlockForTest(2, 0, 0);
        Drop();
    };
    for (int k = 0; k < 10; ++k) clearRows(1);
    ASSERT_EQ(gc().removedRowsCount(), 10);
    EXPECT_FLOAT_EQ(gc().speed(), 1.0f);
    const int before = gc().score();
    clearRows(1);
    EXPECT_EQ(gc().removedRowsCount(), 11);
    EXPECT_EQ(gc().score() - before, 1000);  // scored at the speed before the rise
    EXPECT_FLOAT_EQ(gc().speed(), 1.0f + 1.0f / 20.0f);
    clearRows(4);
    EXPECT_FLOAT_EQ(gc().speed(), 1.0f + 4.0f / 20.0f);
    clearRows(0);  // nothing removed: the speed stays
    EXPECT_FLOAT_EQ(gc().speed(), 1.2f);
    clearRows(1);
    EXPECT_FLOAT_EQ(gc().speed(), 1.05f);
}

TEST_F(LandingFast, TopRowLandingClearsItsRowsAndStillEndsTheGame) {
    StartFast(0);
    for (int r = 1; r <= 3; ++r) FillRow(r, 0);
    Fill(4, 0);
    gc().SetCurrentBlockForTest(2, 0, 0);  // lands in rows 0 to 3 of column 0
    ASSERT_EQ(gc().currentEndRow(), 0);
    Drop();
    EXPECT_EQ(gc().currentBlock(), nullptr);
    EXPECT_EQ(gc().removedRowsCount(), 3);
    EXPECT_EQ(gc().score(), 20000);
    EXPECT_EQ(Sounds(0.3f), 1);
    EXPECT_EQ(Sounds(0.5f), 0);  // no block sound at game over
    EXPECT_EQ(gm().gameState, GameManager::GameState::Ended);
    EXPECT_EQ(gm().singleplayerGamesFinished, 1);
    ASSERT_TRUE(dm().isActiveDialog());
    EXPECT_EQ(dm().activeDialog(), static_cast<DialogWindow*>(gc().gameOverDialog.get()));
    EXPECT_EQ(gc().gameOverDialog->scoreText->text, "Score: 20,000");
    EXPECT_EQ(gc().gameOverDialog->highscoreText->text, "New highscore!");
    EXPECT_EQ(store.GetInt("highscore_board_0", -1), 20000);
    for (const auto& r : gc().blockOutline) EXPECT_FALSE(r->object()->activeSelf());
    // After the game the back key leaves the dialog up, and opens no pause over a dead board:
    // its two buttons are the ways out.
    Press(Key::Escape);
    Press(Key::Escape);
    EXPECT_EQ(dm().activeDialog(), static_cast<DialogWindow*>(gc().gameOverDialog.get()));
    EXPECT_EQ(dm().openDialogCount(), 1u);
    EXPECT_TRUE(gc().gameOverDialog->object()->activeSelf());
    EXPECT_FALSE(gc().quitToMainMenuDialog->object()->activeSelf());
    for (const char* button : {"BackToMenuButton", "RestartButton"}) {
        const engine::Object* b = gc().gameOverDialog->object()->FindChild(std::string("Panel/") + button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_TRUE(b->activeInHierarchy()) << button;
    }
}

TEST_F(LandingFast, HighscoreIsKeptPerBoardTypeAndAnEqualScoreIsNotNew) {
    store.SetInt("highscore_board_2", 1200);
    store.SetInt("options_board_type", 2);
    StartFast(2);
    FillRow(1, 0);
    Fill(4, 0);
    gc().SetCurrentBlockForTest(2, 0, 0);  // one row (1200 on 12 columns), then the game ends
    Drop();
    ASSERT_EQ(gc().currentBlock(), nullptr);
    EXPECT_EQ(gc().gameOverDialog->scoreText->text, "Score: 1,200");
    EXPECT_EQ(gc().gameOverDialog->highscoreText->text, "Highscore: 1,200");
    EXPECT_EQ(store.GetInt("highscore_board_2", -1), 1200);
    EXPECT_FALSE(store.HasKey("highscore_board_0"));
}

TEST_F(LandingFast, SoundOffPlaysNothing) {
    store.SetInt("options_sound", 0);
    StartFast(0);
    FillRow(17, 0);
    gc().SetCurrentBlockForTest(2, 0, 0);
    Drop();
    EXPECT_EQ(gc().score(), 1000);
    EXPECT_TRUE(backend->played().empty());
}

TEST_F(LandingFast, PoolGrowsForAFourRowLandingOnTheWidestBoard) {
    StartFast(5);
    auto* pool = gc().object()->GetComponent<ObjectPooler>();
    ASSERT_EQ(pool->pooledObjects.size(), 20u);
    for (int r = 24; r < 28; ++r) FillRow(r, 0);
    gc().SetCurrentBlockForTest(2, 0, 0);
    Drop();
    EXPECT_EQ(gc().score(), 140000);
    EXPECT_GE(pool->pooledObjects.size(), 56u);
    const std::size_t grown = pool->pooledObjects.size();
    Step(120);  // effects finish and switch themselves off; the copies stay
    EXPECT_EQ(pool->pooledObjects.size(), grown);
    for (const auto& o : pool->pooledObjects) EXPECT_FALSE(o->activeSelf());
}

TEST_F(LandingFast, RestartReloadsTheSceneWithAFreshGame) {
    StartFast(0);
    gc().SetCurrentBlockForTest(0, 0, 4);
    Drop();
    const engine::Handle first = gc().handle();
    gm().ReloadScene();
    Step();
    ASSERT_NE(GameController::instance.get(), nullptr);
    EXPECT_FALSE(gc().handle() == first);
    EXPECT_EQ(gc().score(), 0);
    EXPECT_EQ(Row(17), "..........");
    EXPECT_EQ(store.saveCount(), 1);
}

}  // namespace
