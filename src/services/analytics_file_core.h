#pragma once
// Inside AnalyticsFileWriter: the state its callers and its writer thread share, and the
// writer thread's own. analytics_file_writer.cpp holds the ring and the thread's round;
// analytics_files.cpp the work on the folder and its files.
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics_file_writer.h"

namespace services {

struct AnalyticsFileWriter::Core {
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

        std::size_t Used() const { return stringCount ? ends[stringCount - 1] : 0; }
        // The whole of s, leaving `reserve` bytes free; false (and nothing added) when it does not fit.
        bool AddWhole(std::string_view s, std::size_t reserve);
        // As much of s as fits before the last `reserve` bytes, cut on a character boundary.
        void AddCut(std::string_view s, std::size_t reserve);
        void CopyFrom(const Entry& other);
        std::string_view String(std::size_t i) const;
    };

    // One file of a stream, as the writer thread holds it.
    struct File {
        int fd = -1;
        std::uintmax_t size = 0;  // on disk plus waiting in `pending`
        std::string pending;      // lines not handed to the system yet
        std::uint64_t pendingLines = 0;
        bool failed = false;  // reported once; tried again at the next folder check
    };

    // A rotated copy in the folder.
    struct Rotated {
        std::string name;
        std::uintmax_t size = 0;
        struct timespec mtime {};
        int number = 0;
    };

    explicit Core(Options o) : options(std::move(o)), ring(std::max<std::size_t>(options.capacity, 1)) {
        line.reserve(2 * TEXT_BYTES);
    }
    ~Core() { CloseFiles(); }

    void Run();
    bool WriteEntry(const Entry& entry, std::uint64_t droppedBefore);
    bool OpenFolder();
    bool OpenFile(int stream);
    void CloseFile(int stream);
    void Rotate(int stream);
    void ScanRotated();
    // Removes the oldest rotated copies until `more` bytes fit under the folder's cap.
    void MakeRoomFor(std::uintmax_t more);
    bool FlushFile(int stream);
    void FlushFiles();
    void CloseFiles();
    // Whether the data folder's file system has more than the reserve free.
    bool Room();
    std::uintmax_t FileLimit() const {
        return std::min(options.maxFileBytes, options.maxFolderBytes / STREAM_COUNT);
    }
    std::filesystem::path Path(std::string_view name) const { return options.folder / name; }

    const Options options;
    std::mutex lock;
    std::condition_variable wake;     // to the writer
    std::condition_variable written;  // to those waiting in Flush and at the stop
    std::vector<Entry> ring;
    std::size_t head = 0;
    std::size_t count = 0;
    std::uint64_t nextSeq = 0;
    std::uint64_t doneSeq = 0;  // every entry below this is written or dropped
    std::uint64_t dropped = 0;
    std::uint64_t droppedUnreported = 0;
    std::uint64_t failedEntries = 0;
    std::uint64_t flushTarget = 0;  // Flush waits until doneSeq reaches this
    std::vector<std::function<void(bool)>> checks;
    bool checksRunning = false;
    bool stop = false;
    bool dormant = false;     // the writer waits with no timeout: the next entry wakes it
    bool finished = false;    // the thread is done with everything
    bool stuck = false;       // a flush met its deadline: the stop does not wait again
    bool abandoned = false;   // the owner is gone: no more answers to checks
    bool inCallback = false;  // a check's answer is running

    // Writer thread only.
    int dirFd = -1;
    bool folderFailed = false;
    File files[STREAM_COUNT];
    std::vector<Rotated> rotated;
    std::uintmax_t rotatedBytes = 0;
    bool room = true;
    std::uint64_t spaceDropped = 0;  // dropped for want of room, not yet reported in a line
    std::string line;
};

}  // namespace services
