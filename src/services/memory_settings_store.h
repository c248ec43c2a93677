/*
 * Keeps settings in a map from key to one typed value, so they last only as long as the object.
 * Setters replace both value and type, and getters give the caller's default when the key is
 * missing or holds another type.
 */
#pragma once
// A settings store that never touches the disk: headless runs use it so that a replay
// neither reads nor changes the player's own settings.
#include <map>
#include <string>
#include <variant>

#include "platform/settings_store.h"

namespace services {

class MemorySettingsStore final : public platform::ISettingsStore {
public:
    bool HasKey(const std::string& key) const override { return mValues.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue) const override { return Get<int>(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue) const override { return Get<float>(key, defaultValue); }
    std::optional<std::string> GetString(const std::string& key, std::optional<std::string> defaultValue) const override {
        auto it = mValues.find(key);
        if (it == mValues.end()) return defaultValue;
        if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
        return defaultValue;
    }
    void SetInt(const std::string& key, int value) override { mValues[key] = value; }
    void SetFloat(const std::string& key, float value) override { mValues[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { mValues[key] = value; }
    void DeleteKey(const std::string& key) override { mValues.erase(key); }
    // Reports success because there is nothing to write out.
    bool Save() override { return true; }

private:
    // No conversion between types: after SetInt with 3, GetFloat with default 0.5 returns 0.5, not
    // 3.0, although HasKey is true.
    template <class T>
    T Get(const std::string& key, T def) const {
        auto it = mValues.find(key);
        if (it == mValues.end()) return def;
        if (const auto* v = std::get_if<T>(&it->second)) return *v;
        return def;
    }
    // One entry per key, whatever its type, so DeleteKey needs no type.
    std::map<std::string, std::variant<int, float, std::string>> mValues;
};

}  // namespace services
