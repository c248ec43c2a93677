#include "app/settings_keys.h"

#include <string_view>

namespace settings_keys {

namespace {

enum class Kind { Int, Float, Bool, String };

struct Known {
    std::string_view name;
    Kind kind;
};

constexpr Known kKeys[] = {
    {"options_sound", Kind::Bool},
    {"options_speed", Kind::Float},
    {"options_board_type", Kind::Int},
    {"options_show_block_outline", Kind::Bool},
    {"options_immediate_block_fall", Kind::Bool},
    {"options_continuous_movement", Kind::Bool},
    {"options_show_arrows_ui", Kind::Bool},
    {"gsc", Kind::Int},
    {"bcc", Kind::Int},
    {"icc", Kind::Int},
    {"singleplayer_games_played", Kind::Int},
    {"singleplayer_games_finished", Kind::Int},
    {"selected_blocks", Kind::Int},
    {"first_game_start", Kind::Bool},
    {"first_game_start_at", Kind::String},
    {"can_show_feedback_dialog", Kind::Bool},
    {"eu_user", Kind::Bool},
    {"eu_user_confirmed_at", Kind::String},
    {"personalized_ads", Kind::Bool},
    {"privacy_consent_given_at", Kind::String},
    {"privacy_consent_updated_at", Kind::String},
};

std::optional<Kind> KindOf(const std::string& key) {
    constexpr std::string_view kHighscore = "highscore_board_";
    if (key.size() == kHighscore.size() + 1 && key.compare(0, kHighscore.size(), kHighscore) == 0 && key.back() >= '0' &&
        key.back() <= '7')
        return Kind::Int;
    for (const Known& k : kKeys)
        if (key == k.name) return k.kind;
    return std::nullopt;
}

}  // namespace

std::optional<platform::SettingType> TypeOf(const std::string& key) {
    const std::optional<Kind> k = KindOf(key);
    if (!k) return std::nullopt;
    switch (*k) {
        case Kind::Float: return platform::SettingType::Float;
        case Kind::String: return platform::SettingType::String;
        case Kind::Int:
        case Kind::Bool: return platform::SettingType::Int;
    }
    return std::nullopt;
}

bool IsBool(const std::string& key) { return KindOf(key) == Kind::Bool; }

}  // namespace settings_keys
