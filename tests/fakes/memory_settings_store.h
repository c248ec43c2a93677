#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/settings_store.h"

namespace fakes {

// Settings in memory. "Disk" is a copy of the values taken at each Save, so a
// test can tell what would have survived a restart.
class MemorySettingsStore : public platform::ISettingsStore {
public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value>;

    MemorySettingsStore() = default;
    // Starts as if `disk` had been read at launch.
    explicit MemorySettingsStore(Values disk) : mValues(disk), mDisk(std::move(disk)) {}

    bool HasKey(const std::string& key) const override { return mValues.count(key) != 0; }
    int GetInt(const std::string& key, int defaultValue) const override {
        return Get<int>(mValues, key).value_or(defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue) const override {
        return Get<float>(mValues, key).value_or(defaultValue);
    }
    std::optional<std::string> GetString(const std::string& key,
                                         std::optional<std::string> defaultValue) const override {
        auto v = Get<std::string>(mValues, key);
        return v ? v : defaultValue;
    }
    void SetInt(const std::string& key, int value) override { mValues[key] = value; }
    void SetFloat(const std::string& key, float value) override { mValues[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        mValues[key] = value;
    }
    void DeleteKey(const std::string& key) override { mValues.erase(key); }
    bool Save() override {
        ++mSaveCount;
        if (!saveSucceeds) return false;
        mDisk = mValues;
        return true;
    }

    // Set false to make Save fail (and leave the disk alone).
    bool saveSucceeds = true;

    int saveCount() const { return mSaveCount; }
    const Values& values() const { return mValues; }
    const Values& disk() const { return mDisk; }

    template <typename T>
    std::optional<T> OnDisk(const std::string& key) const {
        return Get<T>(mDisk, key);
    }

    // A new launch: memory is what was on disk.
    void Restart() { mValues = mDisk; }

private:
    template <typename T>
    static std::optional<T> Get(const Values& values, const std::string& key) {
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }

    Values mValues;
    Values mDisk;
    int mSaveCount = 0;
};

}  // namespace fakes
