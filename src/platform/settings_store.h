#pragma once
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The type a key is stored with; bools are stored as the int 1 or 0.
enum class SettingType { Int,
                         Float,
                         String };
// Which type a known key must hold; nullopt for a key the game does not know.
using SettingSchema = std::function<std::optional<SettingType>(const std::string& key)>;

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
