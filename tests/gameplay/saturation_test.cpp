// The score and the counters stop at the largest int instead of wrapping negative.
#include <climits>

#include "app/game_manager.h"
#include "content/manager.h"
#include "support/game_fixture.h"

namespace {

class Saturation : public GameFixture {
protected:
    void FourRows() {
        for (int r = 14; r < 18; ++r) FillRow(r, 0);
        gc().SetCurrentBlockForTest(2, 0, 0);  // standing I in column 0 fills all four
        backend->KeyDown(platform::Key::Down);
        Step();
        backend->KeyUp(platform::Key::Down);
        Step();
    }
};

TEST_F(Saturation, ScoreStopsAtTheLargestInt) {
    for (const float setting : {3e6f, 1e11f, 1e30f}) {
        SCOPED_TRACE(setting);
        store = fakes::MemorySettingsStore({{"options_immediate_block_fall", 1}});
        Start(0);
        // Past ten rows the speed follows the setting, so the fourth landing scores at it.
        for (int i = 0; i < 3; ++i) FourRows();
        ASSERT_EQ(gc().score(), 300000);
        gm().speed = setting;
        // Game time stands still, so only the drops move pieces: the fall at such a speed is not
        // what is under test here.
        engine::Time::SetTimeScale(0.0f);
        FourRows();
        FourRows();
        FourRows();
        EXPECT_EQ(gc().score(), INT_MAX);
        TearDown();
    }
}

TEST_F(Saturation, CountersAtTheLargestIntStayThere) {
    store = fakes::MemorySettingsStore({{"gsc", INT_MAX},
                                        {"singleplayer_games_played", INT_MAX},
                                        {"singleplayer_games_finished", INT_MAX},
                                        {"options_immediate_block_fall", 1}});
    Start(0);
    EXPECT_EQ(gm().gameStartedCount(), INT_MAX);
    EXPECT_EQ(gm().singleplayerGamesPlayed, INT_MAX);
    Fill(4, 0);
    gc().SetCurrentBlockForTest(2, 0, 0);  // lands in row 0: game over
    backend->KeyDown(platform::Key::Down);
    Step();
    backend->KeyUp(platform::Key::Down);
    Step();
    ASSERT_EQ(gc().currentBlock(), nullptr);
    EXPECT_EQ(gm().singleplayerGamesFinished, INT_MAX);
    gm().SavePrefs();
    EXPECT_EQ(store.OnDisk<int>("gsc"), INT_MAX);
    EXPECT_EQ(store.OnDisk<int>("singleplayer_games_finished"), INT_MAX);
}

}  // namespace
