/*
 * Drives JsonSettingsStore against real files in a temporary folder: what is saved must come back
 * with the same value and type, and a file that cannot be used must be kept under another name
 * rather than lost. Most tests write a file, open a store on it and then look at the values, the
 * folder's entries and the lines on stderr. Stderr is captured before the store is constructed,
 * because loading and its messages happen in the constructor. A fake clock fixes the time that
 * goes into the names of the files kept aside.
 */
#include "services/json_settings_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/temp_dir.h"

namespace {

using services::JsonSettingsStore;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Counts newlines, so a message counts as one line only when it ends with one.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Lets the first `keep` bytes reach the temporary file, then fails like a full disk.
class CutShortStore : public JsonSettingsStore {
public:
    CutShortStore(std::filesystem::path file, std::size_t keep)
        : JsonSettingsStore(std::move(file)), mKeep(keep) {}
    bool cut = true;

protected:
    // Reports failure whatever was written: when `keep` is larger than the text, the whole of it
    // reaches the file and the save must still be treated as failed.
    bool WriteBytes(int fd, std::string_view bytes) override {
        if (!cut) return JsonSettingsStore::WriteBytes(fd, bytes);
        JsonSettingsStore::WriteBytes(fd, bytes.substr(0, std::min(mKeep, bytes.size())));
        return false;
    }

private:
    std::size_t mKeep;
};

class JsonSettingsStoreTest : public testing::Test {
protected:
    fakes::TempDir dir;
    fakes::FakeClock clock;
    // Built from `dir`, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    std::filesystem::path file = dir / "settings.json";
};

TEST_F(JsonSettingsStoreTest, ValuesSurviveAReloadExactly) {
    const std::vector<int> ints = {0, -1, 42, INT_MAX, INT_MIN};
    const std::vector<float> floats = {1.0f, 0.1f, -0.75f, 1.5e-8f, FLT_MAX, -FLT_MIN, 0.0f};
    const std::vector<std::string> strings = {"", "134424729000000000", "quote \" back \\ slash",
                                              "line\nbreak\ttab", "caf\xc3\xa9 \xe2\x9c\x93"};
    {
        JsonSettingsStore store(file);
        for (std::size_t i = 0; i < ints.size(); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            store.SetFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < strings.size(); ++i)
            store.SetString("s" + std::to_string(i), strings[i]);
        // Set and deleted before the save, so the key must be missing from the file too, not just
        // from memory.
        store.SetInt("gone", 7);
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Save());
    }
    CaptureStderr();
    JsonSettingsStore reloaded(file);
    EXPECT_EQ(GetCapturedStderr(), "");
    // The fallback 12345 is none of the stored values, so a key that was lost cannot pass for one
    // that was read.
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(reloaded.GetInt("i" + std::to_string(i), 12345), ints[i]) << i;
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(reloaded.GetFloat("f" + std::to_string(i), 12345.f), floats[i]) << i;
    for (std::size_t i = 0; i < strings.size(); ++i)
        EXPECT_EQ(reloaded.GetString("s" + std::to_string(i), std::nullopt), strings[i]) << i;
    EXPECT_FALSE(reloaded.HasKey("gone"));
}

TEST_F(JsonSettingsStoreTest, FloatsAreWrittenShortAndStayFloats) {
    {
        JsonSettingsStore store(file);
        store.SetFloat("speed", 1.0f);
        store.SetFloat("tenth", 0.1f);
        store.SetInt("count", 1);
        ASSERT_TRUE(store.Save());
    }
    const std::string text = fakes::ReadFileBytes(file);
    // The ".0" is what makes the value a float again on reload; written as 1 it would come back as
    // an int.
    EXPECT_NE(text.find("\"speed\": 1.0"), std::string::npos) << text;
    // The newline straight after 0.1 shows that no more digits follow. The float widened to a
    // double would print as 0.10000000149011612.
    EXPECT_NE(text.find("\"tenth\": 0.1\n"), std::string::npos) << text;

    JsonSettingsStore reloaded(file);
    EXPECT_EQ(reloaded.GetFloat("speed", 9.f), 1.0f);
    // Types are not converted on reading: a float asked for as an int, or an int as a float, gives
    // the caller's default.
    EXPECT_EQ(reloaded.GetInt("speed", 9), 9);
    EXPECT_EQ(reloaded.GetFloat("count", 9.f), 9.f);
    EXPECT_EQ(reloaded.GetInt("count", 9), 1);
}

