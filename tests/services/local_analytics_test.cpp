// The local analytics services: event files written by one background thread.
#include "services/local_analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "analytics/analytics.h"
#include "app/app_services.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "fakes/fake_clock.h"
#include "fakes/temp_dir.h"

namespace {

using json = nlohmann::json;
using services::AnalyticsFileWriter;
using Stream = AnalyticsFileWriter::Stream;

// Reads a file with one JSON value to a line. A file that is missing or cannot be opened gives an
// empty list and no error, so the tests check the number of lines before they index them.
std::vector<json> ReadLines(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));  // throws on bad JSON or UTF-8
    return lines;
}

// Keeps the writer thread inside a folder check until released, so the test knows nothing
// is being drained meanwhile.
class WriterHold {
public:
    // Queues a folder check whose callback blocks, then waits until the writer thread is really
    // inside it. Without the second wait the thread might still drain entries while the test is
    // adding them. The callback uses this object's lock and flags, so the object must stay until
    // the callback has returned.
    explicit WriterHold(AnalyticsFileWriter& writer) {
        writer.CheckFolder([this](bool) {
            std::unique_lock<std::mutex> lock(mLock);
            mHeld = true;
            mCv.notify_all();
            // Waiting gives up the lock, which is what lets the constructor see mHeld and Release
            // set mReleased.
            mCv.wait(lock, [&] { return mReleased; });
        });
        std::unique_lock<std::mutex> lock(mLock);
        mCv.wait(lock, [&] { return mHeld; });
    }
    // Must be called before anything that waits for the writer, such as Flush or its destruction:
    // until then its thread is stuck in the callback and the wait would never end.
    void Release() {
        std::lock_guard<std::mutex> lock(mLock);
        mReleased = true;
        mCv.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mCv;
    // One flag for each direction: mHeld tells the test that the thread has stopped, mReleased
    // tells the thread to go on. Both are touched only under the lock, and being flags they still
    // count when the notice comes before the wait.
    bool mHeld = false, mReleased = false;
};

class LocalAnalytics : public ::testing::Test {
protected:
    // Asks the services for the folder, so the tests read where the services write.
    std::filesystem::path folder() const { return services::AnalyticsFolder(dir.path()); }
    // A writer of this folder on a disk with room to spare, whatever the machine's holds.
    AnalyticsFileWriter::Options Options(std::size_t capacity, std::uintmax_t maxFileBytes, int keptFiles) const {
        AnalyticsFileWriter::Options o;
        o.folder = folder();
        o.capacity = capacity;
        o.maxFileBytes = maxFileBytes;
        o.keptFiles = keptFiles;
        // Reports 2^40 bytes free.
        o.freeBytes = [](const std::filesystem::path&) { return std::optional<std::uintmax_t>(std::uintmax_t{1} << 40); };
        return o;
    }
    fakes::TempDir dir;
    fakes::FakeClock clock;
};

TEST_F(LocalAnalytics, BothServicesWriteOneObjectALineInOrder) {
    auto s = services::MakeAnalyticsServices(services::AnalyticsMode::On, dir.path(), &clock);
    const platform::AnalyticsParam level[] = {{"level_name", "Game 10x18"}};
    const platform::AnalyticsParam rate[] = {{"rate", ""}};
    s.standard->Send(platform::StandardEvent::LevelStart, "Game 10x18", {});
    s.general->LogEvent("level_start", level);
    s.standard->Send(platform::StandardEvent::GameStart, "", {});
    s.standard->SendCustom("feedback", rate);
    s.general->SetCurrentScreen("MainScreen", "");
    s.standard->SendItem(platform::ItemEvent::Spent,
                         {platform::AcquisitionType::Premium, "shop", 1.5f, "hint", "boost", "Game 10x18", "t7"}, {});
    // The calls above only queue their entries. The files are complete once Flush has returned.
    s.Flush();

    const auto standard = ReadLines(folder() / "standard.jsonl");
    const auto general = ReadLines(folder() / "general.jsonl");
    const json t = clock.NowFileTime();
    // Both services share one writer and one run of numbers: the standard file holds 0, 2, 3 and 5
    // and the general one 1 and 4, so the order across the two files can be restored. An empty
    // event name is left out, while an empty data object, parameter value or screen class is still
    // written.
    EXPECT_EQ(standard, (std::vector<json>{
                            {{"seq", 0}, {"time", t}, {"event", "level_start"}, {"name", "Game 10x18"}, {"data", json::object()}},
                            {{"seq", 2}, {"time", t}, {"event", "game_start"}, {"data", json::object()}},
                            {{"seq", 3}, {"time", t}, {"event", "custom"}, {"name", "feedback"}, {"data", {{"rate", ""}}}},
                            {{"seq", 5}, {"time", t}, {"event", "item_spent"}, {"acquisition_type", "premium"}, {"transaction_context", "shop"}, {"amount", 1.5}, {"item_id", "hint"}, {"item_type", "boost"}, {"level", "Game 10x18"}, {"transaction_id", "t7"}, {"data", json::object()}},
                        }));
    EXPECT_EQ(general, (std::vector<json>{
                           {{"seq", 1}, {"time", t}, {"event", "level_start"}, {"parameters", {{"level_name", "Game 10x18"}}}},
                           {{"seq", 4}, {"time", t}, {"event", "set_current_screen"}, {"screen", "MainScreen"}, {"screen_class", ""}},
                       }));
    EXPECT_EQ(s.writer->droppedCount(), 0u);
}

TEST_F(LocalAnalytics, TextIsEscapedAndLongTextCutOnACharacterBoundary) {
    AnalyticsFileWriter writer(Options(16, 1u << 20, 3));
    std::string longText;
    for (int i = 0; i < 400; ++i) longText += "\xc3\xa9";  // é, two bytes each: 800 bytes
    // Holds a quote, a backslash, a newline, a tab and a control byte, each of which has to be
    // escaped in JSON. An unescaped newline would also split the entry over two lines.
    const std::string odd = "say \"hi\"\\\n\t\x01 end";
    const platform::AnalyticsParam params[] = {{"k", odd}};
    const AnalyticsFileWriter::Field plain[] = {{AnalyticsFileWriter::FieldKind::String, "event", odd}};
    const AnalyticsFileWriter::Field big[] = {{AnalyticsFileWriter::FieldKind::String, "event", longText}};
    writer.Append(Stream::Standard, plain, "data", params);
    writer.Append(Stream::Standard, big, {}, {});
    writer.Flush();
    const auto lines = ReadLines(folder() / "standard.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], odd);
    EXPECT_EQ(lines[0]["data"]["k"], odd);
    EXPECT_FALSE(lines[0].contains("truncated"));
    const std::string cut = lines[1]["event"];  // parsing proved it is whole UTF-8
    // The kept text must be shorter than the original and match it from the start. As each
    // character takes two bytes, a cut at an odd length would have left half of one and the parser
    // would have refused the line.
    EXPECT_LT(cut.size(), longText.size());
    EXPECT_EQ(longText.compare(0, cut.size(), cut), 0);
    EXPECT_EQ(lines[1]["truncated"], true);
}

TEST_F(LocalAnalytics, BytesThatAreNotUtf8BecomeReplacementCharactersAndTheLineStaysJson) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* what;
        std::string in, out;
    };
    // A sequence that starts well but is cut short becomes one replacement character, so E2 82
    // gives one. In a sequence that can never be valid each byte is replaced by itself: C0 AF
    // gives two, ED A0 80 three and F4 90 80 80 four.
    const Case cases[] = {
        {"valid text of every length", "e\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "e\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a byte that starts nothing",
         "a\xFF"
         "b",
         "a" + R + "b"},
        {"a sequence cut short mid-text", "\xE2\x82x", R + "x"},
        {"a sequence cut short at the end", "a\xC3", "a" + R},
        {"an overlong form", "\xC0\xAF", R + R},
        {"a surrogate", "\xED\xA0\x80", R + R + R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"a lone continuation byte", "\x80", R},
    };
    AnalyticsFileWriter writer(Options(16, 1u << 20, 3));
    for (const Case& c : cases) {
        // The same text serves as the event, as a parameter's name and as its value, so keys are
        // checked as well as values.
        const platform::AnalyticsParam params[] = {{c.in, c.in}};
        const AnalyticsFileWriter::Field f[] = {{AnalyticsFileWriter::FieldKind::String, "event", c.in}};
        writer.Append(Stream::Standard, f, "data", params);
    }
    writer.Flush();
    const auto lines = ReadLines(folder() / "standard.jsonl");  // each line parses
    // Checked first because each line is matched to its case by position.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[i]["event"], cases[i].out) << cases[i].what;
        EXPECT_EQ(lines[i]["data"], (json{{cases[i].out, cases[i].out}})) << cases[i].what;
    }
}

