// The analytics files against what a disk or a folder can hold: pipes and links in their
// place, a disk that does not answer, a full disk, a line torn by a kill.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fakes/temp_dir.h"
#include "services/analytics_file_writer.h"
#include "services/local_analytics.h"

namespace {

using json = nlohmann::json;
using services::AnalyticsFileWriter;
using Stream = AnalyticsFileWriter::Stream;
using Kind = AnalyticsFileWriter::FieldKind;
namespace fs = std::filesystem;

// A last line without its newline is returned like the others, and a file that cannot be opened
// gives no lines; a caller that cares must check for both.
std::vector<std::string> RawLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<json> ReadLines(const fs::path& file) {
    std::vector<json> lines;
    for (const std::string& line : RawLines(file)) lines.push_back(json::parse(line));  // throws on a bad line
    return lines;
}

// With n = "new" and no pad, a fresh writer's line reads {"seq":0,"n":"new","pad":""}. The pad is
// there to make lines longer when a test needs files to fill up.
void Event(AnalyticsFileWriter& writer, Stream stream, const std::string& n, const std::string& pad = {}) {
    const AnalyticsFileWriter::Field f[] = {{Kind::String, "n", n}, {Kind::String, "pad", pad}};
    writer.Append(stream, f, {}, {});
}

// Counts the regular files directly in the folder, rotated copies included. A folder that does not
// exist makes the iterator throw.
std::uintmax_t FolderBytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

class AnalyticsFileFaults : public ::testing::Test {
protected:
    fs::path folder() const { return services::AnalyticsFolder(dir.path()); }
    AnalyticsFileWriter::Options Options() {
        AnalyticsFileWriter::Options o;
        o.folder = folder();
        o.capacity = 64;
        // The room is asked for the data folder, not for the analytics folder inside it, and the
        // hook checks that on each call.
        o.freeBytes = [this](const fs::path& dataFolder) {
            EXPECT_EQ(dataFolder, dir.path());
            return std::optional<std::uintmax_t>(freeBytes.load());
        };
        return o;
    }
    // The folder check's answer.
    static bool Check(AnalyticsFileWriter& writer) {
        // A promise cannot be copied, so the callback shares it through a pointer. The get below
        // waits without a limit; if the callback were dropped unanswered, the broken promise would
        // make it throw rather than hang.
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> result = answer->get_future();
        writer.CheckFolder([answer](bool writable) { answer->set_value(writable); });
        return result.get();
    }

