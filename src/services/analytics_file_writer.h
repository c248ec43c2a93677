#pragma once
// One background thread that appends the analytics services' events, one JSON object a
// line, to files in a folder. Callers only copy a few short strings into a preallocated
// ring under a short lock: they never wait for the disk and never allocate.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/analytics.h"
#include "platform/clock.h"

namespace services {

class AnalyticsFileWriter {
public:
    enum class Stream : std::uint8_t { General, Standard };
    static constexpr int STREAM_COUNT = 2;
    // File names in the folder; rotated copies get ".1", ".2", ... appended, ".1" the newest.
    static constexpr std::string_view FILE_NAMES[STREAM_COUNT] = {"general.jsonl", "standard.jsonl"};

    struct Options {
        std::filesystem::path folder;
        std::size_t capacity = 1024;             // entries in the ring
        std::uintmax_t maxFileBytes = 1u << 20;  // a file is rotated before it grows past this
        int keptFiles = 3;                       // rotated copies kept beside the current file
        const platform::IClock* clock = nullptr; // stamps "time"; none: no stamp
    };

    // String fields are quoted; raw ones (numbers) are written as they are.
    enum class FieldKind : std::uint8_t { String, Raw };
    struct Field {
        FieldKind kind;
        std::string_view key;
        std::string_view value;
    };

    // Limits of one entry; anything beyond is cut and the line marked "truncated".
    static constexpr std::size_t MAX_FIELDS = 10;
    static constexpr std::size_t MAX_PARAMS = 8;
    static constexpr std::size_t TEXT_BYTES = 448;

    explicit AnalyticsFileWriter(Options options);
    // Writes everything still queued, then stops the thread.
    ~AnalyticsFileWriter();
    AnalyticsFileWriter(const AnalyticsFileWriter&) = delete;
    AnalyticsFileWriter& operator=(const AnalyticsFileWriter&) = delete;

    // Any thread. Queues {"seq":..,"time":..,<fields>,"<paramsKey>":{<params>}}; the params
    // object is left out when paramsKey is empty. A full ring drops its oldest entry.
    void Append(Stream stream, std::span<const Field> fields, std::string_view paramsKey,
                platform::AnalyticsParams params);

    // Runs on the writer thread: makes the folder and tries the files, then tells done.
    void CheckFolder(std::function<void(bool writable)> done);

    // Blocks until everything queued before the call is written and handed to the system,
    // and every folder check asked for has answered.
    void Flush();

    std::uint64_t droppedCount() const;
    // Entries that could not be written (the folder or a file could not be opened).
    std::uint64_t failedCount() const;
    const std::filesystem::path& folder() const { return mOptions.folder; }

private:
    struct Entry {
        std::uint64_t seq = 0;
        platform::FileTime time = 0;
        bool hasTime = false;
        Stream stream = Stream::General;
        bool truncated = false;
        std::uint8_t fieldCount = 0;
        std::uint8_t paramCount = 0;
        bool hasParams = false;
        FieldKind kinds[MAX_FIELDS] = {};
        // Ends of the strings in text: field keys and values, the params key, param keys and values.
        std::uint16_t ends[2 * MAX_FIELDS + 1 + 2 * MAX_PARAMS] = {};
        std::uint16_t stringCount = 0;
        char text[TEXT_BYTES];

        void Add(std::string_view s);
        void CopyFrom(const Entry& other);
        std::string_view String(std::size_t i) const;
    };

    struct File {
        std::FILE* handle = nullptr;
        std::uintmax_t size = 0;
        bool failed = false;  // reported once; tried again at the next folder check
    };

    void Run();
    bool WriteEntry(const Entry& entry, std::uint64_t droppedBefore);
    bool OpenFile(int stream);
    void Rotate(int stream);
    void CloseFiles();
    void FlushFiles();

    const Options mOptions;
    mutable std::mutex mLock;
    std::condition_variable mWake;     // to the writer
    std::condition_variable mWritten;  // to those waiting in Flush
    std::vector<Entry> mRing;
    std::size_t mHead = 0;
    std::size_t mCount = 0;
    std::uint64_t mNextSeq = 0;
    std::uint64_t mDoneSeq = 0;  // every entry below this is written or dropped
    std::uint64_t mDropped = 0;
    std::uint64_t mDroppedUnreported = 0;
    std::uint64_t mFailed = 0;
    std::uint64_t mFlushTarget = 0;  // Flush waits until mDoneSeq reaches this
    std::vector<std::function<void(bool)>> mChecks;
    bool mChecksRunning = false;
    bool mStop = false;
    bool mDormant = false;  // the writer waits with no timeout: the next entry wakes it

    // Writer thread only.
    File mFiles[STREAM_COUNT];
    std::string mLine;
    std::thread mThread;
};

}  // namespace services
