// Every option press: the setting, its button, the stored value and the analytics event.
#include "menu_world.h"

#include <optional>

#include "menu/options_screen.h"

namespace {

// Drives the options screen through the running menu and compares what a press leaves in the
// GameManager, on the button, in the settings store and in the analytics record. The tests open
// the screen through Open, so values meant to be loaded must be in the store before that call.
// Open also empties the analytics record, which lets later checks compare the complete event list.
// The toggles share one parameterised test, while speed, board size, the privacy row and saving
// have tests of their own.
class Options : public MenuWorld {
protected:
    // A failed ASSERT here returns from Open only, so the calling test still runs on after it.
    void Open() {
        Start();
        Press("MainScreen/OptionsButton");
        ASSERT_EQ(CurrentScreen(), kOptionsScreen);
        // Start-up and the press on the main screen come before this, so nothing they record can
        // end up in the exact event lists below.
        analytics.Clear();
    }
    // Button("Sound") gives kOptionsList followed by "SoundRow/SoundButton", so row and button
    // must share the same stem.
    static std::string Button(const char* name) { return kOptionsList + name + "Row/" + name + "Button"; }
};

struct ToggleCase {
    const char* button;  // object name stem: <name>Row/<name>Button
    const char* key;
    const char* eventKey;
    bool initial;  // the fresh-install value
    // A pointer to member, read as gm().*c.setting, lets one test body check a different field for
    // each case.
    bool GameManager::*setting;
};

const ToggleCase kToggles[] = {
    {"Sound", "options_sound", "sound", true, &GameManager::sound},
    {"ShowBlockOutline", "options_show_block_outline", "show_block_outline", true, &GameManager::showBlockOutline},
    {"ImmediateBlockFall", "options_immediate_block_fall", "immediate_block_fall", false, &GameManager::immediateBlockFall},
    {"ContinuousMovement", "options_continuous_movement", "continuous_movement", false, &GameManager::continuousMovement},
    {"ShowArrowsUI", "options_show_arrows_ui", "show_arrows_ui", true, &GameManager::showArrowsUI},
};

class OptionToggle : public Options, public ::testing::WithParamInterface<ToggleCase> {};

// Two presses cover both directions whatever the initial value is, and the second also proves that
// the first left the toggle usable.
TEST_P(OptionToggle, PressedTwiceEndsWhereItStartedWritingAndReportingBothTimes) {
    const ToggleCase& c = GetParam();
    Open();
    const std::string path = Button(c.button);
    // Caption and colour are checked together, because a press has to change both.
    auto expectShows = [&](bool on) {
        EXPECT_EQ(Caption(path), on ? "On" : "Off");
        EXPECT_EQ(ColorOf(path), on ? OptionsScreen::ON_COLOR : OptionsScreen::OFF_COLOR);
    };
    expectShows(c.initial);
    Press(path);
    EXPECT_EQ(gm().*c.setting, !c.initial);
    // The store holds the int 0 or 1. Sound starts on, so its first press stores 0 and its second
    // stores 1.
    EXPECT_EQ(store.values().at(c.key), fakes::MemorySettingsStore::Value(c.initial ? 0 : 1));
    expectShows(!c.initial);
    Press(path);
    EXPECT_EQ(gm().*c.setting, c.initial);
    EXPECT_EQ(store.values().at(c.key), fakes::MemorySettingsStore::Value(c.initial ? 1 : 0));
    expectShows(c.initial);
    // Events spell the value "True" or "False", unlike the stored number. Sound gives "options
    // sound=False" and then "options sound=True".
    const std::string first = c.initial ? "False" : "True", second = c.initial ? "True" : "False";
    EXPECT_EQ(CustomEvents(), (std::vector<std::string>{std::string("options ") + c.eventKey + "=" + first,
                                                        std::string("options ") + c.eventKey + "=" + second}));
}

// The button stem becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Toggles, OptionToggle, ::testing::ValuesIn(kToggles),
                         [](const ::testing::TestParamInfo<ToggleCase>& i) { return std::string(i.param.button); });

TEST_F(Options, SpeedCyclesThroughItsFourValues) {
    Open();
    const std::string path = Button("Speed");
    EXPECT_EQ(Caption(path), "1x");
    const struct {
        float value;
        const char* label;
        const char* reported;
    } steps[] = {{1.5f, "1.5x", "1.5"}, {2.0f, "2x", "2"}, {0.75f, "0.75x", "0.75"}, {1.0f, "1x", "1"}};
    std::vector<std::string> expected;
    for (const auto& s : steps) {
        Press(path);
        EXPECT_EQ(gm().speed, s.value);
        EXPECT_EQ(Caption(path), s.label);
        EXPECT_EQ(store.values().at("options_speed"), fakes::MemorySettingsStore::Value(s.value));
        expected.push_back(std::string("options speed=") + s.reported);
    }
    EXPECT_EQ(CustomEvents(), expected);
}

TEST_F(Options, AStoredSpeedOffTheCycleShowsAsItIsAndGoesToOne) {
    // 3 is none of the four cycle values. It is shown unchanged, and a press goes to 1 because
    // there is no place in the cycle to continue from.
    store.SetFloat("options_speed", 3.0f);
    Open();
    EXPECT_EQ(Caption(Button("Speed")), "3x");
    Press(Button("Speed"));
    EXPECT_EQ(gm().speed, 1.0f);
    EXPECT_EQ(Caption(Button("Speed")), "1x");
}

