#pragma once
// The one table of persisted keys: name, stored kind, default and the range the game can
// use. The manager's members, the --set checks and the options screen read it; a value
// outside the range is never used.
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace settings_keys {

// Bools are stored as the int 1 or 0.
enum class Kind { Int,
                  Float,
                  Bool,
                  String };

struct KeyInfo {
    const char* name;
    Kind kind;
    double defaultValue = 0;  // numbers and bools (1 or 0); string keys default to none
    // Numbers outside [min, max] are refused; minExclusive makes the lower end open.
    double min = std::numeric_limits<double>::lowest();
    double max = std::numeric_limits<double>::max();
    bool minExclusive = false;
    // A key per board type: the name is a prefix followed by the board type's digit.
    bool perBoard = false;
    // What a value of a ranged key is, for messages ("a speed").
    const char* what = nullptr;

    bool boolDefault() const { return defaultValue != 0; }
    int intDefault() const { return static_cast<int>(defaultValue); }
    float floatDefault() const { return static_cast<float>(defaultValue); }
    bool hasRange() const {
        return min != std::numeric_limits<double>::lowest() || max != std::numeric_limits<double>::max();
    }
    // True when the game can use v: finite and inside the range.
    bool InRange(double v) const {
        if (!(v == v) || v == std::numeric_limits<double>::infinity() || v == -std::numeric_limits<double>::infinity())
            return false;
        return (minExclusive ? v > min : v >= min) && v <= max;
    }
};

// The boards the game has ("options_board_type" 0 to 7); gameplay/board_geometry.h holds their sizes.
inline constexpr int kBoardTypes = 8;
// Speeds above this are no game (a piece would cross the board in a frame).
inline constexpr double kMaxSpeed = 16;
// The block sets the game ships: the resource folders "blocks_1" to "blocks_5".
inline constexpr int kBlockSetCount = 5;

inline constexpr KeyInfo kSound{"options_sound", Kind::Bool, 1};
inline constexpr KeyInfo kSpeed{
    .name = "options_speed", .kind = Kind::Float, .defaultValue = 1.0, .min = 0, .max = kMaxSpeed, .minExclusive = true, .what = "a speed"};
inline constexpr KeyInfo kBoardType{.name = "options_board_type", .kind = Kind::Int, .defaultValue = 0, .min = 0, .max = kBoardTypes - 1, .what = "a board type"};
inline constexpr KeyInfo kShowBlockOutline{"options_show_block_outline", Kind::Bool, 1};
inline constexpr KeyInfo kImmediateBlockFall{"options_immediate_block_fall", Kind::Bool, 0};
inline constexpr KeyInfo kContinuousMovement{"options_continuous_movement", Kind::Bool, 0};
inline constexpr KeyInfo kShowArrowsUi{"options_show_arrows_ui", Kind::Bool, 1};
inline constexpr KeyInfo kGameStartedCount{"gsc", Kind::Int, 0};
inline constexpr KeyInfo kBannerClickCount{"bcc", Kind::Int, 0};
inline constexpr KeyInfo kInterstitialClickCount{"icc", Kind::Int, 0};
inline constexpr KeyInfo kSingleplayerGamesPlayed{"singleplayer_games_played", Kind::Int, 0};
inline constexpr KeyInfo kSingleplayerGamesFinished{"singleplayer_games_finished", Kind::Int, 0};
inline constexpr KeyInfo kHighscoreBoard{.name = "highscore_board_", .kind = Kind::Int, .perBoard = true};
inline constexpr KeyInfo kSelectedBlocks{.name = "selected_blocks", .kind = Kind::Int, .defaultValue = 0, .min = 0, .max = kBlockSetCount - 1, .what = "a block set"};
inline constexpr KeyInfo kFirstGameStart{"first_game_start", Kind::Bool, 1};
inline constexpr KeyInfo kFirstGameStartAt{"first_game_start_at", Kind::String};
inline constexpr KeyInfo kCanShowFeedbackDialog{"can_show_feedback_dialog", Kind::Bool, 1};
inline constexpr KeyInfo kEuUser{"eu_user", Kind::Bool, 0};
inline constexpr KeyInfo kEuUserConfirmedAt{"eu_user_confirmed_at", Kind::String};
inline constexpr KeyInfo kPersonalizedAds{"personalized_ads", Kind::Bool, 1};
inline constexpr KeyInfo kPrivacyConsentGivenAt{"privacy_consent_given_at", Kind::String};
inline constexpr KeyInfo kPrivacyConsentUpdatedAt{"privacy_consent_updated_at", Kind::String};

inline constexpr const KeyInfo* kAll[] = {
    &kSound,
    &kSpeed,
    &kBoardType,
    &kShowBlockOutline,
    &kImmediateBlockFall,
    &kContinuousMovement,
    &kShowArrowsUi,
    &kGameStartedCount,
    &kBannerClickCount,
    &kInterstitialClickCount,
    &kSingleplayerGamesPlayed,
    &kSingleplayerGamesFinished,
    &kHighscoreBoard,
    &kSelectedBlocks,
    &kFirstGameStart,
    &kFirstGameStartAt,
    &kCanShowFeedbackDialog,
    &kEuUser,
    &kEuUserConfirmedAt,
    &kPersonalizedAds,
    &kPrivacyConsentGivenAt,
    &kPrivacyConsentUpdatedAt,
};

// The table row of a stored key (a per-board key with its digit); null for any other key.
const KeyInfo* Find(std::string_view key);
// The stored type of a known key; nullopt for any other key.
std::optional<platform::SettingType> TypeOf(const std::string& key);
// Keys holding a bool (the int 1 or 0).
bool IsBool(const std::string& key);
// The stored key of a per-board row for a board type.
std::string PerBoardKey(const KeyInfo& key, int boardType);

// A stored number the game cannot use reads as the key's default, with one line on stderr.
int LoadInt(const KeyInfo& key);
float LoadFloat(const KeyInfo& key);

}  // namespace settings_keys