TEST_F(LocalAnalytics, AnAmountIsWrittenExactlyHoweverLongTheTextsBeforeIt) {
    // Has a sign, many digits and an exponent, so its written form is long, and losing any part of
    // it would change the number read back.
    constexpr float kAmount = -1.2345678e-30f;
    auto s = services::MakeAnalyticsServices(services::AnalyticsMode::On, dir.path(), nullptr);
    const std::size_t contexts[] = {0, 370, 380, 385, 390, 600};  // a long one leaves the number less room
    for (const std::size_t n : contexts)
        s.standard->SendItem(platform::ItemEvent::Spent,
                             {platform::AcquisitionType::Soft, std::string(n, 'c'), kAmount, "hint", "boost", "L", "t"}, {});
    s.Flush();
    const auto lines = ReadLines(folder() / "standard.jsonl");
    ASSERT_EQ(lines.size(), std::size(contexts));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Comes before the conversion below, so that a number that was cut or left out fails with
        // the whole line shown.
        ASSERT_TRUE(lines[i]["amount"].is_number()) << contexts[i] << ": " << lines[i].dump();
        // JSON numbers are read as double. Turned back to float the value must be equal, not just
        // close, so enough digits have to be written.
        EXPECT_EQ(static_cast<float>(lines[i]["amount"].get<double>()), kAmount) << contexts[i] << ": " << lines[i].dump();
        EXPECT_EQ(lines[i]["event"], "item_spent") << contexts[i];
        // Only the context of length 0 fits whole; from 370 on the text is cut and the line says
        // so. 300 merely separates the two groups and is not the writer's limit.
        EXPECT_EQ(lines[i].contains("truncated"), contexts[i] > 300) << contexts[i];
    }
}

