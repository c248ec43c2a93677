// The settings-reset toast speaks the options screen's words, never the file's keys.
#include <gtest/gtest.h>

#include "content/setting_labels.h"

namespace {

using content::setting_labels::ResetText;

// The verb follows the words, not the number of names: the single name "Privacy answers" still
// takes "were" and "their defaults", while "Speed" takes "was". Up to three names are spelled out
// in the order of their keys; with four, the first two stay and the rest become "2 more".
TEST(SettingLabels, TheResetToastNamesSettingsAsThePlayerKnowsThem) {
    const struct {
        std::vector<std::string> keys;
        const char* text;
    } cases[] = {
        {{"options_speed"}, "Speed was reset to its default"},
        {{"options_speed", "options_board_type"}, "Speed and Board size were reset to their defaults"},
        {{"options_sound", "options_immediate_block_fall", "selected_blocks"},
         "Sound, Instant drop and Block set were reset to their defaults"},
        // Several keys of one kind are one name.
        {{"highscore_board_0", "highscore_board_5", "gsc", "bcc"}, "Best scores and Game counts were reset to their defaults"},
        {{"eu_user", "personalized_ads"}, "Privacy answers were reset to their defaults"},
        {{"options_sound", "options_speed", "options_board_type", "options_show_arrows_ui"},
         "Sound, Speed and 2 more were reset to their defaults"},
        {{}, ""},
    };
    // An empty key list must give an empty text, not a sentence without names.
    for (const auto& c : cases) EXPECT_EQ(ResetText(c.keys), c.text);
}

}  // namespace
