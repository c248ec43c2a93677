#include "services/json_settings_store.h"

#include <fcntl.h>
#include <unistd.h>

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

std::optional<float> ToFloat(double d) {
    // At 2^128 - 2^103 round-to-nearest already gives infinity.
    constexpr double OVERFLOW_AT = 0x1.ffffffp127;
    if (!(std::fabs(d) < OVERFLOW_AT)) return std::nullopt;
    return static_cast<float>(d);
}

// The double with the fewest decimal digits that still narrows back to `f`,
// so the file says 0.1 rather than 0.10000000149011612.
double ShortestDouble(float f) {
    for (int digits = 6; digits <= 9; ++digits) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out << std::setprecision(digits) << f;
        std::istringstream in(out.str());
        in.imbue(std::locale::classic());
        double d = 0;
        if (in >> d && static_cast<float>(d) == f) return d;
    }
    return static_cast<double>(f);
}

std::string UtcStamp(platform::FileTime fileTime) {
    using namespace std::chrono;
    constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    constexpr std::int64_t SECONDS_1601_TO_1970 = 11'644'473'600;
    std::int64_t seconds = fileTime / TICKS_PER_SECOND;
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
// exactly and an over-long integer is not silently read as a float.
class SettingsReader {
public:
    using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

    explicit SettingsReader(Values& out) : mOut(out) {}

    const std::string& error() const { return mError; }

    bool null() { return Reject("null"); }
    bool boolean(bool) { return Reject("a bool"); }
    bool number_integer(json::number_integer_t v) {
        if (v < INT_MIN || v > INT_MAX) return Reject("an integer outside the int range");
        return Put(static_cast<int>(v));
    }
    bool number_unsigned(json::number_unsigned_t v) {
        if (v > static_cast<json::number_unsigned_t>(INT_MAX)) {
            return Reject("an integer outside the int range");
        }
        return Put(static_cast<int>(v));
    }
    bool number_float(json::number_float_t v, const std::string& text) {
        // The parser turns integers too long for 64 bits into doubles.
        if (text.find_first_of(".eE") == std::string::npos) {
            return Reject("an integer outside the int range");
        }
        const auto f = ToFloat(v);
        if (!f) return Reject("a number outside the float range");
        return Put(*f);
    }
    bool string(std::string& v) { return Put(std::move(v)); }
    bool binary(json::binary_t&) { return Reject("binary data"); }
    bool start_object(std::size_t) {
        if (mDepth++ == 0) return true;
        return Reject("an object");
    }
    bool end_object() {
        --mDepth;
        return true;
    }
    bool start_array(std::size_t) { return Reject("an array"); }
    bool end_array() { return true; }
    bool key(std::string& k) {
        mKey = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const json::exception&) {
        mError = "is not valid JSON (error at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    bool Reject(const char* what) {
        if (mDepth == 0) {
            mError = std::string("holds ") + what + " instead of a JSON object";
        } else {
            mError = "has " + std::string(what) + " under key \"" + mKey + "\"";
        }
        return false;
    }
    template <typename T>
    bool Put(T value) {
        if (mDepth == 0) return Reject("a single value");
        mOut.insert_or_assign(mKey, std::move(value));
        return true;
    }

    Values& mOut;
    std::string mKey;
    std::string mError;
    int mDepth = 0;
};

const platform::IClock& DefaultClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace

JsonSettingsStore::JsonSettingsStore(fs::path file, const platform::IClock* clock, platform::SettingSchema schema)
    : mFile(std::move(file)), mClock(clock ? *clock : DefaultClock()), mSchema(std::move(schema)) {
    Load();
}

std::string JsonSettingsStore::CheckSchema() {
    if (!mSchema) return {};
    auto name = [](const Value& v) {
        return std::holds_alternative<int>(v) ? "an integer" : std::holds_alternative<float>(v) ? "a float" : "a string";
    };
    for (auto& [key, value] : mValues) {
        const std::optional<platform::SettingType> want = mSchema(key);
        if (!want) continue;
        if (*want == platform::SettingType::Float && std::holds_alternative<int>(value)) {
            value = static_cast<float>(std::get<int>(value));  // 2 written by hand for 2.0
            continue;
        }
        const bool ok = (*want == platform::SettingType::Int && std::holds_alternative<int>(value)) ||
                        (*want == platform::SettingType::Float && std::holds_alternative<float>(value)) ||
                        (*want == platform::SettingType::String && std::holds_alternative<std::string>(value));
        if (!ok) {
            const char* wanted = *want == platform::SettingType::Int     ? "an integer"
                                 : *want == platform::SettingType::Float ? "a float"
                                                                         : "a string";
            return "has " + std::string(name(value)) + " under key \"" + key + "\" where " + wanted + " belongs";
        }
    }
    return {};
}

void JsonSettingsStore::Load() {
    std::error_code ec;
    const auto status = fs::symlink_status(mFile, ec);
    if (status.type() == fs::file_type::not_found) return;

    std::string problem;
    if (ec) {
        problem = "could not be examined (" + ec.message() + ")";
    } else {
        std::ifstream in(mFile, std::ios::binary);
        std::string text;
        if (in) {
            std::ostringstream buffer;
            buffer << in.rdbuf();
            text = buffer.str();
        }
        if (!in || in.bad()) {
            problem = "could not be read";
        } else {
            SettingsReader reader(mValues);
            if (!json::sax_parse(text, &reader))
                problem = reader.error();
            else
                problem = CheckSchema();
        }
    }
    if (problem.empty()) return;

    mValues.clear();
    std::string moveError;
    if (const auto kept = MoveAside(moveError)) {
        mKeptAside = kept;
        LogLine("settings file " + mFile.string() + " " + problem + "; kept it as " +
                kept->string() + " and started with default settings");
    } else {
        mUnreadableFileInPlace = true;
        LogLine("settings file " + mFile.string() + " " + problem + " and could not be moved aside (" +
                moveError + "); started with default settings and will not overwrite it");
    }
}

std::optional<fs::path> JsonSettingsStore::MoveAside(std::string& error) {
    const std::string base = mFile.filename().string() + ".corrupt-" + UtcStamp(mClock.NowFileTime());
    fs::path target = mFile.parent_path() / base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = mFile.parent_path() / (base + "-" + std::to_string(n));
    }
    fs::rename(mFile, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return target;
}

bool JsonSettingsStore::HasKey(const std::string& key) const { return mValues.count(key) != 0; }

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

void JsonSettingsStore::Set(const std::string& key, Value value) {
    const auto it = mValues.find(key);
    if (it != mValues.end() && it->second == value) return;
    mValues.insert_or_assign(key, std::move(value));
    mDirty = true;
}

void JsonSettingsStore::SetInt(const std::string& key, int value) { Set(key, value); }

void JsonSettingsStore::SetFloat(const std::string& key, float value) {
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
            doc[key] = ShortestDouble(*f);
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    // Bytes that are not UTF-8 become U+FFFD rather than making the file unwritable.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool JsonSettingsStore::SaveFailed(const std::string& what, int err) const {
    std::string line = "could not save settings to " + mFile.string() + ": " + what;
    if (err != 0) line += " (" + ErrnoText(err) + ")";
    LogLine(line + "; the file on disk is unchanged");
    return false;
}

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

bool JsonSettingsStore::Save() {
    if (!mDirty && !mUnreadableFileInPlace) return true;

    const fs::path dir = mFile.parent_path().empty() ? fs::path(".") : mFile.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return SaveFailed("cannot create folder " + dir.string(), ec.value());

    if (mUnreadableFileInPlace) {
        std::string moveError;
        const auto kept = MoveAside(moveError);
        if (!kept) return SaveFailed("the unreadable file in its place could not be moved aside (" +
                                         moveError + ")", 0);
        mUnreadableFileInPlace = false;
        LogLine("kept the unreadable settings file as " + kept->string());
    }

    const std::string text = Serialize();

    // A private name in the same folder, so the rename below stays on one file system.
    fs::path temp;
    int fd = -1;
    for (int n = 0; n < 100 && fd < 0; ++n) {
        temp = dir / (mFile.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(n));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return SaveFailed("cannot create a temporary file", errno);

    const auto abandon = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        std::error_code ignored;
        fs::remove(temp, ignored);
        return SaveFailed(what, err);
    };

    errno = 0;
    if (!WriteBytes(fd, text)) return abandon("write failed", errno);
    if (::fsync(fd) != 0) return abandon("fsync failed", errno);
    const int closeResult = ::close(fd);
    fd = -1;
    if (closeResult != 0) return abandon("close failed", errno);
    fs::rename(temp, mFile, ec);
    if (ec) return abandon("cannot replace the file", ec.value());

    // Makes the rename itself durable; some file systems refuse, which is harmless.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }

    mDirty = false;
    return true;
}

}  // namespace services