TEST_F(LocalAnalytics, AFullQueueDropsTheOldestAndCountsThem) {
    // Room for four entries. Of the ten added below, 0 to 5 are pushed out and 6 to 9 stay.
    AnalyticsFileWriter writer(Options(4, 1u << 20, 3));
    WriterHold hold(writer);
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        const AnalyticsFileWriter::Field f[] = {{AnalyticsFileWriter::FieldKind::String, "n", n}};
        writer.Append(Stream::General, f, {}, {});  // returns at once, though nothing is drained
    }
    // The writer thread is still held, so the count must go up in Append itself and not when the
    // queue is drained.
    EXPECT_EQ(writer.droppedCount(), 6u);
    hold.Release();
    writer.Flush();
    const auto lines = ReadLines(folder() / "general.jsonl");
    // The four entries that were kept, and before them a line telling how many were lost.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], (json{{"event", "entries_dropped"}, {"count", 6}}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i + 1]["n"], std::to_string(6 + i));
}

TEST_F(LocalAnalytics, FilesAreRotatedNearTheirLimit) {
    constexpr std::uintmax_t kLimit = 400;
    {
        // The queue holds 64 entries, more than the 40 added, so any line missing later was lost
        // by rotation and not by a full queue.
        AnalyticsFileWriter writer(Options(64, kLimit, 2));
        // The padding alone comes to 40 * 40 = 1600 bytes. The current file and two old ones hold
        // at most 3 * 400 = 1200, so the oldest lines have to go.
        const std::string pad(40, 'x');
        for (int i = 0; i < 40; ++i) {
            const std::string n = std::to_string(i);
            const AnalyticsFileWriter::Field f[] = {{AnalyticsFileWriter::FieldKind::String, "n", n},
                                                    {AnalyticsFileWriter::FieldKind::String, "pad", pad}};
            writer.Append(Stream::Standard, f, {}, {});
        }
    }  // the writer's end writes the rest
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) names.push_back(entry.path().filename());
    // A directory is listed in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"standard.jsonl", "standard.jsonl.1", "standard.jsonl.2"}));
    // Oldest file first: the kept lines are the newest ones, consecutive, ending with the last.
    std::vector<int> kept;
    for (const char* name : {"standard.jsonl.2", "standard.jsonl.1", "standard.jsonl"}) {
        EXPECT_LE(std::filesystem::file_size(folder() / name), kLimit) << name;
        for (const json& line : ReadLines(folder() / name)) kept.push_back(std::stoi(line["n"].get<std::string>()));
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), 39);
    // A gap would mean that a line was lost when one file gave way to the next.
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i], kept[i - 1] + 1);
}