TEST_F(Options, BoardSizeCyclesThroughAllEightAndBack) {
    Open();
    const std::string path = Button("BoardType");
    EXPECT_EQ(Caption(path), "10x18");
    // The labels are shifted by one, since labels[i] is the caption after press i + 1. Type 6 is
    // therefore labels[5], "8x14".
    const char* labels[] = {"10x20", "12x22", "12x24", "14x26", "14x28", "8x14", "8x16", "10x18"};
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        Press(path);
        // A fresh install has type 0, so i = 0 expects type 1 and i = 7 expects (7 + 1) % 8 = 0,
        // back at "10x18".
        const int type = (i + 1) % 8;
        EXPECT_EQ(gm().boardType, type);
        EXPECT_EQ(Caption(path), labels[i]);
        EXPECT_EQ(store.values().at("options_board_type"), fakes::MemorySettingsStore::Value(type));
        expected.push_back("options board_type=" + std::to_string(type));
    }
    EXPECT_EQ(CustomEvents(), expected);
}

TEST_F(Options, ShowsTheStoredOptions) {
    // The four stored values differ from the fresh-install ones, so a screen that ignored the
    // store would fail here.
    store.SetInt("options_sound", 0);
    store.SetFloat("options_speed", 0.75f);
    store.SetInt("options_board_type", 6);
    store.SetInt("options_continuous_movement", 1);
    Open();
    EXPECT_EQ(Caption(Button("Sound")), "Off");
    EXPECT_EQ(ColorOf(Button("Sound")), OptionsScreen::OFF_COLOR);
    EXPECT_EQ(Caption(Button("Speed")), "0.75x");
    EXPECT_EQ(Caption(Button("BoardType")), "8x14");
    EXPECT_EQ(Caption(Button("ContinuousMovement")), "On");
    EXPECT_EQ(ColorOf(Button("ContinuousMovement")), OptionsScreen::ON_COLOR);
}

TEST_F(Options, ThePrivacyRowIsHidden) {
    Open();
    EXPECT_FALSE(Visible(kOptionsList + "PrivacyRow"));
    // A visible neighbour shows that the list itself is up, so the hidden row is not just a closed
    // screen.
    EXPECT_TRUE(Visible(kOptionsList + "SoundRow"));
}

// An EU player sees the answer on the row's button, and the question asked from here does
// not send them to Options; the button follows the answer at once.
TEST_F(Options, ThePrivacyRowShowsTheAnswerItChanges) {
    // These answers must be stored before Open: a past first start, an EU player, and a dated
    // consent to non-personalised ads.
    store.SetInt("first_game_start", 0);
    store.SetInt("eu_user", 1);
    store.SetInt("personalized_ads", 0);
    store.SetString("privacy_consent_given_at", "133000000000000000");
    Open();
    const std::string privacy = Button("Privacy");
    ASSERT_TRUE(Visible(privacy));
    EXPECT_EQ(Caption(privacy), OptionsScreen::NON_PERSONALIZED_TEXT);
    Press(privacy);
    Step();
    ASSERT_TRUE(dm().isActiveDialog());
    engine::Object* content = dm().activeDialog()->object()->FindChild("Backdrop/Content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->FindChild("Line3")->GetComponent<engine::TextLabel>()->text, OptionsScreen::PRIVACY_HINT_TEXT);
    const engine::Rect r = content->FindChild("PersonalizedButton")->GetComponent<engine::RectTransform>()->ScreenRect();
    // The tap goes through the backend at the centre of the button's screen rectangle, not through
    // the fixture's Press.
    backend->Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    Step(2);
    EXPECT_EQ(Caption(privacy), OptionsScreen::PERSONALIZED_TEXT);
}

TEST_F(Options, LeavingTheScreenWritesTheStoreToDisk) {
    Open();
    Press(Button("Sound"));
    Press(Button("Speed"));
    EXPECT_EQ(store.OnDisk<int>("options_sound"), std::nullopt);  // in the store, not yet on disk
    // Counted after the presses, so the one extra save can only come from leaving the screen.
    const int saves = store.saveCount();
    Escape();
    EXPECT_EQ(CurrentScreen(), kMainScreen);
    EXPECT_EQ(store.saveCount(), saves + 1);
    // One press each from the fresh values: sound goes from on to 0, speed from 1 to 1.5.
    EXPECT_EQ(store.OnDisk<int>("options_sound"), 0);
    EXPECT_EQ(store.OnDisk<float>("options_speed"), 1.5f);
}

TEST_F(Options, TheLayoutLeavesRoomForTheTitle) {
    Open();
    auto* list = Get<engine::RectTransform>("OptionsScreen/List");
    EXPECT_EQ(list->offsetMax(), (engine::Vec2{0, -170}));
    EXPECT_EQ(list->offsetMin(), (engine::Vec2{0, 0}));
    // The title's 85 is half of the 170 that the list leaves free at its top.
    EXPECT_EQ(Get<engine::RectTransform>("OptionsScreen/Title")->anchoredPosition, (engine::Vec2{0, -85}));
}

}  // namespace
