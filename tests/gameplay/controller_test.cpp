// Board, bag, spawning, camera and the frame loop.
#include <cmath>

#include "dialogs/quit_to_main_menu_dialog.h"
#include "engine/camera.h"
#include "support/game_fixture.h"

namespace {

using Controller = GameFixture;

TEST_F(Controller, BagHoldsEveryTemplateTwiceAndRefillsAfterTwoRounds) {
    Start(0);
    const int n = static_cast<int>(gc().blocks.size());
    ASSERT_EQ(n, 7);
    // The first piece was drawn without being taken out; the second spawn took one.
    EXPECT_EQ(static_cast<int>(gc().blocksList().size()), 2 * n - 1);
    // With 13 of 14 entries left, six templates are there twice and one once: 6 * 2 + 1 = 13.
    std::vector<int> counts(7, 0);
    for (int i : gc().blocksList()) ++counts[static_cast<std::size_t>(i)];
    int total = 0;
    for (int c : counts) {
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 2);
        total += c;
    }
    EXPECT_EQ(total, 13);
    // Set on the running game, so that one press of Down lands the piece within a frame.
    gm().immediateBlockFall = true;
    // 13 more pieces empty the bag, which refills at once to 14.
    for (int k = 0; k < 13; ++k) {
        gc().SetCurrentBlockForTest(2, 0, k % 10);  // standing I pieces never fill a row here
        // Placing a test piece leaves the bag alone; each landing spawns one piece and takes one
        // entry, so the count goes 13, 12, down to 1 before the last drop.
        EXPECT_EQ(static_cast<int>(gc().blocksList().size()), 13 - k) << k;
        backend->KeyDown(platform::Key::Down);
        Step();
        // The drop request is used up by one piece, so the key has to come up before the next
        // round can press it again.
        backend->KeyUp(platform::Key::Down);
        Step();
        if (!gc().currentBlock()) break;
    }
    EXPECT_EQ(static_cast<int>(gc().blocksList().size()), 14);
}

TEST_F(Controller, SpawnColumnIsThreeForTheLyingStraightPieceAndFourOtherwise) {
    for (int board = 0; board < content::kBoardTypes; ++board) {
        // Eleven seeds vary the first piece. The expected column depends on its type alone and is
        // the same on every board width.
        for (std::uint64_t seed = 1; seed < 12; ++seed) {
            Start(board, seed);
            const int type = gc().currentBlock()->type;
            EXPECT_EQ(gc().currentColumn(), type == 1 ? 3 : 4) << "board " << board << " type " << type;
            EXPECT_EQ(gc().currentRow(), 0);
            TearDown();
        }
    }
}

// The size is half the visible height. On a screen narrower than 9:16 it grows so that the visible
// width stays the same: at 1080x2160 the aspect is 0.5, so 5 * 0.5625 / 0.5 = 5.625, and 5.625 *
// 0.5 equals 5 * 0.5625. The wider screens here keep the board's own size.
TEST_F(Controller, CameraHalfHeightFollowsBoardAndScreen) {
    struct Case {
        int board, w, h;
        float size;
    } cases[] = {
        {0, 1080, 1920, 5.0f},
        {0, 1080, 2160, 5.0f * 0.5625f / 0.5f},
        {0, 1920, 1080, 5.0f},
        {6, 1080, 1920, 3.8f},
        {7, 1080, 1920, 4.25f},
        {1, 1080, 1920, 5.4f},
        {2, 1080, 1920, 5.8f},
        {3, 1080, 1920, 6.3f},
        {4, 1080, 1920, 6.8f},
        {5, 1080, 1920, 7.4f},
        {5, 2160, 1080, 7.4f},
        {5, 1000, 1000, 7.4f},
    };
    for (const Case& c : cases) {
        Start(c.board, 1, c.w, c.h);
        engine::Camera* cam = gc().mainCamera.get();
        EXPECT_FLOAT_EQ(cam->orthographicSize, c.size) << c.board << " " << c.w << "x" << c.h;
        EXPECT_EQ(cam->object()->position(), (engine::Vec3{0, 0.37f, -10}));
        TearDown();
    }
}

TEST_F(Controller, CameraReframesWhenTheOrientationChanges) {
    Start(0, 1, 1080, 2160);
    EXPECT_FLOAT_EQ(gc().mainCamera->orthographicSize, 5.625f);
    backend->SetScreen(2160, 1080);
    Step();
    // The event is raised by hand, after a frame with the new screen size. The aspect is now 2, so
    // the widening for narrow screens falls away and 5.625 goes back to 5.
    GameManager::OnScreenOrientationChanged.Raise(ScreenUtil::Orientation::Landscape);
    EXPECT_FLOAT_EQ(gc().mainCamera->orthographicSize, 5.0f);
}

