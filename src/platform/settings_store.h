#pragma once
#include <optional>
#include <string>

namespace platform {

// Typed key-value store. Set* changes memory at once; only Save writes the disk.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual std::optional<std::string> GetString(const std::string& key,
                                                 std::optional<std::string> defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes all changes to disk; false when the write failed (the old file is kept).
    virtual bool Save() = 0;
};

}  // namespace platform
