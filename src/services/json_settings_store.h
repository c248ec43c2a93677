#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/settings_store.h"

namespace services {

using SettingValue = std::variant<int, float, std::string>;
// Whether a loaded value is one the game can use; false resets the key to its default.
using SettingCheck = std::function<bool(const std::string& key, const SettingValue& value)>;

// Settings kept in one JSON object on disk: key -> integer, float or string.
//
// A file that is not JSON at all (or not an object, or over 4 MB) is renamed
// to "<name>.corrupt-<UTC time>" beside it and the store starts empty. In a
// file that parses, a key whose value the store cannot hold, or that the
// schema or the check refuses, reads as its default and every other entry is
// kept; the original is copied aside under the same kind of name. Either way
// one line on stderr says so. A folder, pipe or unreadable file in the place
// of the file is reported and left alone, and this run never saves over it.
// Save replaces the file atomically, through a symlink, keeping its mode.
class JsonSettingsStore : public platform::ISettingsStore {
public:
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{4} << 20;

    // Reads `file` if it exists, first removing temporary files that a killed
    // save left beside it. `clock` stamps the name of a file kept aside; the
    // system clock when null. A given clock must outlive the store. With a
    // schema, a known key must hold its type (an integer where a float belongs
    // is taken as that float); `check` may refuse further values.
    explicit JsonSettingsStore(std::filesystem::path file,
                               const platform::IClock* clock = nullptr,
                               platform::SettingSchema schema = {},
                               SettingCheck check = {});
    ~JsonSettingsStore() override = default;

    const std::filesystem::path& path() const { return mFile; }
    // Keys that held an unusable value at load and now read as their defaults, sorted.
    const std::vector<std::string>& resetKeys() const { return mResetKeys; }
    // False when the file's place holds something this run must not replace.
    bool canSave() const { return !mLeaveFileAlone; }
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
    using Value = SettingValue;

    void Load();
    // Drops values the schema or the check refuses; "key" (why) for each.
    void CheckValues(std::vector<std::string>& reasons);
    // The file a save replaces: the end of the symlink chain at mFile.
    std::filesystem::path Target() const;
    std::filesystem::path AsideName(const std::filesystem::path& target) const;
    // Renames the unreadable file out of the way; the new name, or nullopt with `error` set.
    std::optional<std::filesystem::path> MoveAside(std::string& error);
    // Writes a byte-for-byte copy of the file as read; the name, or nullopt with `error` set.
    std::optional<std::filesystem::path> CopyAside(std::string& error);
    void RemoveStaleTemps() const;
    bool SaveFailed(const std::string& what, int err) const;
    void Set(const std::string& key, Value value);
    std::string Serialize() const;

    std::filesystem::path mFile;
    const platform::IClock& mClock;
    platform::SettingSchema mSchema;
    SettingCheck mCheck;
    std::map<std::string, Value, std::less<>> mValues;
    std::vector<std::string> mResetKeys;
    bool mDirty = false;
    // An unreadable file that could not be moved aside; Save must not replace it.
    bool mUnreadableFileInPlace = false;
    // A folder, pipe or unreadable file: reported once and never replaced.
    bool mLeaveFileAlone = false;
    // The file as read, while a copy of it still has to be kept before a save.
    std::optional<std::string> mOriginalToKeep;
    std::optional<std::filesystem::path> mKeptAside;
};

}  // namespace services
