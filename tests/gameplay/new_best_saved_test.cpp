// A new best score reaches the disk at the game over, not at the next scene change.
#include "support/game_fixture.h"

namespace {

using NewBest = GameFixture;

TEST_F(NewBest, IsOnDiskWhileTheGameOverDialogShows) {
    struct Case {
        int storedBest;
        bool expectWrite;
    };
    for (const Case c : {Case{5, true}, Case{1000, false}, Case{2000, false}}) {
        SCOPED_TRACE(c.storedBest);
        store = fakes::MemorySettingsStore({{"highscore_board_0", c.storedBest}, {"options_immediate_block_fall", 1}});
        Start(0);
        FillRow(1, 0);
        Fill(4, 0);
        gc().SetCurrentBlockForTest(2, 0, 0);  // one row (1000 on 10 columns), then the game ends
        backend->KeyDown(platform::Key::Down);
        Step();
        backend->KeyUp(platform::Key::Down);
        Step();
        ASSERT_EQ(gc().currentBlock(), nullptr);
        EXPECT_EQ(store.OnDisk<int>("highscore_board_0"), c.expectWrite ? 1000 : c.storedBest);
        EXPECT_EQ(store.saveCount(), c.expectWrite ? 1 : 0);
        TearDown();
    }
}

}  // namespace
