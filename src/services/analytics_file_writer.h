#pragma once
// One background thread that appends the analytics services' events, one JSON object a
// line, to files in a folder. Callers only copy a few short strings into a preallocated
// ring under a short lock: they never wait for the disk and never allocate.
//
// The folder and its files are opened as what they must be: a folder and regular files,
// never through a symbolic link, never blocking (a named pipe in a file's place is refused).
// The files together stay under a cap, and nothing is written while the data folder's file
// system is short of room, so the events never take the space the settings need.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "platform/analytics.h"
#include "platform/clock.h"

namespace services {

class AnalyticsFileWriter {
public:
    enum class Stream : std::uint8_t { General,
                                       Standard };
    static constexpr int STREAM_COUNT = 2;
    // File names in the folder; rotated copies get ".1", ".2", ... appended, ".1" the newest.
    static constexpr std::string_view FILE_NAMES[STREAM_COUNT] = {"general.jsonl", "standard.jsonl"};

    // Free bytes on the file system that holds the folder given; none when that cannot be told.
    using FreeBytes = std::function<std::optional<std::uintmax_t>(const std::filesystem::path& folder)>;

    // How long a flush, or the stop, waits for a disk that does not answer, unless told.
    static constexpr std::chrono::milliseconds DEADLINE{2000};

    struct Options {
        std::filesystem::path folder;
        std::size_t capacity = 1024;              // entries in the ring
        std::uintmax_t maxFileBytes = 1u << 20;   // a file is rotated before it grows past this
        int keptFiles = 3;                        // rotated copies kept beside the current file
        const platform::IClock* clock = nullptr;  // stamps "time"; none: no stamp
        // All the files of the folder together; the oldest rotated copy goes first.
        std::uintmax_t maxFolderBytes = std::uintmax_t{8} << 20;
        // Nothing is written while the file system of the folder's parent (the data folder)
        // has less than this free; what comes meanwhile is dropped and counted.
        std::uintmax_t reserveBytes = std::uintmax_t{16} << 20;
        FreeBytes freeBytes;  // none: statvfs
        std::chrono::milliseconds deadline = DEADLINE;
        // Tests: runs on the writer thread before each file is opened, standing in for a slow disk.
        std::function<void()> beforeOpen;
    };

    // String fields are quoted; raw ones (numbers) are written as they are.
    enum class FieldKind : std::uint8_t { String,
                                          Raw };
    struct Field {
        FieldKind kind;
        std::string_view key;
        std::string_view value;
    };

    // Limits of one entry; anything beyond is cut and the line marked "truncated". Keys and
    // raw values are never cut: a text is cut first to make room for them.
    static constexpr std::size_t MAX_FIELDS = 10;
    static constexpr std::size_t MAX_PARAMS = 8;
    static constexpr std::size_t TEXT_BYTES = 448;

    explicit AnalyticsFileWriter(Options options);
    // Writes everything still queued, then stops the thread. A disk that does not answer
    // within the deadline is left to the thread, and the run goes on to its end.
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
    // and every folder check asked for has answered; false when the deadline came first.
    bool Flush();

    // Entries dropped: by a full ring, or while the file system was short of room.
    std::uint64_t droppedCount() const;
    // Entries that could not be written (the folder or a file could not be opened or written).
    std::uint64_t failedCount() const;
    const std::filesystem::path& folder() const;

private:
    struct Core;
    std::shared_ptr<Core> mCore;  // shared with the thread, which may outlive this object
    std::thread mThread;
};

}  // namespace services
