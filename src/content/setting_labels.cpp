/*
 * Turns stored setting keys into the words a player sees, and a list of reset keys into one
 * sentence. ResetText passes each key through LabelOf, drops repeated labels and joins what is
 * left. A key that matches nothing still gets a label, so no key is left out of the sentence.
 */
#include "content/setting_labels.h"

#include <algorithm>
#include <utility>

#include "app/settings_keys.h"

namespace content::setting_labels {

const char* LabelOf(std::string_view key) {
    namespace k = settings_keys;
    const std::pair<const char*, const char*> named[] = {
        {k::kSound.name, kSound},
        {k::kSpeed.name, kSpeed},
        {k::kBoardType.name, kBoardSize},
        {k::kShowBlockOutline.name, kLandingOutline},
        {k::kImmediateBlockFall.name, kInstantDrop},
        {k::kContinuousMovement.name, kHoldToKeepMoving},
        {k::kShowArrowsUi.name, kOnScreenArrows},
        {k::kSelectedBlocks.name, kBlockSet},
    };
    // Whole names are compared by their text before the prefix tests below, so an exact match
    // wins.
    for (const auto& [name, label] : named)
        if (key == name) return label;
    if (key.starts_with(k::kHighscoreBoard.name)) return kBestScores;
    if (key.starts_with("eu_user") || key.starts_with("privacy_") || key == k::kPersonalizedAds.name) return kPrivacyAnswers;
    return kGameCounts;  // the counters and first-start marks
}

std::string ResetText(const std::vector<std::string>& keys) {
    std::vector<std::string> names;
    for (const std::string& key : keys) {
        std::string label = LabelOf(key);
        // Several keys can share a label: two best-score keys give one "Best scores". The first
        // appearance sets the order.
        if (std::find(names.begin(), names.end(), label) == names.end()) names.push_back(std::move(label));
    }
    if (names.empty()) return {};
    // A toast holds a line or two: past three names the rest are counted.
    constexpr std::size_t kListed = 3;
    std::string text;
    if (names.size() > kListed) {
        // Four names give "A, B and 2 more".
        text = names[0] + ", " + names[1] + " and " + std::to_string(names.size() - 2) + " more";
    } else {
        for (std::size_t i = 0; i < names.size(); ++i)
            text += (i == 0 ? "" : i + 1 == names.size() ? " and "
                                                         : ", ") +
                    names[i];
    }
    // A lone group label such as "Best scores" is plural, so it takes "were".
    const bool one = names.size() == 1 && names[0] != kBestScores && names[0] != kGameCounts && names[0] != kPrivacyAnswers;
    return text + (one ? " was reset to its default" : " were reset to their defaults");
}

}  // namespace content::setting_labels