TEST_F(JsonSettingsStoreTest, HandWrittenFileIsReadByJsonType) {
    // Starts with a UTF-8 byte order mark, which the store must skip without a complaint.
    fakes::WriteFileBytes(file,
                          "\xEF\xBB\xBF{ \"i\": 1, \"f\": 1.0, \"e\": 1e2, \"s\": \"1\",\n"
                          "  \"max\": 2147483647, \"min\": -2147483648,"
                          "  \"fmax\": 3.4028235e38, \"i\": 5 }");
    CaptureStderr();
    JsonSettingsStore store(file, &clock);
    EXPECT_EQ(GetCapturedStderr(), "");

    EXPECT_EQ(store.GetInt("i", 0), 5);  // a repeated key: the last one wins
    EXPECT_EQ(store.GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store.GetFloat("f", 0.f), 1.0f);
    EXPECT_EQ(store.GetInt("f", -1), -1);
    // An exponent makes a number a float even without a decimal point.
    EXPECT_EQ(store.GetFloat("e", 0.f), 100.f);
    EXPECT_EQ(store.GetString("s", std::nullopt), "1");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("max", 0), INT_MAX);
    EXPECT_EQ(store.GetInt("min", 0), INT_MIN);
    EXPECT_EQ(store.GetFloat("fmax", 0.f), FLT_MAX);
    // Opening a sound file does not rewrite it, so the byte order mark is still there.
    EXPECT_EQ(fakes::ReadFileBytes(file).substr(0, 3), "\xEF\xBB\xBF");  // left alone
}

TEST_F(JsonSettingsStoreTest, FileThatIsNotAJsonObjectIsKeptAsideAndStoreStartsEmpty) {
    // Covers an empty file, text that is cut off or followed by more, valid JSON whose top level
    // is no object, and a string holding a byte that is not valid UTF-8.
    const std::vector<std::string> badFiles = {
        "",
        "{\"options_sound\": 1",
        "{\"options_sound\": 1} trailing",
        "not json at all",
        "[1, 2]",
        "42",
        "\"text\"",
        "{\"options_sound\": \"\xff\"}",
    };
    for (const std::string& bytes : badFiles) {
        SCOPED_TRACE(bytes);
        fakes::TempDir folder;
        const auto path = folder / "settings.json";
        const auto kept = folder / "settings.json.corrupt-20261223T041500Z";
        fakes::WriteFileBytes(path, bytes);

        CaptureStderr();
        JsonSettingsStore store(path, &clock);
        const std::string err = GetCapturedStderr();

        // One line on stderr for each bad file, and it must name the copy so that the player can
        // find it.
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find(kept.string()), std::string::npos) << err;
        EXPECT_FALSE(store.HasKey("options_sound"));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("options_sound", 1), 1);
        // The bad file is moved, not copied, so its old place is free for the next save, and that
        // save must leave the kept file as it is.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(fakes::ReadFileBytes(kept), bytes);

        store.SetInt("options_sound", 0);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(JsonSettingsStore(path).GetInt("options_sound", 1), 0);
        EXPECT_EQ(fakes::ReadFileBytes(kept), bytes);
    }
}

// The schema the game passes: a few keys with their stored types.
std::optional<platform::SettingType> Schema(const std::string& key) {
    // A key with no entry here gives nullopt, and the store then takes it with whatever type the
    // file has.
    if (key == "gsc") return platform::SettingType::Int;
    if (key == "options_speed") return platform::SettingType::Float;
    if (key == "first_game_start_at") return platform::SettingType::String;
    return std::nullopt;
}

TEST_F(JsonSettingsStoreTest, KnownKeysOfTheWrongTypeReadAsTheirDefaults) {
    // Each piece is an object left open; the line below adds a good key and the closing brace, so
    // that only the type of the first key is wrong.
    for (const std::string bad : {"{\"gsc\": 3.5", "{\"gsc\": \"3\"", "{\"options_speed\": \"fast\"",
                                  "{\"first_game_start_at\": 5"}) {
        const std::string bytes = bad + ", \"mine\": 7}";
        SCOPED_TRACE(bytes);
        fakes::TempDir folder;
        const auto path = folder / "settings.json";
        fakes::WriteFileBytes(path, bytes);
        CaptureStderr();
        JsonSettingsStore store(path, &clock, Schema);
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_EQ(store.resetKeys().size(), 1u);
        EXPECT_EQ(store.GetInt("mine", 0), 7);
        // Unlike a file that cannot be parsed, this one stays in place and a copy is put beside
        // it, as its other keys are still in use.
        EXPECT_EQ(fakes::ReadFileBytes(path), bytes);
        EXPECT_EQ(fakes::ReadFileBytes(folder / "settings.json.corrupt-20261223T041500Z"), bytes);
    }
}

TEST_F(JsonSettingsStoreTest, SchemaTakesAWholeNumberAsAFloatAndLeavesOtherKeysAlone) {
    // The 2 has no decimal point and would be read as an int. Only because the schema says Float
    // does GetFloat return 2.0 instead of its default.
    fakes::WriteFileBytes(file, "{\"options_speed\": 2, \"mine\": 7, \"gsc\": 4}");
    CaptureStderr();
    JsonSettingsStore store(file, &clock, Schema);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(store.GetFloat("options_speed", 0), 2.0f);
    EXPECT_EQ(store.GetInt("mine", 0), 7);
    EXPECT_EQ(store.GetInt("gsc", 0), 4);
}

