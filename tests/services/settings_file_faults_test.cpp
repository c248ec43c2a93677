// Hand-edited, odd or hostile settings files and what a save does to the file it replaces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/temp_dir.h"
#include "services/json_settings_store.h"

namespace {

using services::JsonSettingsStore;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
namespace fs = std::filesystem;

// Counts newline characters, so a last line that is not ended by one would be missed. The tests
// expect exactly 1, which means one complete message on stderr however many keys were bad.
int CountLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Keys other than these three get nullopt, yet the tests still expect their values, such as
// highscore_board_0, to load from the file.
std::optional<platform::SettingType> Schema(const std::string& key) {
    if (key == "options_sound" || key == "gsc") return platform::SettingType::Int;
    if (key == "options_speed") return platform::SettingType::Float;
    return std::nullopt;
}

// GoogleTest builds a new fixture for each test, so no folder or clock time carries over. dir has
// to stay above file and aside, because members are built in declaration order and both paths come
// from it.
class SettingsFileFaults : public testing::Test {
protected:
    fakes::TempDir dir;
    fakes::FakeClock clock;
    fs::path file = dir / "settings.json";
    // The suffix follows from the time of the fake clock, which no test here moves. The name can
    // therefore be spelled out in full.
    fs::path aside = dir / "settings.json.corrupt-20261223T041500Z";
};

TEST_F(SettingsFileFaults, OneUnusableValueResetsOnlyItsKey) {
    // For an Int key, 2147483648 and -2147483649 lie one step outside 32 bits,
    // 100000000000000000000 does not fit 64 bits either, and 1.5 has a fraction. The nested gsc of
    // 9 must not be mistaken for the top-level gsc, which is expected to stay 5.
    const std::vector<std::string> bad = {"false", "true", "null", "[1, {\"a\": 2}]", "{\"nested\": {\"gsc\": 9}}",
                                          "2147483648", "-2147483649", "100000000000000000000", "1e39", "\"off\"", "1.5"};
    for (const std::string& value : bad) {
        SCOPED_TRACE(value);
        // Each value gets its own folder. The clock stands still, so the kept copies of all rounds
        // would otherwise share one name.
        fakes::TempDir folder;
        const fs::path path = folder / "settings.json";
        // The bad value sits between good keys, so the checks show that loading goes on after it
        // as well as before it.
        const std::string bytes = "{\"highscore_board_0\": 800, \"options_sound\": " + value +
                                  ", \"gsc\": 5, \"first_game_start_at\": \"1\"}\n";
        fakes::WriteFileBytes(path, bytes);

        // The message comes from the constructor, so capturing has to begin before the store is
        // built.
        CaptureStderr();
        JsonSettingsStore store(path, &clock, Schema);
        const std::string err = GetCapturedStderr();

        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find("\"options_sound\""), std::string::npos) << err;
        EXPECT_EQ(store.resetKeys(), std::vector<std::string>{"options_sound"});
        EXPECT_FALSE(store.HasKey("options_sound"));
        EXPECT_EQ(store.GetInt("highscore_board_0", 0), 800);
        EXPECT_EQ(store.GetInt("gsc", 0), 5);
        EXPECT_EQ(store.GetString("first_game_start_at", std::nullopt), "1");
        // The original stays in place until a save, and a copy is kept for good.
        EXPECT_EQ(fakes::ReadFileBytes(path), bytes);
        EXPECT_EQ(fakes::ReadFileBytes(folder / "settings.json.corrupt-20261223T041500Z"), bytes);

        // Saving writes the file without the bad entry, so the second load has nothing to report
        // and resets nothing.
        ASSERT_TRUE(store.Save());
        CaptureStderr();
        JsonSettingsStore reloaded(path, &clock, Schema);
        EXPECT_EQ(GetCapturedStderr(), "");
        EXPECT_TRUE(reloaded.resetKeys().empty());
        EXPECT_EQ(reloaded.GetInt("highscore_board_0", 0), 800);
        EXPECT_FALSE(reloaded.HasKey("options_sound"));
    }
}

// Here -3.0 is a proper Float by the schema and only the hook refuses it, while null for gsc
// already fails on its type. Both kinds share one message and one list, and gsc is expected first
// although options_speed comes first in the file.
TEST_F(SettingsFileFaults, TheCheckHookResetsValuesOutOfRangeInTheSameLine) {
    fakes::WriteFileBytes(file, "{\"options_speed\": -3.0, \"gsc\": null, \"highscore_board_1\": 20}");
    // Keys other than options_speed pass. get_if gives null when the variant holds another type,
    // so that case is refused before the pointer is read; zero is refused too.
    const services::SettingCheck check = [](const std::string& key, const services::SettingValue& v) {
        const float* f = std::get_if<float>(&v);
        return key != "options_speed" || (f && *f > 0);
    };
    CaptureStderr();
    JsonSettingsStore store(file, &clock, Schema, check);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_EQ(store.resetKeys(), (std::vector<std::string>{"gsc", "options_speed"}));
    EXPECT_EQ(store.GetFloat("options_speed", 1.0f), 1.0f);
    EXPECT_EQ(store.GetInt("highscore_board_1", 0), 20);
}

