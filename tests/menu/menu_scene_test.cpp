// The menu scene as a player meets it: the main screen, the back key, play.
#include "menu_world.h"

#include "content/board_sizes.h"
#include "dialogs/quit_game_dialog.h"
#include "menu/blocks_selection_screen.h"

namespace {

using MenuScene = MenuWorld;

TEST_F(MenuScene, StartsOnTheMainScreenAlone) {
    Start();
    EXPECT_EQ(CurrentScreen(), kMainScreen);
    EXPECT_EQ(menu().stackDepth(), 0u);
    EXPECT_TRUE(Visible(kMainScreen));
    EXPECT_FALSE(Visible(kOptionsScreen));
    EXPECT_FALSE(Visible(kBlocksScreen));
    EXPECT_FALSE(Visible("QuitGameDialog"));
    EXPECT_EQ(gm().gameState, GameManager::GameState::Menu);
    // Exactly one visit: the first frame, run inside Start, must not report the screen twice.
    EXPECT_EQ(ScreenVisits(), std::vector<std::string>{kMainScreen});
}

TEST_F(MenuScene, BackKeyOnTheMainScreenAsksToQuitThenTheDialogTakesIt) {
    Start();
    Escape();
    auto* quit = Get<QuitGameDialog>("QuitGameDialog");
    EXPECT_EQ(dm().activeDialog(), quit);
    EXPECT_TRUE(Visible("QuitGameDialog"));
    EXPECT_EQ(CurrentScreen(), kMainScreen);  // the screens stay as they are
    EXPECT_TRUE(Visible(kMainScreen));
    // With the dialog open, the same key closes it and does not reach the menu beneath.
    Escape();
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_FALSE(Visible("QuitGameDialog"));
    EXPECT_EQ(CurrentScreen(), kMainScreen);
    EXPECT_EQ(ScreenVisits().size(), 1u);  // the main screen was not shown again
}

TEST_F(MenuScene, BackKeyOnAnotherScreenGoesBackAndReportsTheMainScreenAgain) {
    Start();
    Press("MainScreen/OptionsButton");
    EXPECT_EQ(CurrentScreen(), kOptionsScreen);
    EXPECT_FALSE(Visible(kMainScreen));
    // The state would still be Menu from the start; a different value makes it visible that going
    // back sets it.
    gm().gameState = GameManager::GameState::Ended;
    Escape();
    EXPECT_EQ(CurrentScreen(), kMainScreen);
    EXPECT_EQ(gm().gameState, GameManager::GameState::Menu);
    EXPECT_FALSE(Visible(kOptionsScreen));
    EXPECT_FALSE(dm().isActiveDialog());
    // Returning through the back key counts as a new visit to the main screen.
    EXPECT_EQ(ScreenVisits(), (std::vector<std::string>{kMainScreen, kOptionsScreen, kMainScreen}));
}

TEST_F(MenuScene, BackKeyOnAScreenThatIgnoresItDoesNothing) {
    Start();
    // Set while the screen is still hidden, which works because objects are found by path whether
    // active or not.
    Get<BlocksSelectionScreen>(kBlocksScreen)->ignoreBackPressed = true;
    Press("MainScreen/BlocksButton");
    Escape();
    EXPECT_EQ(CurrentScreen(), kBlocksScreen);
    // The key must not fall through to the quit dialog either.
    EXPECT_FALSE(dm().isActiveDialog());
}

TEST_F(MenuScene, OnScreenBackButtonsReturnToTheMainScreen) {
    Start();
    for (const char* screen : {kOptionsScreen, kBlocksScreen}) {
        // The == compares pointers, not text; it holds because the list contains the constants
        // themselves.
        Press(std::string("MainScreen/") + (screen == kOptionsScreen ? "OptionsButton" : "BlocksButton"));
        ASSERT_EQ(CurrentScreen(), screen);
        Press(std::string(screen) + "/BackButton");
        EXPECT_EQ(CurrentScreen(), kMainScreen) << screen;
    }
}

TEST_F(MenuScene, PlayStartsASinglePlayerGameOnTheStoredBoard) {
    // Stored before Start, as on a launch with an earlier choice of board.
    store.SetInt("options_board_type", 3);
    Start();
    // Set to the other type first, so the check shows that the button itself chooses single
    // player.
    gm().gameType = GameManager::GameType::Multiplayer;
    Press("MainScreen/PlayButton");
    EXPECT_EQ(gm().gameType, GameManager::GameType::Singleplayer);
    EXPECT_EQ(engine->activeSceneIndex(), content::GameSceneIndex(3));
    // Reads the saved copy and not the values in memory, so a count that was raised but not saved
    // would fail.
    EXPECT_EQ(store.OnDisk<int>("gsc"), 1);  // saved on the way
}

}  // namespace