TEST_F(JsonSettingsStoreTest, SecondCorruptFileAtTheSameSecondGetsACounter) {
    for (const char* bytes : {"first", "second", "third"}) {
        fakes::WriteFileBytes(file, bytes);
        CaptureStderr();
        JsonSettingsStore store(file, &clock);
        // Ends the capture so that the next round can start one; the text itself is not needed
        // here.
        GetCapturedStderr();
    }
    // The first file has the plain name and the later ones get -1 and -2, so no earlier copy is
    // overwritten.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"settings.json.corrupt-20261223T041500Z",
                                                       "settings.json.corrupt-20261223T041500Z-1",
                                                       "settings.json.corrupt-20261223T041500Z-2"}));
    EXPECT_EQ(fakes::ReadFileBytes(dir / "settings.json.corrupt-20261223T041500Z-2"), "third");
}

TEST_F(JsonSettingsStoreTest, CorruptFileNameCarriesUtcTime) {
    // Times count steps of 100 nanoseconds from the start of 1601 in UTC, which is why 0 gives
    // 16010101. The third case is one step before midnight and must still read 23:59:59: the
    // fraction is cut off, not rounded.
    struct Case {
        platform::FileTime time;
        const char* suffix;
    };
    const Case cases[] = {
        {116444736000000000, "19700101T000000Z"},
        {0, "16010101T000000Z"},
        {125963423999999999, "20000229T235959Z"},  // last tick of a leap day
        {134424729000000000, "20261223T041500Z"},
    };
    for (const Case& c : cases) {
        fakes::TempDir folder;
        fakes::WriteFileBytes(folder / "settings.json", "{");
        // Set before the store is made, because the constructor already names the file.
        clock.Set(c.time);
        CaptureStderr();
        JsonSettingsStore store(folder / "settings.json", &clock);
        GetCapturedStderr();
        EXPECT_EQ(folder.Entries(),
                  std::vector<std::string>{std::string("settings.json.corrupt-") + c.suffix});
    }
}

TEST_F(JsonSettingsStoreTest, InterruptedSaveLeavesOldFileByteForByte) {
    {
        JsonSettingsStore store(file);
        store.SetInt("gsc", 3);
        store.SetString("first_game_start_at", "134424729000000000");
        ASSERT_TRUE(store.Save());
    }
    const std::string before = fakes::ReadFileBytes(file);

    // Stops the write before the first byte, after one, partway through, and after the whole text:
    // wherever it breaks, the old file must be untouched.
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{20}, std::size_t{1000000}}) {
        SCOPED_TRACE(keep);
        CutShortStore store(file, keep);
        store.SetInt("gsc", 4);
        store.SetString("first_game_start_at", "0");

        CaptureStderr();
        EXPECT_FALSE(store.Save());
        const std::string err = GetCapturedStderr();

        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_EQ(fakes::ReadFileBytes(file), before);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"settings.json"});  // no temp left
        // A failed save does not undo the change in memory.
        EXPECT_EQ(store.GetInt("gsc", 0), 4);

        // The change is still pending, so the next good save writes it.
        store.cut = false;
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(JsonSettingsStore(file).GetInt("gsc", 0), 4);
        // Puts the old content back, so the next round starts from the same file as this one.
        fakes::WriteFileBytes(file, before);
    }
}

TEST_F(JsonSettingsStoreTest, SaveCreatesMissingFolders) {
    const auto nested = dir / "a" / "b" / "settings.json";
    JsonSettingsStore store(nested);
    store.SetInt("options_board_type", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(JsonSettingsStore(nested).GetInt("options_board_type", 0), 3);
}

TEST_F(JsonSettingsStoreTest, SaveThatCannotCreateItsFolderFailsWithOneLine) {
    // A plain file stands where the folder should be, so creating the folder must fail, and the
    // file must survive the attempt.
    fakes::WriteFileBytes(dir / "blocker", "a file where a folder should be");
    JsonSettingsStore store(dir / "blocker" / "settings.json");
    store.SetInt("gsc", 1);
    CaptureStderr();
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(CountLines(GetCapturedStderr()), 1);
    EXPECT_EQ(fakes::ReadFileBytes(dir / "blocker"), "a file where a folder should be");
}

TEST_F(JsonSettingsStoreTest, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
    JsonSettingsStore store(file);
    store.SetFloat("options_speed", 1.5f);
    // JSON has no way to write these three, so they are refused when set, each with one line on
    // stderr, and the earlier 1.5 stays.
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        CaptureStderr();
        store.SetFloat("options_speed", bad);
        EXPECT_EQ(CountLines(GetCapturedStderr()), 1);
    }
    EXPECT_EQ(store.GetFloat("options_speed", 0.f), 1.5f);
    ASSERT_TRUE(store.Save());
    CaptureStderr();
    // Reads the file back with a new store, as the value in memory would not show whether the
    // saved text can be parsed.
    EXPECT_EQ(JsonSettingsStore(file).GetFloat("options_speed", 0.f), 1.5f);
    EXPECT_EQ(GetCapturedStderr(), "");
}

}  // namespace
