#pragma once
// What the player calls each stored setting: the options screen's row names, and plain words
// for what the game keeps without a row. Texts that speak of settings use these, never keys.
#include <string>
#include <string_view>
#include <vector>

namespace content::setting_labels {

inline constexpr const char* kSound = "Sound";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kBoardSize = "Board size";
inline constexpr const char* kLandingOutline = "Landing outline";
inline constexpr const char* kInstantDrop = "Instant drop";
inline constexpr const char* kHoldToKeepMoving = "Hold to keep moving";
inline constexpr const char* kOnScreenArrows = "On-screen arrows";
inline constexpr const char* kPrivacy = "Privacy";
inline constexpr const char* kBlockSet = "Block set";
inline constexpr const char* kBestScores = "Best scores";
inline constexpr const char* kGameCounts = "Game counts";
inline constexpr const char* kPrivacyAnswers = "Privacy answers";

// The player's name of a stored key ("options_speed" is "Speed").
const char* LabelOf(std::string_view key);
// "Speed and Board size were reset to their defaults": the keys a settings file held unusable
// values for, each name once, a long list shortened.
std::string ResetText(const std::vector<std::string>& keys);

}  // namespace content::setting_labels
