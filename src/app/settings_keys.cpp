/*
 * Looks stored keys up in the kAll table and reads numbers through its rows. LoadInt and LoadFloat
 * pass what Prefs returns through Checked, which swaps an unusable value for the row's default.
 */
#include "app/settings_keys.h"

#include <cstdio>

#include "app/prefs.h"

namespace settings_keys {

const KeyInfo* Find(std::string_view key) {
    for (const KeyInfo* k : kAll) {
        const std::string_view name = k->name;
        if (!k->perBoard) {
            if (key == name) return k;
            continue;
        }
        // Exactly one character may follow the prefix: "highscore_board_3" matches as board 3,
        // while "highscore_board_8", "highscore_board_12" and the bare prefix do not.
        if (key.size() == name.size() + 1 && key.substr(0, name.size()) == name) {
            const int board = key.back() - '0';
            if (board >= 0 && board < kBoardTypes) return k;
        }
    }
    return nullptr;
}

std::optional<platform::SettingType> TypeOf(const std::string& key) {
    const KeyInfo* k = Find(key);
    if (!k) return std::nullopt;
    switch (k->kind) {
        case Kind::Float: return platform::SettingType::Float;
        case Kind::String: return platform::SettingType::String;
        case Kind::Int:
        case Kind::Bool: return platform::SettingType::Int;
    }
    return std::nullopt;
}

bool IsBool(const std::string& key) {
    const KeyInfo* k = Find(key);
    return k && k->kind == Kind::Bool;
}

// Find recognises the result only for board types 0 to 7.
std::string PerBoardKey(const KeyInfo& key, int boardType) { return key.name + std::to_string(boardType); }

namespace {

// Nothing is written back here, so a bad stored value is reported again on the next load.
template <class T>
T Checked(const KeyInfo& key, T stored, T fallback) {
    // For options_speed, 16 passes, but 0 fails on the open lower end and becomes 1.
    if (key.InRange(static_cast<double>(stored))) return stored;
    std::fprintf(stderr, "blockfall: settings: %s is %g, which the game cannot use; using %g\n", key.name,
                 static_cast<double>(stored), static_cast<double>(fallback));
    return fallback;
}

}  // namespace

int LoadInt(const KeyInfo& key) { return Checked(key, Prefs::Load(key.name, key.intDefault()), key.intDefault()); }

float LoadFloat(const KeyInfo& key) {
    return Checked(key, Prefs::Load(key.name, key.floatDefault()), key.floatDefault());
}

}  // namespace settings_keys
