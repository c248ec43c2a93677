#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "platform/settings_store.h"

// Typed save and load of the game's persisted values, stored plainly under the
// literal key. Save changes the store at once; only SaveToDisk writes the file.
// The store is the settings service of the installed AppServices; with none installed
// every operation does nothing and loads give the default.
class Prefs {
public:
    Prefs() = delete;

    static platform::ISettingsStore* store();

    static void Save(const std::string& key, int value);
    static void Save(const std::string& key, float value);
    static void Save(const std::string& key, const std::string& value);
    // Without this a string literal would pick the bool overload.
    static void Save(const std::string& key, const char* value);
    // Stored as the integer 1 or 0.
    static void Save(const std::string& key, bool value);
    static void Save(const std::string& key, std::nullptr_t) = delete;

    static int Load(const std::string& key, int defaultValue);
    static float Load(const std::string& key, float defaultValue);
    static std::optional<std::string> Load(const std::string& key,
                                           std::optional<std::string> defaultValue);
    static std::string Load(const std::string& key, const char* defaultValue);
    // True only when the stored integer is exactly 1.
    static bool Load(const std::string& key, bool defaultValue);
    static void Load(const std::string& key, std::nullptr_t) = delete;

    // A write that fails keeps the values in the store, tells the manager (which tells the
    // player), and is made again by the next call.
    static void SaveToDisk();
};
