/*
 * Turns KEY=VALUE text into one typed write to a settings store, or into an error message and no
 * write. ApplySetting splits the text, looks the key up in the table of persisted keys, and lets
 * the key's kind decide how the value is parsed, bounded and stored. The OptionsScreen range adds
 * two tests: the key must be in kScreenKeys, and a speed must be one of kScreenSpeeds.
 * CheckSettings takes the same path with a throwaway store, so a caller can vet a whole list
 * before writing any of it.
 */
#include "launch/settings_overrides.h"

#include <cmath>
#include <iterator>

#include "app/settings_keys.h"
#include "services/memory_settings_store.h"
#include "util/float_text.h"

namespace launch {

namespace {

// The cast drops any fraction; to_string on the double itself would print a bound of 3 as
// 3.000000.
std::string Whole(double v) { return std::to_string(static_cast<long long>(v)); }

// The message for a number outside its key's range, from the table row.
std::string OutOfRange(const settings_keys::KeyInfo& k, double v) {
    const std::string what = k.what ? k.what : "a value";
    if (k.kind == settings_keys::Kind::Int) return "is not " + what + " from " + Whole(k.min) + " to " + Whole(k.max);
    // Meant for a value that has already failed InRange: when the lower bound holds, the upper one
    // is blamed without a test.
    if (k.minExclusive ? !(v > k.min) : !(v >= k.min)) return "is not " + what + " above " + FloatText(static_cast<float>(k.min));
    return "is not " + what + " of at most " + FloatText(static_cast<float>(k.max));
}

// The speeds the options screen's button steps through.
constexpr float kScreenSpeeds[] = {0.75f, 1.0f, 1.5f, 2.0f};

// Exact comparison works because the four speeds are exact binary fractions; 1.25 equals none of
// them and is turned down.
bool IsScreenSpeed(float v) {
    for (const float s : kScreenSpeeds)
        if (v == s) return true;
    return false;
}

std::string ScreenSpeedsText() {
    std::string text;
    for (std::size_t i = 0; i < std::size(kScreenSpeeds); ++i)
        text += (i == 0 ? "" : i + 1 == std::size(kScreenSpeeds) ? " or "
                                                                 : ", ") +
                FloatText(kScreenSpeeds[i]);
    return text;
}

// What the desktop's --set may write into the player's own file: what the options screen and
// the block-set screen store. Counters, best scores and the privacy answers are the game's
// to keep; a consent stored without its dialog would be no consent.
constexpr const settings_keys::KeyInfo* kScreenKeys[] = {
    &settings_keys::kSound,
    &settings_keys::kSpeed,
    &settings_keys::kBoardType,
    &settings_keys::kShowBlockOutline,
    &settings_keys::kImmediateBlockFall,
    &settings_keys::kContinuousMovement,
    &settings_keys::kShowArrowsUi,
    &settings_keys::kSelectedBlocks,
};

// Compares addresses, not names, so info has to point at the very row listed above; a copy with
// the same name would not match.
bool IsScreenKey(const settings_keys::KeyInfo* info) {
    for (const settings_keys::KeyInfo* k : kScreenKeys)
        if (k == info) return true;
    return false;
}

std::string ScreenKeysText() {
    std::string text;
    for (std::size_t i = 0; i < std::size(kScreenKeys); ++i)
        text += (i == 0 ? "" : i + 1 == std::size(kScreenKeys) ? " and "
                                                               : ", ") +
                std::string(kScreenKeys[i]->name);
    return text;
}

}  // namespace

bool ApplySetting(const std::string& assignment, platform::ISettingsStore& store, std::string& error, SetRange range) {
    // Only the first '=' splits, so a=b=c gives key a and value b=c. An empty value gets past here
    // and is left to the key's kind.
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--set '" + assignment + "': expected KEY=VALUE";
        return false;
    }
    const std::string key = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const settings_keys::KeyInfo* info = settings_keys::Find(key);
    if (!info) {
        error = "--set: unknown settings key '" + key + "'";
        return false;
    }
    if (range == SetRange::OptionsScreen && !IsScreenKey(info)) {
        error = "--set: '" + key + "' is not for the desktop, whose --set takes only " + ScreenKeysText();
        return false;
    }
    auto fail = [&](const std::string& why) {
        error = "--set " + key + ": '" + value + "' " + why;
        return false;
    };
    switch (info->kind) {
        case settings_keys::Kind::Bool:
            if (value != "1" && value != "0" && value != "true" && value != "false") return fail("is not 1 or 0");
            store.SetInt(key, value == "1" || value == "true" ? 1 : 0);
            return true;
        case settings_keys::Kind::Int: {
            int v = 0;
            if (!ParseNumber(value, v)) return fail("is not an integer");
            if (!info->InRange(v)) return fail(OutOfRange(*info, v));
            store.SetInt(key, v);
            return true;
        }
        case settings_keys::Kind::Float: {
            float v = 0;
            // Infinity and NaN stop here, before the range test, since every ordered comparison
            // with NaN is false.
            if (!ParseNumber(value, v) || !std::isfinite(v)) return fail("is not a number");
            // Board types and toggles have no values the screen could not give; speeds have.
            if (range == SetRange::OptionsScreen && info == &settings_keys::kSpeed && !IsScreenSpeed(v))
                return fail("is not a speed of the options screen: " + ScreenSpeedsText());
            if (!info->InRange(v)) return fail(OutOfRange(*info, v));
            store.SetFloat(key, v);
            return true;
        }
        case settings_keys::Kind::String: store.SetString(key, value); return true;
    }
    return false;
}

bool CheckSettings(const std::vector<std::string>& assignments, std::string& error, SetRange range) {
    // ApplySetting never reads the store, so each override is judged alone and a repeated key does
    // no harm. The first bad one ends the loop, and its message stays in error.
    services::MemorySettingsStore scratch;
    for (const std::string& s : assignments)
        if (!ApplySetting(s, scratch, error, range)) return false;
    return true;
}

}  // namespace launch