TEST_F(SettingsFileFaults, AFolderPipeOrUnreadableFileIsReportedAndLeftAlone) {
    // make puts the obstacle at the settings path, and says is the part of the message that tells
    // this case from the others.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    // Plain reading would not do for these: opening a pipe with no writer blocks, and /dev/zero
    // never reaches an end. The last link names itself, so resolving it fails before there is a
    // file to look at.
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a directory"},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is not a regular file"},
        {"symlink loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::TempDir folder;
        const fs::path path = folder / "settings.json";
        c.make(path);
        // Taken after make, so the later comparison shows whatever the store adds, renames or
        // removes.
        const auto before = folder.Entries();

        CaptureStderr();
        JsonSettingsStore store(path, &clock, Schema);
        // Gives the store a change to write, so Save has a reason to touch the path. The capture
        // spans loading and saving, so the refused save may not add a second message.
        store.SetInt("gsc", 1);
        EXPECT_FALSE(store.Save());
        const std::string err = GetCapturedStderr();

        EXPECT_EQ(CountLines(err), 1) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(store.canSave());
        EXPECT_EQ(folder.Entries(), before);  // nothing moved aside, nothing written
    }
}

// The child can report only through its exit code: 0 is a pass, 1 a wrong result from the store, 3
// a failed change of user, 4 a file that is still readable, and 5 a failed redirect of stderr.
TEST_F(SettingsFileFaults, AFileWithoutReadPermissionStaysWhereItIs) {
    fakes::WriteFileBytes(file, "{\"highscore_board_0\": 900}");
    fs::permissions(file, fs::perms::none);
    // Root reads any file, so the store is then tried from a child that has dropped to nobody.
    const bool drop = ::geteuid() == 0;
    // The child must be able to enter the folder and create its stderr file there once it is no
    // longer root.
    if (drop) fs::permissions(dir.path(), fs::perms::all);
    const fs::path errFile = dir / "stderr";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (drop && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        if (::access(file.c_str(), R_OK) == 0) ::_exit(4);
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // Descriptor 2 now leads to the file, which lets the parent read the child's messages
        // after it has ended.
        if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(5);
        JsonSettingsStore store(file, &clock);
        store.SetInt("gsc", 1);
        const bool ok = !store.Save() && !store.canSave() && store.GetInt("highscore_board_0", 0) == 0;
        // _exit flushes no streams and runs no destructors, so the output is pushed out here and
        // the temporary folder stays for the parent.
        std::cerr.flush();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code to read, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "the file stays readable here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string err = fakes::ReadFileBytes(errFile);
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_NE(err.find("cannot be read (Permission denied)"), std::string::npos) << err;
    // Removed before the folder is listed, so that only the settings file should remain.
    fs::remove(errFile);
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(fakes::ReadFileBytes(file), "{\"highscore_board_0\": 900}");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsFileFaults, AFileOverTheCapIsKeptAsideUnread) {
    // The text around the padding adds 11 bytes to MAX_FILE_BYTES. It is well-formed JSON, so its
    // size alone is the reason to turn it down.
    const std::string huge = "{\"pad\": \"" + std::string(JsonSettingsStore::MAX_FILE_BYTES, 'x') + "\"}";
    fakes::WriteFileBytes(file, huge);
    CaptureStderr();
    JsonSettingsStore store(file, &clock);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_NE(err.find("larger than 4 MB"), std::string::npos) << err;
    EXPECT_FALSE(store.HasKey("pad"));
    // Unlike a file with one bad value, which is copied, this one is moved: the full size turns up
    // under the new name and the old name is gone.
    EXPECT_EQ(fs::file_size(aside), huge.size());
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsFileFaults, SaveKeepsTheModeOfTheFile) {
    // With both 0600 and 0640 tried, a save that gave its file one fixed mode would fail in one of
    // the rounds.
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        fakes::WriteFileBytes(file, "{\"gsc\": 1}");
        fs::permissions(file, mode);
        JsonSettingsStore store(file, &clock);
        store.SetInt("gsc", 2);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(fs::status(file).permissions(), mode);
        EXPECT_EQ(JsonSettingsStore(file).GetInt("gsc", 0), 2);
    }
}

TEST_F(SettingsFileFaults, SaveWritesThroughASymlinkToItsTarget) {
    fs::create_directory(dir / "real");
    const fs::path target = dir / "real" / "blockfall.json";
    fakes::WriteFileBytes(target, "{\"gsc\": 1}");
    // A relative link is resolved from the folder that holds it, not from the working directory.
    fs::create_symlink(fs::path("real") / "blockfall.json", file);

    JsonSettingsStore store(file, &clock);
    EXPECT_EQ(store.GetInt("gsc", 0), 1);
    store.SetInt("gsc", 2);
    ASSERT_TRUE(store.Save());

    // symlink_status looks at the link itself. A save that renamed a new file over the link would
    // leave a regular file here.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(JsonSettingsStore(target).GetInt("gsc", 0), 2);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"real", "settings.json"}));
}

TEST_F(SettingsFileFaults, TempFilesOfAKilledSaveGoAtTheNextStart) {
    // A process that has exited, and one that is alive (this test).
    const pid_t child = ::fork();
    // The child ends at once, and waitpid then reaps it. Until that happens its id still belongs
    // to an existing process.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The parent outlives this call, so its id serves as that of a running process other than the
    // test.
    const pid_t parent = ::getppid();
    fakes::WriteFileBytes(file, "{\"gsc\": 1}");
    const std::string dead = "settings.json.tmp-" + std::to_string(child) + "-0";
    const std::string alive = "settings.json.tmp-" + std::to_string(parent) + "-3";
    // No process id follows the prefix, so this file cannot be tied to a save and has to stay.
    const std::string other = "settings.json.tmp-notes";
    // The JSON breaks off in the middle, as after an interrupted write.
    for (const std::string& n : {dead, alive, other}) fakes::WriteFileBytes(dir / n, "{\"gsc\"");

    JsonSettingsStore store(file, &clock);
    EXPECT_EQ(store.GetInt("gsc", 0), 1);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"settings.json", alive, other}));
}

}  // namespace
