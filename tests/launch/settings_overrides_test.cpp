// --set: the desktop takes only what the options screen would store, the headless runs any
// value the game can use; both store it with the key's own type.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "fakes/memory_settings_store.h"
#include "launch/settings_overrides.h"
#include "menu/menu_world.h"
#include "util/float_text.h"

namespace {

using launch::SetRange;
using Value = fakes::MemorySettingsStore::Value;

// Tests --set from two sides. A table of assignments goes through ApplySetting and CheckSettings
// under both ranges, with the verdict, the stored value and the desktop's error line compared.
// Then the real options screen is pressed through, and each value it stores is turned back into
// text and given to the desktop range, so the two cannot drift apart unnoticed.
struct Case {
    const char* assignment;
    bool onDesktop;                 // accepted with SetRange::OptionsScreen
    bool headless;                  // accepted with SetRange::Game
    Value stored;                   // what an accepted one stores
    // Stays empty in rows the desktop accepts, where it is not compared.
    std::string desktopError = "";  // the whole line a refused desktop value gives
};

// The refusal differs only in the key it names, so the list of allowed keys is written once here
// and has to match the program's line word for word.
std::string NotForTheDesktop(const std::string& key) {
    return "--set: '" + key +
           "' is not for the desktop, whose --set takes only options_sound, options_speed, options_board_type, "
           "options_show_block_outline, options_immediate_block_fall, options_continuous_movement, "
           "options_show_arrows_ui and selected_blocks";
}

// The type inside Value counts as much as the number: "options_speed=1" must store the float 1.0f,
// and an int 1 would compare unequal. In rows refused by both ranges the stored value is a filler
// that no check reads.
const Case kCases[] = {
    {"options_speed=0.75", true, true, Value(0.75f)},
    {"options_speed=1", true, true, Value(1.0f)},
    {"options_speed=1.50", true, true, Value(1.5f)},
    {"options_speed=2", true, true, Value(2.0f)},
    {"options_speed=3", false, true, Value(3.0f),
     "--set options_speed: '3' is not a speed of the options screen: 0.75, 1, 1.5 or 2"},
    {"options_speed=1.25", false, true, Value(1.25f),
     "--set options_speed: '1.25' is not a speed of the options screen: 0.75, 1, 1.5 or 2"},
    {"options_speed=16", false, true, Value(16.0f),
     "--set options_speed: '16' is not a speed of the options screen: 0.75, 1, 1.5 or 2"},
    {"options_speed=0", false, false, Value(0.0f),
     "--set options_speed: '0' is not a speed of the options screen: 0.75, 1, 1.5 or 2"},
    {"options_board_type=0", true, true, Value(0)},
    {"options_board_type=7", true, true, Value(7)},
    {"options_board_type=8", false, false, Value(0), "--set options_board_type: '8' is not a board type from 0 to 7"},
    {"options_board_type=-1", false, false, Value(0), "--set options_board_type: '-1' is not a board type from 0 to 7"},
    {"options_sound=0", true, true, Value(0)},
    {"options_show_arrows_ui=true", true, true, Value(1)},
    {"options_continuous_movement=false", true, true, Value(0)},
    {"options_immediate_block_fall=2", false, false, Value(0), "--set options_immediate_block_fall: '2' is not 1 or 0"},
    // The block set has its range on both.
    {"selected_blocks=0", true, true, Value(0)},
    {"selected_blocks=4", true, true, Value(4)},
    {"selected_blocks=5", false, false, Value(0), "--set selected_blocks: '5' is not a block set from 0 to 4"},
    {"selected_blocks=-1", false, false, Value(0), "--set selected_blocks: '-1' is not a block set from 0 to 4"},
    {"selected_blocks=2147483647", false, false, Value(0),
     "--set selected_blocks: '2147483647' is not a block set from 0 to 4"},
    // Everything else is the game's own: a test may set it headless, the desktop refuses it.
    {"first_game_start=0", false, true, Value(0), NotForTheDesktop("first_game_start")},
    {"highscore_board_3=1200", false, true, Value(1200), NotForTheDesktop("highscore_board_3")},
    {"highscore_board_0=2147483647", false, true, Value(2147483647), NotForTheDesktop("highscore_board_0")},
    {"personalized_ads=1", false, true, Value(1), NotForTheDesktop("personalized_ads")},
    {"privacy_consent_given_at=never", false, true, Value(std::string("never")), NotForTheDesktop("privacy_consent_given_at")},
    {"gsc=3", false, true, Value(3), NotForTheDesktop("gsc")},
    {"eu_user=0", false, true, Value(0), NotForTheDesktop("eu_user")},
};

TEST(SettingsOverrides, EachRangeTakesItsValuesAndStoresThemWithTheKeysType) {
    for (const Case& c : kCases) {
        for (const SetRange range : {SetRange::OptionsScreen, SetRange::Game}) {
            const bool accepted = range == SetRange::OptionsScreen ? c.onDesktop : c.headless;
            fakes::MemorySettingsStore store;
            std::string error;
            EXPECT_EQ(launch::ApplySetting(c.assignment, store, error, range), accepted) << c.assignment << ": " << error;
            // The first entry is valid in both ranges, so the verdict on the list hangs on the
            // second one: a good start must not hide a bad setting behind it.
            EXPECT_EQ(launch::CheckSettings({"options_sound=1", c.assignment}, error, range), accepted) << c.assignment;
            // The part before the equals sign, so "gsc=3" gives "gsc".
            const std::string key = std::string(c.assignment).substr(0, std::string(c.assignment).find('='));
            if (accepted) {
                ASSERT_EQ(store.values().count(key), 1u) << c.assignment;
                EXPECT_EQ(store.values().at(key), c.stored) << c.assignment;
            } else {
                EXPECT_TRUE(store.values().empty()) << c.assignment;  // a refused value writes nothing
                if (range == SetRange::OptionsScreen) {
                    // Both calls above share this string, so the line compared is the one that
                    // stands after the two of them. The headless wording is not checked here.
                    EXPECT_EQ(error, c.desktopError);
                }
            }
        }
    }
}

// The desktop's values are the options screen's own: every value its presses store passes
// --set on the desktop unchanged, and the speeds they reach are exactly the four allowed.
class OptionsScreenValues : public MenuWorld {};

TEST_F(OptionsScreenValues, EveryValueTheScreenStoresPassesTheDesktopCheck) {
    Start();
    Press("MainScreen/OptionsButton");
    ASSERT_EQ(CurrentScreen(), kOptionsScreen);
    // Builds the path from the option's name: "Speed" becomes the list's prefix followed by
    // "SpeedRow/SpeedButton".
    auto button = [](const std::string& name) { return kOptionsList + name + "Row/" + name + "Button"; };
    struct Option {
        const char* button;
        const char* key;
        // One press for each value the desktop allows: four speeds, board types 0 to 7, and on and
        // off for the switches. A new value on the screen needs a higher count here, or the loop
        // may not reach it.
        int presses;
    } options[] = {{"Speed", "options_speed", 4}, {"BoardType", "options_board_type", 8}, {"Sound", "options_sound", 2}, {"ShowBlockOutline", "options_show_block_outline", 2}, {"ImmediateBlockFall", "options_immediate_block_fall", 2}, {"ContinuousMovement", "options_continuous_movement", 2}, {"ShowArrowsUI", "options_show_arrows_ui", 2}};
    std::set<float> speeds;
    for (const Option& o : options) {
        for (int i = 0; i < o.presses; ++i) {
            Press(button(o.button));
            // Read after every press, so each value on the way is checked and not just the last.
            const Value stored = store.values().at(o.key);
            // Writes the value as text for the command line. The variant is asked for its type
            // first, because std::get throws when the other type is held.
            const std::string text = std::holds_alternative<float>(stored) ? FloatText(std::get<float>(stored))
                                                                           : std::to_string(std::get<int>(stored));
            if (std::holds_alternative<float>(stored)) speeds.insert(std::get<float>(stored));
            // A new store for every press, so the value found in it can only come from this
            // assignment.
            fakes::MemorySettingsStore desktop;
            std::string error;
            EXPECT_TRUE(launch::ApplySetting(std::string(o.key) + "=" + text, desktop, error, SetRange::OptionsScreen))
                << error;
            // Compares type and value, so a speed that came back as an int would fail.
            EXPECT_EQ(desktop.values().at(o.key), stored) << o.key << "=" << text;
        }
    }
    // A set drops repeats, and comparing whole sets fails on a missing speed as well as on an
    // extra one. All four are exact in binary, so comparing floats for equality is sound here.
    EXPECT_EQ(speeds, (std::set<float>{0.75f, 1.0f, 1.5f, 2.0f}));
}

}  // namespace