    fakes::TempDir dir;
    // Atomic, since the test changes it while the writer's thread may be reading it. The start
    // value, 2 to the power of 40 bytes, is 1 TiB: ample room unless a test says otherwise.
    std::atomic<std::uintmax_t> freeBytes{std::uintmax_t{1} << 40};
};

// Puts something other than a plain file in the place of the general stream or of the folder, then
// checks three things: the writer reports it, nothing arrives at the far end, and a sound second
// stream is still written.
TEST_F(AnalyticsFileFaults, OnlyARegularFileInTheFolderItselfIsWrittenNeverAPipeOrALink) {
    struct Case {
        const char* what;
        bool folderIsLink;
        bool fileIsLink;
        bool fileIsPipe;
        bool pipeHasReader;
    };
    const Case cases[] = {
        {"a named pipe with no reader (an open would wait for one for ever)", false, false, true, false},
        {"a named pipe with a reader", false, false, true, true},
        {"a link to a file elsewhere", false, true, false, false},
        {"the folder a link to a folder elsewhere", true, false, false, false},
    };
    for (const Case& c : cases) {
        fakes::TempDir base;
        const fs::path data = base / "data", elsewhere = base / "elsewhere";
        fs::create_directories(data);
        fs::create_directories(elsewhere);
        const fs::path folder = services::AnalyticsFolder(data);
        if (c.folderIsLink) {
            fs::create_directory_symlink(elsewhere, folder);
        } else {
            fs::create_directories(folder);
        }
        const fs::path general = folder / "general.jsonl";
        int reader = -1;
        if (c.fileIsPipe) {
            ASSERT_EQ(::mkfifo(general.c_str(), 0644), 0);
            // O_NONBLOCK lets this open return at once though nobody writes yet. With a reader
            // present, opening the pipe for writing would succeed, so the refusal has to come from
            // the kind of file and not from a failed open.
            if (c.pipeHasReader) reader = ::open(general.c_str(), O_RDONLY | O_NONBLOCK);
        }
        if (c.fileIsLink) {
            // The target starts empty, so a single byte written through the link shows in its size
            // below.
            fakes::WriteFileBytes(elsewhere / "target", "");
            fs::create_symlink(elsewhere / "target", general);
        }
        bool writable = true;
        {
            AnalyticsFileWriter::Options o;
            o.folder = folder;
            o.freeBytes = [](const fs::path&) { return std::optional<std::uintmax_t>(std::uintmax_t{1} << 40); };
            AnalyticsFileWriter writer(o);
            writable = Check(writer);
            Event(writer, Stream::General, "g");
            Event(writer, Stream::Standard, "s");
            // Flush succeeds although entries failed: it tells that the queue was worked off in
            // time, while failedCount tells what could not be written. It is at least one, as a
            // linked folder may fail both streams.
            EXPECT_TRUE(writer.Flush()) << c.what;
            EXPECT_GE(writer.failedCount(), 1u) << c.what;
        }
        EXPECT_FALSE(writable) << c.what;
        if (reader >= 0) {
            char buf[64];
            // Zero means the pipe's writing end is closed and nothing is left to read, and -1 that
            // there is nothing to read yet; only a positive count would be bytes that got in.
            EXPECT_LE(::read(reader, buf, sizeof buf), 0) << c.what << ": nothing went into the pipe";
            ::close(reader);
        }
        for (const auto& entry : fs::directory_iterator(elsewhere))
            EXPECT_EQ(fs::file_size(entry.path()), 0u) << c.what << ": written through the link to " << entry.path();
        if (c.folderIsLink) {
            EXPECT_TRUE(fs::is_empty(elsewhere) || fs::exists(elsewhere / "target")) << c.what;
        } else {
            // The other stream is a plain file and still kept.
            const auto standard = ReadLines(folder / "standard.jsonl");
            ASSERT_EQ(standard.size(), 1u) << c.what;
            EXPECT_EQ(standard[0]["n"], "s") << c.what;
            // symlink_status looks at the link itself; status would follow it and report the
            // target's type.
            EXPECT_EQ(fs::symlink_status(general).type(), c.fileIsPipe ? fs::file_type::fifo : fs::file_type::symlink)
                << c.what << ": left as it was";
        }
    }
}

TEST_F(AnalyticsFileFaults, AStopThatMeetsItsDeadlineLetsTheRunEndAndTheDiskAnswerLater) {
    // The disk answers when the test says so, long after the writer has gone; the thread left
    // behind lets go of what it holds when it is done, which `gone` tells.
    struct Gone {
        // Fulfils its promise when destroyed, so the test learns when the last holder of the hook
        // that owns it has let go.
        std::promise<void> told;
        ~Gone() { told.set_value(); }
    };
    auto disk = std::make_shared<std::promise<void>>();
    std::shared_future<void> answers = disk->get_future().share();
    auto gone = std::make_shared<Gone>();
    std::future<void> threadDone = gone->told.get_future();
    auto checked = std::make_shared<std::atomic<int>>(0);
    {
        AnalyticsFileWriter::Options o;
        o.folder = folder();
        o.freeBytes = [](const fs::path&) { return std::optional<std::uintmax_t>(std::uintmax_t{1} << 40); };
        // With no time allowed, Flush and the destructor both give up at once while the hook below
        // still holds the thread.
        o.deadline = std::chrono::milliseconds(0);
        o.beforeOpen = [answers, gone = std::move(gone)] { answers.wait(); };
        AnalyticsFileWriter writer(o);
        // Drops this function's copy of the hook, and with it a reference to `gone`. If it stayed,
        // threadDone could become ready only after this block, not when the thread lets go.
        o = {};
        writer.CheckFolder([checked](bool) { ++*checked; });
        Event(writer, Stream::General, "0");
        EXPECT_FALSE(writer.Flush());  // the deadline came first
    }                                  // and so the stop does not wait either
    EXPECT_EQ(checked->load(), 0);
    disk->set_value();
    // Waited for before the counter is read again, as until then the thread could still call the
    // callback. The 30 seconds only keep a failure from hanging the run.
    ASSERT_EQ(threadDone.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(checked->load(), 0) << "the check of a writer that is gone is never answered";
}

TEST_F(AnalyticsFileFaults, TheFolderStaysUnderItsCapTheOldestRotatedCopyGoingFirst) {
    fs::create_directories(folder());
    // Copies left by an earlier run that kept more of them: the oldest of all.
    fakes::WriteFileBytes(folder() / "general.jsonl.9", std::string(1500, 'x') + "\n");
    // Dated a day back so that it is the oldest by its time as well as by its number.
    fs::last_write_time(folder() / "general.jsonl.9", fs::file_time_type::clock::now() - std::chrono::hours(24));
    constexpr std::uintmax_t kCap = 4000;
    {
        AnalyticsFileWriter::Options o = Options();
        o.maxFolderBytes = kCap;
        o.maxFileBytes = 1000;
        // Two streams, each with one live file and ten copies, make the 22 files: 22000 bytes
        // against a cap of 4000. At roughly 90 bytes a line, 400 events come to about 36000, so
        // the cap is what limits the folder.
        o.keptFiles = 10;  // 22 files of 1000 bytes without the cap
        AnalyticsFileWriter writer(o);
        const std::string pad(60, 'p');
        for (int i = 0; i < 400; ++i) {
            Event(writer, i % 3 ? Stream::Standard : Stream::General, std::to_string(i), pad);
            // Flushing every 40 events stays below the queue's capacity of 64, so no event is lost
            // to a full queue and a gap found below can only come from the files.
            if (i % 40 == 39) {
                writer.Flush();
                EXPECT_LE(FolderBytes(folder()), kCap) << "after event " << i;
            }
        }
    }
    EXPECT_LE(FolderBytes(folder()), kCap);
    EXPECT_FALSE(fs::exists(folder() / "general.jsonl.9"));
    // What is kept is the newest, with nothing missing between.
    std::vector<int> standard;
    // Higher numbers are older copies, so reading from 10 down to 1 and then the live file gives
    // the events in the order they were written.
    for (int n = 10; n >= 1; --n) {
        const fs::path copy = folder() / ("standard.jsonl." + std::to_string(n));
        if (fs::exists(copy))
            for (const json& line : ReadLines(copy)) standard.push_back(std::stoi(line["n"].get<std::string>()));
    }
    for (const json& line : ReadLines(folder() / "standard.jsonl")) standard.push_back(std::stoi(line["n"].get<std::string>()));
    ASSERT_FALSE(standard.empty());
    // Event 399 is divisible by 3 and went to the general stream, which leaves 398 as the newest
    // here.
    EXPECT_EQ(standard.back(), 398);  // the last of the standard stream
    // Multiples of 3 are in the other stream: 4 is followed by 5, but 5 (remainder 2) by 7. Any
    // other step means a file was removed from the middle.
    for (std::size_t i = 1; i < standard.size(); ++i) EXPECT_EQ(standard[i], standard[i - 1] + (standard[i - 1] % 3 == 2 ? 2 : 1));
}

TEST_F(AnalyticsFileFaults, NothingIsWrittenWhileTheDataFolderIsShortOfRoomAndTheGapIsCounted) {
    AnalyticsFileWriter::Options o = Options();
    o.reserveBytes = 16u << 20;
    AnalyticsFileWriter writer(o);
    Event(writer, Stream::Standard, "before");
    // The first entry must be on disk before the free space changes, or it could be dropped with
    // the others.
    ASSERT_TRUE(writer.Flush());
    // One byte under the reserve of 16777216, the nearest value that must stop the writing.
    freeBytes = (16u << 20) - 1;  // the settings need what is left
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) Event(writer, Stream::Standard, "short " + std::to_string(i));
    ASSERT_TRUE(writer.Flush());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("less than 16 MB free on " + dir.path().string()), std::string::npos) << said;
    EXPECT_EQ(ReadLines(folder() / "standard.jsonl").size(), 1u);
    freeBytes = 1u << 30;
    Event(writer, Stream::Standard, "after");
    ASSERT_TRUE(writer.Flush());
    const auto lines = ReadLines(folder() / "standard.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["n"], "before");
    // The gap is marked by a single line for all three entries, written ahead of the first entry
    // that gets through and holding nothing but these two fields.
    EXPECT_EQ(lines[1], (json{{"event", "entries_dropped"}, {"count", 3}}));
    EXPECT_EQ(lines[2]["n"], "after");
    // Entries left out for want of room count as dropped, not as failed.
    EXPECT_EQ(writer.droppedCount(), 3u);
    EXPECT_EQ(writer.failedCount(), 0u);
}

TEST_F(AnalyticsFileFaults, ALineTornByAKillIsEndedBeforeTheFirstNewOne) {
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string> lines;  // the file's lines afterwards
    };
    const Case cases[] = {
        {"no file yet", "", {"{\"seq\":0,\"n\":\"new\",\"pad\":\"\"}"}},
        {"a whole line", "{\"seq\":6}\n", {"{\"seq\":6}", "{\"seq\":0,\"n\":\"new\",\"pad\":\"\"}"}},
        {"a torn line", "{\"seq\":6}\n{\"seq\":7,\"ti", {"{\"seq\":6}", "{\"seq\":7,\"ti", "{\"seq\":0,\"n\":\"new\",\"pad\":\"\"}"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder());
        fs::create_directories(folder());
        if (!c.before.empty()) fakes::WriteFileBytes(folder() / "general.jsonl", c.before);
        {
            // No Flush here: leaving the scope destroys the writer, and that alone must get the
            // entry onto the disk.
            AnalyticsFileWriter writer(Options());
            Event(writer, Stream::General, "new");
        }
        // Compared as raw text because the torn piece stays in the file as a line of its own,
        // which ReadLines would throw on. The new line has seq 0 even after a 6: numbering starts
        // afresh with each writer.
        EXPECT_EQ(RawLines(folder() / "general.jsonl"), c.lines) << c.what;
        // RawLines gives the same result with or without a final newline, so the last byte is
        // checked separately.
        EXPECT_EQ(fakes::ReadFileBytes(folder() / "general.jsonl").back(), '\n') << c.what;
    }
}

}  // namespace
