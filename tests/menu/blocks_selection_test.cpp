// Choosing a block set: the marked item, the stored choice, the way back.
#include "menu_world.h"

#include <optional>

#include "engine/resources.h"
#include "menu/blocks_selection_screen.h"

namespace {

// One row is one run: `stored` goes into the settings before the scene is built, `chosen` is
// pressed on the block screen, and `marked` is what must be coloured at the end. Sets count from 0
// here, in the store and in selectedBlocks().
struct ChoiceCase {
    const char* name;
    std::optional<int> stored;  // none: a first start
    std::optional<int> chosen;  // none: only look
    int marked;                 // the set whose item is marked afterwards
};

const ChoiceCase kChoices[] = {
    {"FirstStartMarksTheFirstSet", std::nullopt, std::nullopt, 0},
    {"ChoosingAnotherSetMovesTheMark", 0, 2, 2},
    {"ChoosingTheMarkedSetKeepsIt", 2, 2, 2},
    {"ChoosingFromALaterSet", 4, 1, 1},
};

class BlockSetChoice : public MenuWorld, public ::testing::WithParamInterface<ChoiceCase> {};

// Object names count from 1, so set 2 is the item "BlockSet3".
std::string Item(int set) { return kBlocksList + "BlockSet" + std::to_string(set + 1); }

TEST_P(BlockSetChoice, Case) {
    const ChoiceCase& c = GetParam();
    // Has to come before Start, which builds the scene from the stored values. A row with no
    // stored value leaves the key absent and so tests the default.
    if (c.stored) store.SetInt("selected_blocks", *c.stored);
    Start();
    Press("MainScreen/BlocksButton");
    ASSERT_EQ(CurrentScreen(), kBlocksScreen);
    // kBlocksList ends with a slash for joining item names; the slash is cut off here to reach the
    // Content object itself.
    auto* list = Get<engine::RectTransform>(kBlocksList.substr(0, kBlocksList.size() - 1));
    ASSERT_EQ(list->object()->GetChild(0)->name(), "Header");  // the first child is no item
    // The header plus five sets. The loops over sets in these tests count to 5 and must change
    // along with this number.
    ASSERT_EQ(list->object()->childCount(), 6);
    if (c.chosen) {
        Press(Item(*c.chosen));
        EXPECT_EQ(CurrentScreen(), kMainScreen);
        EXPECT_FALSE(Visible(kBlocksScreen));
        EXPECT_EQ(store.values().at("selected_blocks"), fakes::MemorySettingsStore::Value(*c.chosen));
        // On disk at once: a kill before the next scene change keeps the choice.
        EXPECT_EQ(store.OnDisk<int>("selected_blocks"), *c.chosen);
        EXPECT_EQ(gm().selectedBlocks(), *c.chosen);
    }
    // All five items are checked, so a mark left behind on the old set fails as well as a missing
    // new one. After a choice the screen is already hidden; the colours are read from its objects
    // all the same.
    for (int set = 0; set < 5; ++set)
        EXPECT_EQ(ColorOf(Item(set)), set == c.marked ? BlocksSelectionScreen::SELECTED_COLOR
                                                      : BlocksSelectionScreen::NOT_SELECTED_COLOR)
            << "set " << set;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockSetChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

using BlockSets = MenuWorld;

TEST_F(BlockSets, EveryItemCanBePressedAndShowsItsSetsPictures) {
    Start();
    Press("MainScreen/BlocksButton");
    for (int set = 0; set < 5; ++set) {
        EXPECT_TRUE(Get<engine::Button>(Item(set))->IsInteractable()) << set;
        const auto sprites = engine::Resources::LoadAll("blocks_" + std::to_string(set + 1));
        ASSERT_FALSE(sprites.empty());
        // The cell may show any picture of the set, so the check asks only that its sprite is
        // among those loaded for "blocks_1" to "blocks_5".
        const engine::Image* cell = Get<engine::Image>(Item(set) + "/Pieces/Cell0");
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(std::find(sprites.begin(), sprites.end(), cell->sprite), sprites.end()) << set;
    }
}

TEST_F(BlockSets, TheMainScreenShowsTheNewChoiceOnTheWayBack) {
    Start();
    Press("MainScreen/BlocksButton");
    Press(Item(3));
    // Item(3) is the fourth set, hence "blocks_4".
    const auto sprites = engine::Resources::LoadAll("blocks_4");
    const engine::Image* cell = Get<engine::Image>("MainScreen/Pieces/Cell0");
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), cell->sprite), sprites.end());
}

TEST_F(BlockSets, ShowingTheScreenAgainKeepsTheColours) {
    Start();
    Press("MainScreen/BlocksButton");
    Press(Item(2));
    // Opening the screen a second time runs its show path again, which must not put the mark back
    // on the first set.
    Press("MainScreen/BlocksButton");
    EXPECT_EQ(ColorOf(Item(2)), BlocksSelectionScreen::SELECTED_COLOR);
    EXPECT_EQ(ColorOf(Item(0)), BlocksSelectionScreen::NOT_SELECTED_COLOR);
}

}  // namespace
