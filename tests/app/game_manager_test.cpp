/*
 * Checks how the game manager loads its settings and counters from the store, which values it
 * refuses, and when it writes them back. The fixture supplies an in-memory store and an engine; a
 * test fills the store first and then calls Make, because the values are read while the manager is
 * created. Later tests follow the high scores, the flush to disk, the scene load and the rule that
 * one manager stays.
 */
#include "app/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "app/prefs.h"
#include "content/manager.h"
#include "fakes/memory_settings_store.h"
#include "support/test_services.h"

namespace {

class Manager : public ::testing::Test {
protected:
    void SetUp() override { e.SetAssetsRoot(BLOCKFALL_ASSETS_DIR); }
    // Store values set after this call are not picked up as options, so prepare the store before
    // it.
    GameManager& Make() {
        content::EnsureManager(e);
        return *GameManager::instance();
    }
    // Declared before the engine and so destroyed after it: the manager can still reach the
    // services while the engine is torn down.
    support::TestServices services;
    fakes::MemorySettingsStore& store = services.store;
    engine::Engine e;
};

TEST_F(Manager, FreshInstallDefaults) {
    GameManager& gm = Make();
    EXPECT_TRUE(gm.sound);
    EXPECT_EQ(gm.speed, 1.0f);
    EXPECT_EQ(gm.boardType, 0);
    EXPECT_TRUE(gm.showBlockOutline);
    EXPECT_FALSE(gm.immediateBlockFall);
    EXPECT_FALSE(gm.continuousMovement);
    EXPECT_TRUE(gm.showArrowsUI);
    EXPECT_EQ(gm.gameStartedCount(), 1);  // this launch
    EXPECT_EQ(gm.bannerClickCount + gm.interstitialClickCount + gm.singleplayerGamesPlayed + gm.singleplayerGamesFinished, 0);
    // highscore() reads the entry of the current board type, so the type is changed to look at
    // each of the 8 boards.
    for (int t = 0; t < 8; ++t) {
        gm.boardType = t;
        EXPECT_EQ(gm.highscore(), 0);
    }
    EXPECT_EQ(gm.selectedBlocks(), 0);
    EXPECT_TRUE(gm.isFirstGameStart());
    EXPECT_FALSE(gm.canShowFeedbackDialog());
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_TRUE(store.values().empty());  // reading writes nothing
}

TEST_F(Manager, StoredValuesAreLoadedAsStored) {
    store.SetInt("options_sound", 2);  // anything but 1 reads as off
    store.SetFloat("options_speed", 1.5f);
    store.SetInt("options_board_type", 5);
    store.SetInt("gsc", 41);
    store.SetInt("singleplayer_games_finished", 3);
    GameManager& gm = Make();
    EXPECT_FALSE(gm.sound);
    EXPECT_EQ(gm.speed, 1.5f);
    EXPECT_EQ(gm.boardType, 5);
    // The stored 41 plus this launch.
    EXPECT_EQ(gm.gameStartedCount(), 42);
    EXPECT_EQ(gm.singleplayerGamesFinished, 3);
}

// A hand-edited file may hold values the game cannot play with: they read as the default,
// with one line that names the key.
TEST_F(Manager, UnusableStoredSpeedOrBoardReadsAsTheDefault) {
    struct Case {
        const char* key;
        float value;
    } cases[] = {{"options_speed", 0.0f},
                 {"options_speed", -1.0f},
                 {"options_speed", 1e11f},
                 {"options_speed", 16.5f},
                 {"options_speed", std::numeric_limits<float>::infinity()},
                 {"options_speed", std::numeric_limits<float>::quiet_NaN()},
                 {"options_board_type", 8},
                 {"options_board_type", -1}};
    for (const Case& c : cases) {
        // Each round gets its own services and engine. Both are gone at the end of the round, so
        // instance() gives the manager of the current round and not an earlier one.
        support::TestServices fresh;
        if (std::string(c.key) == "options_speed")
            fresh.store.SetFloat(c.key, c.value);
        else
            fresh.store.SetInt(c.key, static_cast<int>(c.value));
        engine::Engine other;
        other.SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
        // Capturing starts just before the manager is made, so the text holds only what loading
        // the stored values prints.
        testing::internal::CaptureStderr();
        content::EnsureManager(other);
        const std::string said = testing::internal::GetCapturedStderr();
        GameManager& gm = *GameManager::instance();
        EXPECT_EQ(gm.speed, 1.0f) << c.key << "=" << c.value;
        EXPECT_EQ(gm.boardType, 0) << c.key << "=" << c.value;
        EXPECT_NE(said.find(c.key), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

TEST_F(Manager, UsableExtremesAreKept) {
    // The limits themselves are allowed: a speed of 16 is kept while 16.5 above is refused, and 7
    // is the last board type while 8 is refused.
    store.SetFloat("options_speed", 16.0f);
    store.SetInt("options_board_type", 7);
    testing::internal::CaptureStderr();
    GameManager& gm = Make();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(gm.speed, 16.0f);
    EXPECT_EQ(gm.boardType, 7);
}

TEST_F(Manager, HighscoreFollowsTheBoardType) {
    GameManager& gm = Make();
    gm.boardType = 3;
    gm.SetHighscore(500);
    gm.boardType = 4;
    EXPECT_EQ(gm.highscore(), 0);
    gm.SetHighscore(700);
    gm.boardType = 3;
    EXPECT_EQ(gm.highscore(), 500);
    // The score goes to the store without SavePrefs, under a key that ends in the board type.
    EXPECT_EQ(store.GetInt("highscore_board_4", 0), 700);
}

TEST_F(Manager, FeedbackDialogFromTheFifthFinishedGameUntilRefused) {
    GameManager& gm = Make();
    gm.singleplayerGamesFinished = 4;
    EXPECT_FALSE(gm.canShowFeedbackDialog());
    gm.singleplayerGamesFinished = 5;
    EXPECT_TRUE(gm.canShowFeedbackDialog());
    gm.SetCanShowFeedbackDialog(false);
    EXPECT_FALSE(gm.canShowFeedbackDialog());
    // The default of -1 tells a stored 0 from a missing key, so this proves the refusal was
    // written.
    EXPECT_EQ(store.GetInt("can_show_feedback_dialog", -1), 0);
}

TEST_F(Manager, SavePrefsStoresTheCountersAndFlushesButLeavesTheOptions) {
    GameManager& gm = Make();
    gm.sound = false;  // changed in memory only
    gm.singleplayerGamesPlayed = 3;
    gm.SetHighscore(900);  // in the store at once, on disk only with the next flush
    // saveCount counts flushes, not writes, so it is still 0 although the high score is already in
    // the store.
    EXPECT_EQ(store.saveCount(), 0);
    gm.SavePrefs();
    EXPECT_EQ(store.saveCount(), 1);
    EXPECT_EQ(store.GetInt("singleplayer_games_played", 0), 3);
    EXPECT_EQ(store.GetInt("gsc", 0), 1);
    // The changed sound option stays in memory: SavePrefs does not write it.
    EXPECT_FALSE(store.HasKey("options_sound"));
    EXPECT_EQ(store.OnDisk<int>("highscore_board_0"), 900);
}

TEST_F(Manager, LoadGameSceneRequestsTheSceneOfTheBoardType) {
    // Nine empty scenes, because a board type loads the scene one above it: 3 gives scene 4, and 7
    // would give scene 8.
    for (int i = 0; i <= 8; ++i) e.RegisterScene(i, "S" + std::to_string(i), [](engine::Engine&) {});
    GameManager& gm = Make();
    gm.boardType = 3;
    gm.LoadGameScene();
    // The call only asks for the load; the scene changes during the next frame.
    e.Frame({}, 1.0f / 60.0f);
    EXPECT_EQ(e.activeSceneIndex(), 4);
    // The one flush comes from LoadGameScene itself, as nothing else here saves.
    EXPECT_EQ(store.saveCount(), 1);
    EXPECT_NE(GameManager::instance(), nullptr);  // the manager survived the load
}

TEST_F(Manager, ASecondManagerIsDestroyedAndTheFirstStays) {
    GameManager& first = Make();
    // Makes another manager although one exists. The frame after it gives the second one time to
    // be removed.
    content::CreateManagerObject(e);
    e.Frame({}, 1.0f / 60.0f);
    EXPECT_EQ(GameManager::instance(), &first);
}

}  // namespace