TEST_F(LocalAnalytics, TheCheckAnswersOnTheWriterThread) {
    struct Case {
        const char* what;
        bool makeDataDirAFile;
        bool available;
    };
    for (const Case c : {Case{"writable folder", false, true}, Case{"data folder is a file", true, false}}) {
        fakes::TempDir base;
        const std::filesystem::path dataDir = base / "data";
        // With a plain file in place of the data folder, the analytics folder cannot be made
        // inside it, so the check has to answer no.
        if (c.makeDataDirAFile) fakes::WriteFileBytes(dataDir, "not a folder");
        auto s = services::MakeAnalyticsServices(services::AnalyticsMode::On, dataDir, nullptr);
        std::mutex m;
        std::condition_variable cv;
        // Starts as the opposite of what is expected, so the test cannot pass on a value that was
        // never set.
        bool answered = false, available = !c.available;
        std::thread::id answeredOn;
        s.general->CheckDependencies([&](bool ok) {
            std::lock_guard<std::mutex> lock(m);
            answered = true;
            available = ok;
            answeredOn = std::this_thread::get_id();
            cv.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        // The answer may already have come by now. The wait looks at the flag first, so a notice
        // sent earlier is not missed.
        cv.wait(lock, [&] { return answered; });
        EXPECT_EQ(available, c.available) << c.what;
        EXPECT_NE(answeredOn, std::this_thread::get_id()) << c.what;
        EXPECT_EQ(std::filesystem::is_directory(dataDir / "analytics"), c.available) << c.what;
    }
}

TEST_F(LocalAnalytics, OffMakesBothServicesNoOps) {
    auto s = services::MakeAnalyticsServices(services::AnalyticsMode::Off, dir.path(), &clock);
    EXPECT_EQ(s.writer, nullptr);
    bool answered = false, available = true;
    // With analytics off there is no writer thread: the answer is no, given before the call
    // returns, so it can be read below without a lock or a wait.
    s.general->CheckDependencies([&](bool ok) {
        answered = true;
        available = ok;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(available);
    s.standard->SendCustom("feedback", {});
    s.general->SetCurrentScreen("MainScreen", "");
    // Must do nothing when there is no writer.
    s.Flush();
    // Turned off, the services do not even create the folder.
    EXPECT_FALSE(std::filesystem::exists(folder()));
}

// The facade over the real services: a screen before and after the check.
TEST_F(LocalAnalytics, FacadeReportsReachTheFilesOnceReady) {
    auto s = services::MakeAnalyticsServices(services::AnalyticsMode::On, dir.path(), nullptr);
    {
        // Lives in an inner scope, so the installed pointers are withdrawn before the services
        // they point to are destroyed.
        const ScopedAppServices installed(AppServices{.generalAnalytics = s.general.get(), .standardAnalytics = s.standard.get()});
        engine::Engine e;
        e.RegisterScene(0, "Menu", [](engine::Engine&) {});
        e.Start(0);
        e.CreateObject("GameManager")->AddComponent<Analytics>();
        Analytics::ScreenVisit("MainScreen");  // most likely before the check; checked below either way
        const bool readyBefore = Analytics::analyticsReady();
        s.Flush();  // waits for the check too
        ASSERT_TRUE(Analytics::analyticsReady());
        Analytics::ScreenVisit("OptionsScreen");
        s.Flush();
        std::vector<json> general = ReadLines(folder() / "general.jsonl");
        std::vector<json> standard = ReadLines(folder() / "standard.jsonl");
        // The standard service takes both visits, whether or not the check has been answered; only
        // the general one depends on it.
        ASSERT_EQ(standard.size(), 2u);
        EXPECT_EQ(standard[1]["name"], "OptionsScreen");
        ASSERT_EQ(general.size(), readyBefore ? 2u : 1u);
        EXPECT_EQ(general.back()["screen"], "OptionsScreen");
    }
}

}  // namespace

namespace {

// A run that ends before the writer answered the start-up check: the answer still reaches a
// live general service (the sanitizer run catches a freed one).
TEST(LocalAnalyticsShutdown, APendingCheckIsAnsweredBeforeTheServicesGo) {
    fakes::TempDir dir;
    // Whether the check is answered before the services go is a matter of timing, so twenty rounds
    // give both orders a chance.
    for (int i = 0; i < 20; ++i) {
        auto s = services::MakeAnalyticsServices(services::AnalyticsMode::On, dir.path(), nullptr);
        // Taken out beforehand because the callback may run while s is being emptied, when going
        // through s would no longer be possible.
        platform::IGeneralAnalytics* general = s.general.get();
        int answered = 0;
        general->CheckDependencies([general, &answered](bool) {
            // Calls into the service from within the answer. This is the access that fails if the
            // service is destroyed before its pending check is answered.
            general->DefaultApp();
            ++answered;
        });
        // Destroys the services and the writer, and must not return while an answer is
        // outstanding. That is why the plain counter can be read on the next line, and why it may
        // be a local.
        s = {};
        // Exactly one answer: a pending check is neither dropped nor answered twice.
        EXPECT_EQ(answered, 1);
    }
}

}  // namespace
