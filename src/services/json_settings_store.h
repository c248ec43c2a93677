#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/clock.h"
#include "platform/settings_store.h"

namespace services {

// Settings kept in one JSON object on disk: key -> integer, float or string.
//
// A file that cannot be read back exactly (bad JSON, not an object, a value of
// another type, a number out of range) is renamed to
// "<name>.corrupt-<UTC time>" beside it and the store starts empty; one line
// on stderr says so. Save replaces the file atomically.
class JsonSettingsStore : public platform::ISettingsStore {
public:
    // Reads `file` if it exists. `clock` stamps the name of a moved-aside
    // file; the system clock when null. A given clock must outlive the store.
    // With a schema, a known key holding another type makes the file unreadable
    // too (an integer where a float belongs is taken as that float).
    explicit JsonSettingsStore(std::filesystem::path file,
                               const platform::IClock* clock = nullptr,
                               platform::SettingSchema schema = {});
    ~JsonSettingsStore() override = default;

    const std::filesystem::path& path() const { return mFile; }
    // Where an unreadable file found at start was kept; none when the file read well.
    const std::optional<std::filesystem::path>& keptAside() const { return mKeptAside; }

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::optional<std::string> GetString(
        const std::string& key, std::optional<std::string> defaultValue) const override;
    void SetInt(const std::string& key, int value) override;
    // NaN and infinity have no JSON form; such a value is refused with a line on stderr.
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    // Skips the write when nothing changed since the last successful one.
    bool Save() override;

protected:
    // Writes all of `bytes` to the open temporary file. Tests override it to
    // cut a save short.
    virtual bool WriteBytes(int fd, std::string_view bytes);

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    // Empty when every known key holds its own type; else what is wrong.
    std::string CheckSchema();
    // Renames the unreadable file out of the way; the new name, or nullopt with `error` set.
    std::optional<std::filesystem::path> MoveAside(std::string& error);
    bool SaveFailed(const std::string& what, int err) const;
    void Set(const std::string& key, Value value);
    std::string Serialize() const;

    std::filesystem::path mFile;
    const platform::IClock& mClock;
    platform::SettingSchema mSchema;
    std::map<std::string, Value, std::less<>> mValues;
    bool mDirty = false;
    // An unreadable file that could not be moved aside; Save must not replace it.
    bool mUnreadableFileInPlace = false;
    std::optional<std::filesystem::path> mKeptAside;
};

}  // namespace services
