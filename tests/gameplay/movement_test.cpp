// Moves, turns, the repeat delay and the landing prediction.
#include "support/game_fixture.h"

namespace {

using Movement = GameFixture;
using platform::Key;

TEST_F(Movement, LandingPredictionOnAnEmptyAndAFilledBoard) {
    Start(0);
    gc().SetCurrentBlockForTest(11, 0, 4);
    EXPECT_EQ(gc().currentEndRow(), 16);
    EXPECT_FLOAT_EQ(gc().endPosition(), -3.75f);
    // L "### / #..": its left column reaches lower, so a cell in that column decides.
    Fill(10, 4);
    gc().SetCurrentBlockForTest(11, 0, 4);
    EXPECT_EQ(gc().currentEndRow(), 8);
    Fill(5, 6);
    gc().SetCurrentBlockForTest(11, 0, 4);
    EXPECT_EQ(gc().currentEndRow(), 4);
    // The outline sits at the landing height in the piece's colour.
    EXPECT_FLOAT_EQ(gc().blockOutlineParent->position().y, gc().endPosition());
    EXPECT_EQ(gc().blockOutline[0]->color, GameController::GetColorForBlock(11));
}

TEST_F(Movement, OutlineColoursByType) {
    struct Case {
        int type, r, g, b;
    } cases[] = {{0, 0, 92, 255}, {1, 0, 198, 0}, {2, 0, 198, 0}, {4, 0, 209, 255}, {5, 203, 0, 0}, {10, 255, 150, 0}, {11, 215, 215, 0}, {15, 175, 0, 255}, {18, 175, 0, 255}};
    for (const Case& c : cases) EXPECT_EQ(GameController::GetColorForBlock(c.type), engine::Color::FromRgb255(c.r, c.g, c.b)) << c.type;
}

// In every block set the outline is the same see-through picture, drawn under the pieces.
TEST_F(Movement, TheOutlineIsOnePictureUnderThePiecesInEverySet) {
    for (int set = 0; set < 5; ++set) {
        store.SetInt("selected_blocks", set);
        Start(0);
        gc().SetCurrentBlockForTest(5, 0, 4);
        const engine::SpriteRenderer* piece = gc().currentBlock()->parts[0]->GetComponent<engine::SpriteRenderer>();
        for (const auto& r : gc().blockOutline) {
            ASSERT_NE(r->sprite, nullptr);
            EXPECT_EQ(r->sprite->name, "cell_outline") << set;
            EXPECT_NE(r->sprite, piece->sprite) << set;
            EXPECT_LT(r->sortingOrder, piece->sortingOrder) << set;
            EXPECT_EQ(r->color, GameController::GetColorForBlock(5)) << set;
        }
        TearDown();
    }
}

TEST_F(Movement, WallsRefuseMovesWithoutTouchingTheRepeatClock) {
    store.SetInt("options_continuous_movement", 1);
    Start(0);
    gc().SetCurrentBlockForTest(0, 0, 0);
    Step(20);
    backend->KeyDown(Key::Left);
    Step();
    EXPECT_EQ(gc().currentColumn(), 0);
    backend->KeyUp(Key::Left);
    // At column 0 the left move left the clock alone, so a right move now is not delayed either.
    backend->KeyDown(Key::Right);
    Step();
    EXPECT_EQ(gc().currentColumn(), 1);
}

TEST_F(Movement, HeldArrowRepeatsEveryFifteenHundredthsWithContinuousMovement) {
    store.SetInt("options_continuous_movement", 1);
    Start(0);
    Step(10);  // the repeat clock counts from the start of the app
    gc().SetCurrentBlockForTest(2, 0, 9);
    backend->KeyDown(Key::Left);
    Step();
    EXPECT_EQ(gc().currentColumn(), 8);  // at once
    int moves = 0;
    for (int f = 0; f < 60; ++f) {
        const int before = gc().currentColumn();
        Step();
        moves += before - gc().currentColumn();
    }
    // One second of game time: a move every 0.15 s, that is 6 more.
    EXPECT_GE(moves, 6);
    EXPECT_LE(moves, 7);
}

TEST_F(Movement, PausedClockAllowsAtMostOneMove) {
    store.SetInt("options_continuous_movement", 1);
    Start(0);
    Step(10);
    gc().SetCurrentBlockForTest(2, 0, 9);
    engine::Time::SetTimeScale(0);
    Step();
    backend->KeyDown(Key::Left);
    Step(30);
    EXPECT_EQ(gc().currentColumn(), 8);
}

TEST_F(Movement, WithoutContinuousMovementOneColumnPerPressOrTouch) {
    Start(0);
    gc().SetCurrentBlockForTest(2, 0, 5);
    backend->KeyDown(Key::Left);
    Step(10);
    EXPECT_EQ(gc().currentColumn(), 4);
    backend->KeyUp(Key::Right);
    backend->KeyUp(Key::Left);
    Step();
    backend->TouchDown(0, 900, 1000);  // right zone
    Step(10);
    EXPECT_EQ(gc().currentColumn(), 5);
}

TEST_F(Movement, LandedCellAboveBlocksASidewaysMoveWithinTheTolerance) {
    struct Case {
        float fallenPast;
        bool moves;
    } cases[] = {{0.05f, false}, {0.09f, false}, {0.11f, true}, {0.2f, true}, {-0.2f, false}};
    for (const Case& c : cases) {
        Start(0);
        // Standing I in column 5, row 6; the cell up-left at (5, 4) blocks only while the piece may still reach row 5.
        Fill(5, 4);
        gc().SetCurrentBlockForTest(2, 6, 5, c.fallenPast);
        engine::Time::SetTimeScale(0);  // hold it at that height
        backend->KeyDown(Key::Left);
        Step();
        EXPECT_EQ(gc().currentColumn(), c.moves ? 4 : 5) << "fallen past " << c.fallenPast;
        TearDown();
    }
}

TEST_F(Movement, StraightPieceIsPushedOffTheWallsWhenItLiesDown) {
    Start(0);
    gc().SetCurrentBlockForTest(2, 3, 0);
    Press(Key::Space);
    EXPECT_EQ(gc().currentBlock()->type, 1);
    EXPECT_EQ(gc().currentColumn(), 0);  // one right of where the turn alone puts it
    Start(0);
    gc().SetCurrentBlockForTest(2, 3, 9);
    const float x = gc().currentBlock()->object()->position().x;
    Press(Key::Space);
    EXPECT_EQ(gc().currentBlock()->type, 1);
    EXPECT_EQ(gc().currentColumn(), 6);
    EXPECT_FLOAT_EQ(gc().currentBlock()->object()->position().x, x - 1.0f);
}

TEST_F(Movement, StraightPieceAtTheRightWallIsTestedWhereItWillLie) {
    Start(0);
    Fill(3, 6);  // inside cols - 4 .. cols - 1 of row 3
    gc().SetCurrentBlockForTest(2, 3, 9);
    Press(Key::Space);
    EXPECT_EQ(gc().currentBlock()->type, 2);
}

TEST_F(Movement, TStemRightInTheLastTwoColumnsTurnsOneColumnLeft) {
    Start(0);
    gc().SetCurrentBlockForTest(8, 2, 8);
    Press(Key::Space);
    EXPECT_EQ(gc().currentBlock()->type, 9);
    EXPECT_EQ(gc().currentColumn(), 7);
}

TEST_F(Movement, TurnsThatDoNotFitAreRefused) {
    Start(0);
    // A lying I in row 15 cannot stand up: it would reach below the board.
    engine::Time::SetTimeScale(0);
    gc().SetCurrentBlockForTest(1, 15, 3);
    Press(Key::Space);
    EXPECT_EQ(gc().currentBlock()->type, 1);
    // An S next to a landed cell where its turned grid would go.
    gc().SetCurrentBlockForTest(5, 4, 2);
    Fill(6, 3);
    Press(Key::Space);
    EXPECT_EQ(gc().currentBlock()->type, 5);
}

TEST_F(Movement, TouchZones) {
    Start(0);
    gc().SetCurrentBlockForTest(7, 2, 4);
    engine::Time::SetTimeScale(0);
    backend->Tap(540, 1400);  // middle, upper part: turn
    EXPECT_EQ(gc().currentBlock()->type, 8);
    backend->Tap(100, 1400);
    EXPECT_EQ(gc().currentColumn(), 3);
    backend->Tap(1000, 1400);
    EXPECT_EQ(gc().currentColumn(), 4);
    backend->TouchDown(1, 540, 200);  // bottom third: fast drop while held
    Step();
    EXPECT_TRUE(gc().speedUp());
    Step(3);
    EXPECT_TRUE(gc().speedUp());
    backend->TouchUp(1, 540, 200);
    Step();
    EXPECT_FALSE(gc().speedUp());
}

TEST_F(Movement, FastDropFallsTwentyRowsASecond) {
    Start(0);
    const float y = gc().currentBlock()->object()->position().y;
    backend->KeyDown(Key::Down);
    Step(6);
    EXPECT_NEAR(y - gc().currentBlock()->object()->position().y, 1.0f, 1e-4f);
}

TEST_F(Movement, ImmediateDropDropsExactlyOnePiecePerRequest) {
    store.SetInt("options_immediate_block_fall", 1);
    Start(0);
    backend->KeyDown(Key::Down);
    Step();
    int landed = 0;
    for (int r = 0; r < 18; ++r) landed += Row(r) == ".........." ? 0 : 1;
    EXPECT_GT(landed, 0);
    EXPECT_FALSE(gc().speedUp());
    const float y = gc().currentBlock()->object()->position().y;
    Step(3);  // still held, but the request was used up
    EXPECT_LT(y - gc().currentBlock()->object()->position().y, 0.1f);
}

TEST_F(Movement, HeldFastDropCarriesOverToTheNextPieceWithoutImmediateFall) {
    Start(0);
    backend->KeyDown(Key::Down);
    Step();
    Block* first = gc().currentBlock();
    for (int f = 0; f < 200 && gc().currentBlock() == first; ++f) Step();
    ASSERT_NE(gc().currentBlock(), first);
    EXPECT_TRUE(gc().speedUp());
}

}  // namespace
