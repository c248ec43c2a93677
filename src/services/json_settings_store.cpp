/*
 * Holds settings in memory as int, float or string values by key, backed by one JSON file.
 * Construction loads it: a size-capped read feeds a SAX handler that fills the map, then the
 * caller's schema and check drop entries that do not fit. Loading leaves flags that the save
 * obeys: leave the file alone, move it aside first, or copy the original first. Setters change the
 * map and mark it dirty; a changed setting reaches the disk in Save, which writes a temporary file
 * beside the target and renames it into place.
 */
#include "services/json_settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "services/bounded_read.h"
#include "services/system_clock.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace services {

namespace {

constexpr const char* LOG_PREFIX = "blockfall: ";

void LogLine(const std::string& line) {
    // One insertion so the line cannot interleave with other output.
    std::cerr << (LOG_PREFIX + line + '\n');
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Gives nullopt for a number that would turn into infinity as a float: 3.4e38 passes, 1e39 does
// not.
std::optional<float> ToFloat(double d) {
    // At 2^128 - 2^103 round-to-nearest already gives infinity.
    constexpr double OVERFLOW_AT = 0x1.ffffffp127;
    // The negated less-than also refuses NaN, which compares false with everything.
    if (!(std::fabs(d) < OVERFLOW_AT)) return std::nullopt;
    return static_cast<float>(d);
}

// The double with the fewest decimal digits that still narrows back to `f`,
// so the file says 0.1 rather than 0.10000000149011612.
double ShortestDouble(float f) {
    // Nine significant digits bring back any finite float, and fewer often do. 16777216 needs
    // eight: six digits read back as 16777200 and seven as 16777220, which are different floats.
    for (int digits = 6; digits <= 9; ++digits) {
        std::ostringstream out;
        // Both streams use the classic locale, so a global locale with its own decimal sign or
        // digit grouping cannot change the text or how it is read.
        out.imbue(std::locale::classic());
        out << std::setprecision(digits) << f;
        std::istringstream in(out.str());
        in.imbue(std::locale::classic());
        double d = 0;
        if (in >> d && static_cast<float>(d) == f) return d;
    }
    return static_cast<double>(f);
}

// Turns a count of ticks since 1601 into a UTC stamp that sorts by time and suits a file name:
// 116444736000000000 ticks are 11644473600 seconds, which gives 19700101T000000Z.
std::string UtcStamp(platform::FileTime fileTime) {
    using namespace std::chrono;
    constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    constexpr std::int64_t SECONDS_1601_TO_1970 = 11'644'473'600;
    std::int64_t seconds = fileTime / TICKS_PER_SECOND;
    // Division rounds towards zero, so a negative time with a remainder moves down one second: -1
    // tick gives 0, then -1.
    if (fileTime % TICKS_PER_SECOND < 0) --seconds;
    const sys_seconds t{std::chrono::seconds{seconds - SECONDS_1601_TO_1970}};
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}

// Takes the file apart as it is parsed, so a value of the wrong kind is named
// exactly and an over-long integer is not silently read as a float. A value the
// store cannot hold resets its key only; a file that is not a JSON object fails.
class SettingsReader {
public:
    using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;
    // Key -> what it held, for keys whose value was dropped.
    using Dropped = std::map<std::string, std::string>;

    SettingsReader(Values& out, Dropped& dropped) : mOut(out), mDropped(dropped) {}

    const std::string& error() const { return mError; }

    bool null() { return Drop("null"); }
    bool boolean(bool) { return Drop("a bool"); }
    // The parser sends negative integers here and the others to number_unsigned, so each needs its
    // own range test before the cast.
    bool number_integer(json::number_integer_t v) {
        if (v < INT_MIN || v > INT_MAX) return Drop("an integer outside the int range");
        return Put(static_cast<int>(v));
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (v > static_cast<json::number_unsigned_t>(INT_MAX)) return Drop("an integer outside the int range");
        return Put(static_cast<int>(v));
    }
    // The raw text decides the kind: 2.0 and 1e5 are stored as floats, while a bare run of digits
    // arriving here was too long for an integer and is dropped.
    bool number_float(json::number_float_t v, const std::string& text) {
        // The parser turns integers too long for 64 bits into doubles.
        if (text.find_first_of(".eE") == std::string::npos) return Drop("an integer outside the int range");
        const auto f = ToFloat(v);
        if (!f) return Drop("a number outside the float range");
        return Put(*f);
    }
    bool string(std::string& v) { return Put(std::move(v)); }
    bool binary(json::binary_t&) { return Drop("binary data"); }
    // Depth 2 means the object is the value of a top-level key, so that key is dropped. Deeper
    // ones lie inside a value already dropped. Returning true lets the parse go on to the
    // following keys.
    bool start_object(std::size_t) {
        if (++mDepth == 2) DropKey("an object");
        return true;
    }
    bool end_object() {
        --mDepth;
        return true;
    }
    bool start_array(std::size_t) {
        if (mDepth == 0) return Fail("holds an array instead of a JSON object");
        if (++mDepth == 2) DropKey("an array");
        return true;
    }
    bool end_array() {
        --mDepth;
        return true;
    }
    // Nested keys are ignored, so mKey keeps naming the top-level key whose value is being read.
    bool key(std::string& k) {
        if (mDepth == 1) mKey = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const json::exception&) {
        return Fail("is not valid JSON (error at byte " + std::to_string(position) + ")");
    }

private:
    // Returning false stops the parser; the first reason given is the one kept.
    bool Fail(std::string why) {
        if (mError.empty()) mError = std::move(why);
        return false;
    }
    // Values inside a dropped object or array belong to no key of ours.
    bool Inner() const { return mDepth > 1; }
    // At depth 0 the value is the whole document, which fails the file; at depth 1 it costs its
    // key; deeper down it is ignored.
    bool Drop(const char* what) {
        if (mDepth == 0) return Fail(std::string("holds ") + what + " instead of a JSON object");
        if (!Inner()) DropKey(what);
        return true;
    }
    // Erasing any earlier value makes the last of a repeated key count here too: a 1 followed by
    // null for the same key leaves the key dropped.
    void DropKey(const char* what) {
        mOut.erase(mKey);
        mDropped.insert_or_assign(mKey, what);
    }
    template <typename T>
    bool Put(T value) {
        if (mDepth == 0) return Fail("holds a single value instead of a JSON object");
        if (Inner()) return true;
        mDropped.erase(mKey);  // a repeated key: the last one wins
        mOut.insert_or_assign(mKey, std::move(value));
        return true;
    }

    Values& mOut;
    Dropped& mDropped;
    std::string mKey;
    std::string mError;
    // 0 outside the root object, 1 among its own keys, 2 or more inside a nested object or array.
    int mDepth = 0;
};

const platform::IClock& DefaultClock() {
    // Static, so the returned reference stays valid after the call.
    static const SystemClock clock;
    return clock;
}

}  // namespace

JsonSettingsStore::JsonSettingsStore(fs::path file, const platform::IClock* clock, platform::SettingSchema schema,
                                     SettingCheck check)
    : mFile(std::move(file)),
      mClock(clock ? *clock : DefaultClock()),
      mSchema(std::move(schema)),
      mCheck(std::move(check)) {
    // Runs last because loading stamps file names with the clock and tests values with the schema
    // and the check.
    Load();
}

// Removes values of the wrong type or refused by the check, adding one reason and one reset key
// for each. A key for which the schema gives no type skips the type test but still goes through
// the check.
void JsonSettingsStore::CheckValues(std::vector<std::string>& reasons) {
    auto name = [](const Value& v) {
        return std::holds_alternative<int>(v) ? "an integer" : std::holds_alternative<float>(v) ? "a float"
                                                                                                : "a string";
    };
    for (auto it = mValues.begin(); it != mValues.end();) {
        const std::string& key = it->first;
        Value& value = it->second;
        std::string why;
        if (const std::optional<platform::SettingType> want = mSchema ? mSchema(key) : std::nullopt) {
            if (*want == platform::SettingType::Float && std::holds_alternative<int>(value))
                value = static_cast<float>(std::get<int>(value));  // 2 written by hand for 2.0
            const bool ok = (*want == platform::SettingType::Int && std::holds_alternative<int>(value)) ||
                            (*want == platform::SettingType::Float && std::holds_alternative<float>(value)) ||
                            (*want == platform::SettingType::String && std::holds_alternative<std::string>(value));
            if (!ok) why = name(value);
        }
        if (why.empty() && mCheck && !mCheck(key, value)) why = "a value out of range";
        if (why.empty()) {
            ++it;
            continue;
        }
        // The key is copied into both lists before the erase, which destroys the entry that the
        // reference points into.
        reasons.push_back("\"" + key + "\" (" + why + ")");
        mResetKeys.push_back(key);
        it = mValues.erase(it);
    }
}

// Follows symlinks to the real file, so a rename replaces that file and leaves the player's link
// standing. A dangling link gives the path it points to, where a save can create the file.
fs::path JsonSettingsStore::Target() const {
    fs::path p = mFile;
    std::error_code ec;
    // A bounded walk: a symlink loop ends here and the save then fails on it.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative link counts from the folder that holds the link, not from the working
        // directory.
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}

namespace {

// Makes a rename or a new entry in `dir` durable; some file systems refuse, which is harmless.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path FolderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

}  // namespace

// Deletes temporary files left by saves that never reached their rename. A file whose process may
// still be running is kept.
void JsonSettingsStore::RemoveStaleTemps() const {
    const fs::path target = Target();
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    fs::directory_iterator it(FolderOf(target), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<name>.tmp-PID-N": only a save of a process that is gone can have left it.
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        // The text before the first dash must be a non-empty run of digits: "123-0" passes, "-0"
        // and "12a-0" do not.
        if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789") != dash) continue;
        long long pid = 0;
        try {
            // A number too long for long long throws, and that file is left where it is.
            pid = std::stoll(rest.substr(0, dash));
        } catch (const std::exception&) {
            continue;
        }
        // This store has not saved yet, so a temp named with this process's id is stale too.
        const bool gone = pid <= 0 || pid > INT_MAX || pid == ::getpid() ||
                          (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (!gone) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

// Ends in one of four ways: no file, so plain defaults; a path that must not be touched; values
// loaded, perhaps with some keys reset; or a file rejected whole and moved aside.
void JsonSettingsStore::Load() {
    RemoveStaleTemps();
    const BoundedRead read = ReadRegularFile(mFile, MAX_FILE_BYTES);
    const std::string where = "settings file " + mFile.string();
    switch (read.status) {
        case ReadStatus::NotFound: return;
        case ReadStatus::Directory:
        case ReadStatus::NotRegular:
        case ReadStatus::Unreadable:
            // Makes every later Save return false before it touches the disk.
            mLeaveFileAlone = true;
            LogLine(where + " " + read.error + "; started with default settings and will not save over it");
            return;
        case ReadStatus::TooLarge:
        case ReadStatus::Ok: break;
    }

    std::string problem;
    std::map<std::string, std::string> dropped;
    if (read.status == ReadStatus::TooLarge) {
        problem = read.error;
    } else {
        SettingsReader reader(mValues, dropped);
        if (!json::sax_parse(read.text, &reader)) problem = reader.error();
    }

    if (problem.empty()) {
        std::vector<std::string> reasons;
        for (const auto& [key, what] : dropped) {
            reasons.push_back("\"" + key + "\" (" + what + ")");
            mResetKeys.push_back(key);
        }
        CheckValues(reasons);
        if (reasons.empty()) return;
        // Dropped keys and checked keys were appended one group after the other; sorting merges
        // them into one order.
        std::sort(mResetKeys.begin(), mResetKeys.end());
        std::sort(reasons.begin(), reasons.end());
        std::string list;
        for (const std::string& r : reasons) list += (list.empty() ? "" : ", ") + r;
        mDirty = true;  // the next save writes the file without them
        // Held in memory until a copy is on disk, so a copy that fails now is tried again by Save
        // before the original is replaced.
        mOriginalToKeep = read.text;
        std::string copyError;
        const auto kept = CopyAside(copyError);
        const std::string keptText = kept ? "kept the original as " + kept->string()
                                          : "could not keep a copy of the original yet (" + copyError + ")";
        LogLine(where + ": reset " + list + " to the default; " + keptText);
        return;
    }

    // The parser may have stored keys before it met the error; without this, half a broken file
    // would mix with the defaults.
    mValues.clear();
    std::string moveError;
    if (const auto kept = MoveAside(moveError)) {
        mKeptAside = kept;
        LogLine(where + " " + problem + "; kept it as " + kept->string() + " and started with default settings");
    } else {
        // Save sees this and tries the move again before it writes.
        mUnreadableFileInPlace = true;
        LogLine(where + " " + problem + " and could not be moved aside (" + moveError +
                "); started with default settings and will not overwrite it");
    }
}

fs::path JsonSettingsStore::AsideName(const fs::path& target) const {
    const std::string base = target.filename().string() + ".corrupt-" + UtcStamp(mClock.NowFileTime());
    fs::path aside = target.parent_path() / base;
    std::error_code ec;
    // Stamps are exact to the second, so a second file within it gets "-1", then "-2". Looking at
    // the link itself makes a dangling symlink count as a taken name.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = target.parent_path() / (base + "-" + std::to_string(n));
    return aside;
}

std::optional<fs::path> JsonSettingsStore::MoveAside(std::string& error) {
    const fs::path target = Target();
    const fs::path aside = AsideName(target);
    std::error_code ec;
    fs::rename(target, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    SyncFolder(FolderOf(aside));
    return aside;
}

// Writes the text read at load into a new file and leaves the original in place. On failure the
// partial copy is removed and the text stays for another try.
std::optional<fs::path> JsonSettingsStore::CopyAside(std::string& error) {
    if (!mOriginalToKeep) return std::nullopt;
    const fs::path target = Target();
    const fs::path aside = AsideName(target);
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0600;
    // O_EXCL refuses a name that already exists, so an earlier copy is never overwritten.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = ErrnoText(errno);
        return std::nullopt;
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteBytes(fd, *mOriginalToKeep) && ::fsync(fd) == 0;
    const int err = errno;
    // The close stands before the && so the descriptor is released even when an earlier step
    // failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        error = ErrnoText(err);
        std::error_code ignored;
        fs::remove(aside, ignored);
        return std::nullopt;
    }
    SyncFolder(FolderOf(aside));
    mOriginalToKeep.reset();
    return aside;
}

bool JsonSettingsStore::HasKey(const std::string& key) const { return mValues.count(key) != 0; }

// Returns the default for a missing key and also for one of another type; the getters do not
// convert.
int JsonSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float JsonSettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::optional<std::string> JsonSettingsStore::GetString(
    const std::string& key, std::optional<std::string> defaultValue) const {
    const auto it = mValues.find(key);
    if (it == mValues.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? std::optional<std::string>(*v) : defaultValue;
}

// An equal value leaves the store clean, so setting the same thing again causes no write. Type
// counts as well: int 1 and float 1.0 differ.
void JsonSettingsStore::Set(const std::string& key, Value value) {
    const auto it = mValues.find(key);
    if (it != mValues.end() && it->second == value) return;
    mValues.insert_or_assign(key, std::move(value));
    mDirty = true;
}

void JsonSettingsStore::SetInt(const std::string& key, int value) { Set(key, value); }

void JsonSettingsStore::SetFloat(const std::string& key, float value) {
    // JSON has no number for NaN or infinity; the library would write null, and the next load
    // would reset the key.
    if (!std::isfinite(value)) {
        LogLine("setting \"" + key + "\" not changed: " + std::to_string(value) +
                " cannot be stored");
        return;
    }
    Set(key, value);
}

void JsonSettingsStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void JsonSettingsStore::DeleteKey(const std::string& key) {
    if (mValues.erase(key) != 0) mDirty = true;
}

std::string JsonSettingsStore::Serialize() const {
    json doc = json::object();
    for (const auto& [key, value] : mValues) {
        if (const int* i = std::get_if<int>(&value)) {
            doc[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // A whole float is written with its point, as 2.0, so number_float reads it back as a
            // float.
            doc[key] = ShortestDouble(*f);
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // Bytes that are not UTF-8 become U+FFFD rather than making the file unwritable.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Always returns false, so a caller can log and return in one statement. An err of 0 means there
// is no system reason to add.
bool JsonSettingsStore::SaveFailed(const std::string& what, int err) const {
    std::string line = "could not save settings to " + mFile.string() + ": " + what;
    if (err != 0) line += " (" + ErrnoText(err) + ")";
    LogLine(line + "; the file on disk is unchanged");
    return false;
}

// One write may take only part of the bytes, so it repeats with the rest, and retries when a
// signal interrupts it.
bool JsonSettingsStore::WriteBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The order protects the old file: rescue the original if needed, write and sync a temporary file,
// then rename. A failure before the rename leaves the target's content as it was, or under its
// aside name.
bool JsonSettingsStore::Save() {
    if (mLeaveFileAlone) return false;
    // With no changes there is still work if a move or copy from loading is pending.
    if (!mDirty && !mUnreadableFileInPlace && !mOriginalToKeep) return true;

    const fs::path target = Target();
    const fs::path dir = FolderOf(target);
    std::error_code ec;
    // The folders made here are synced into their parents, so the new file cannot vanish with them.
    std::vector<fs::path> made;
    // Collects missing folders from the innermost outwards. For a/b/c with only a present it holds
    // c, then b; the reverse walk below syncs a, then a/b.
    for (fs::path d = fs::absolute(dir, ec); !d.empty() && !fs::exists(d, ec); d = d.parent_path()) {
        made.push_back(d);
        if (d == d.parent_path()) break;
    }
    fs::create_directories(dir, ec);
    if (ec) return SaveFailed("cannot create folder " + dir.string(), ec.value());
    for (auto it = made.rbegin(); it != made.rend(); ++it) SyncFolder(it->parent_path());

    if (mUnreadableFileInPlace) {
        std::string moveError;
        const auto kept = MoveAside(moveError);
        if (!kept) return SaveFailed("the unreadable file in its place could not be moved aside (" +
                                         moveError + ")",
                                     0);
        mUnreadableFileInPlace = false;
        LogLine("kept the unreadable settings file as " + kept->string());
    }
    // Must come before the rename, which would destroy the last copy of the original on disk.
    if (mOriginalToKeep) {
        std::string copyError;
        const auto kept = CopyAside(copyError);
        if (!kept) return SaveFailed("could not keep a copy of the original (" + copyError + ")", 0);
        LogLine("kept the original settings file as " + kept->string());
    }

    const std::string text = Serialize();
    // A file the player made private stays private.
    struct stat st {};
    const bool keepMode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);

    // A private name in the same folder, so the rename below stays on one file system.
    fs::path temp;
    int fd = -1;
    for (int n = 0; n < 100 && fd < 0; ++n) {
        temp = dir / (target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(n));
        // When an existing mode is to be kept, the file starts at 0600, so its content is not
        // exposed before fchmod sets that mode.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : 0644);
        // A taken name moves on to the next number; any other error would repeat, so it ends the
        // loop with errno intact for the message.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return SaveFailed("cannot create a temporary file", errno);

    // Shared way out for failures after the temporary file exists. The error is passed by value
    // because the close and remove here may change errno.
    const auto abandon = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        fs::remove(temp, ignored);
        return SaveFailed(what, err);
    };

    errno = 0;
    if (keepMode && ::fchmod(fd, st.st_mode & 0777) != 0) return abandon("cannot keep the file's mode", errno);
    if (!WriteBytes(fd, text)) return abandon("write failed", errno);
    // The data must be on disk before the rename, or a power cut could leave the new name on an
    // empty or partial file.
    if (::fsync(fd) != 0) return abandon("fsync failed", errno);
    const int closeResult = ::close(fd);
    // Cleared even if the close failed, so abandon does not close the same number twice.
    fd = -1;
    if (closeResult != 0) return abandon("close failed", errno);
    // Replaces the target in one step: a reader sees the whole old file or the whole new one.
    fs::rename(temp, target, ec);
    if (ec) return abandon("cannot replace the file", ec.value());
    SyncFolder(dir);

    // Cleared only once the rename has succeeded, so changes from a failed save are tried again
    // next time.
    mDirty = false;
    return true;
}

}  // namespace services