TEST_F(Controller, PieceFallsBySpeedAndGameTime) {
    store.SetFloat("options_speed", 2.0f);
    Start(0);
    const float y0 = gc().currentBlock()->object()->position().y;
    Step(30);
    const float fallen = y0 - gc().currentBlock()->object()->position().y;
    EXPECT_NEAR(fallen, 2.0f * 30.0f / 60.0f, 1e-4f);
    // Rows are 0.5 apart and the row number changes halfway between two rows, hence the 0.25. Here
    // the piece fell 1.0, so the row is ceil(0.75 * 2) = ceil(1.5) = 2.
    EXPECT_EQ(gc().currentRow(), static_cast<int>(std::ceil((fallen - 0.25f) * 2.0f)));
}

// The pause works through the time scale: at 0 frames still run but no game time passes, so the
// height can be compared exactly.
TEST_F(Controller, BackKeyOpensAndClosesTheQuitDialogWhichPausesTheGame) {
    Start(0);
    Press(platform::Key::Escape);
    ASSERT_TRUE(dm().isActiveDialog());
    EXPECT_EQ(dm().activeDialog(), static_cast<DialogWindow*>(gc().quitToMainMenuDialog.get()));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float y = gc().currentBlock()->object()->position().y;
    Step(20);
    EXPECT_EQ(gc().currentBlock()->object()->position().y, y);  // the piece stands still
    Press(platform::Key::Escape);
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(gc().quitToMainMenuDialog->object()->activeSelf());
    Step(2);
    EXPECT_LT(gc().currentBlock()->object()->position().y, y);
}

TEST_F(Controller, BackButtonShowsTheQuitDialog) {
    Start(0);
    gc().BackButtonClick();
    EXPECT_EQ(dm().activeDialog(), static_cast<DialogWindow*>(gc().quitToMainMenuDialog.get()));
}

TEST_F(Controller, OutlineAndArrowsFollowTheirSettings) {
    store.SetInt("options_show_block_outline", 0);
    store.SetInt("options_show_arrows_ui", 0);
    Start(0);
    for (const auto& r : gc().blockOutline) EXPECT_FALSE(r->object()->activeSelf());
    EXPECT_FALSE(gc().arrowsUI->activeSelf());
    TearDown();
    // An empty store stands for default settings, which show both the outline and the arrows.
    fakes::MemorySettingsStore fresh;
    store = fresh;
    Start(0);
    for (const auto& r : gc().blockOutline) EXPECT_TRUE(r->object()->activeSelf());
    EXPECT_TRUE(gc().arrowsUI->activeSelf());
    // Nothing of the first game is left in the new store, so this one counts as the first.
    EXPECT_EQ(gm().singleplayerGamesPlayed, 1);
}

TEST_F(Controller, ChosenBlockSetReachesEveryPiece) {
    store.SetInt("selected_blocks", 3);
    Start(0);
    const engine::Sprite* s = gc().currentBlock()->parts[0]->GetComponent<engine::SpriteRenderer>()->sprite;
    ASSERT_NE(s, nullptr);
    // The stored set counts from 0 and the folders from 1, so 3 means blocks_4.
    EXPECT_NE(s->texture.find("blocks_4"), std::string::npos) << s->texture;
}

// A stored set the game does not have reads as the first, like any value out of its key's
// range: no set + 1 past the largest int, no folder "blocks_6".
TEST_F(Controller, AStoredBlockSetOutOfRangeDrawsTheFirstSet) {
    // The valid values are 0 to 4; 5 and -1 are the nearest ones outside. The smallest int is
    // written as a subtraction because 2147483648 does not fit an int before the minus sign
    // applies.
    const struct {
        int stored;
        const char* folder;
    } cases[] = {{0, "blocks_1"}, {4, "blocks_5"}, {5, "blocks_1"}, {-1, "blocks_1"}, {2147483647, "blocks_1"}, {-2147483647 - 1, "blocks_1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Ends the game of the round before; the last round's game is left to the fixture's own
        // TearDown.
        TearDown();
        store = fakes::MemorySettingsStore();
        store.SetInt("selected_blocks", c.stored);
        Start(0);
        // An out of range value must already read as 0 here, not just draw the first set.
        EXPECT_EQ(gm().selectedBlocks(), std::string(c.folder) == "blocks_1" ? 0 : c.stored);
        const engine::Sprite* s = gc().currentBlock()->parts[0]->GetComponent<engine::SpriteRenderer>()->sprite;
        ASSERT_NE(s, nullptr);
        // The slash ends the folder name, so blocks_1 cannot match a longer name that begins the
        // same way.
        EXPECT_NE(s->texture.find(std::string(c.folder) + "/"), std::string::npos) << s->texture;
    }
}

TEST_F(Controller, NextPieceWaitsInThePreviewAtHalfSize) {
    Start(5);  // 14 x 28: preview at (1 + 1.9, 2.5 + 4.65)
    engine::Object* next = gc().nextBlock()->object();
    EXPECT_FLOAT_EQ(next->position().x, 2.9f);
    EXPECT_FLOAT_EQ(next->position().y, 7.15f);
    EXPECT_EQ(next->localScale(), (engine::Vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(gc().currentBlock()->object()->localScale(), (engine::Vec3{1, 1, 1}));
}

}  // namespace
