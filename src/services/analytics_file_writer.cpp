#include "services/analytics_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace services {

namespace {

// A burst of reports (a scene change, a menu visit) reaches the disk in one go.
constexpr std::chrono::milliseconds BATCH_DELAY{200};
constexpr int kRoundsBeforeDormant = 6;  // about 5 s with nothing to write
// Lines are gathered per file and handed to the system in pieces of about this size; the
// free space is looked at again after each.
constexpr std::size_t kWriteChunk = 64 * 1024;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string Mb(std::uintmax_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The length of the well-formed UTF-8 sequence at the start of s, or 0; `bad` gets how many
// bytes the ill-formed one spans, so it becomes one replacement character.
std::size_t Utf8Sequence(std::string_view s, std::size_t& bad) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) lo = 0xA0;       // no overlong forms
        else if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;
        else if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    }
    bad = 1;
    if (n == 0) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= s.size()) return 0;
        const unsigned char c = b(i);
        if (i == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return 0;
        bad = i + 1;
    }
    return n;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD, so every line stays valid JSON.
void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s[0]);
        std::size_t used = 1;
        if (c >= 0x80) {
            std::size_t bad = 1;
            if (const std::size_t n = Utf8Sequence(s, bad)) {
                out.append(s.data(), n);
                used = n;
            } else {
                out += kReplacement;
                used = bad;
            }
        } else {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        static constexpr char HEX[] = "0123456789abcdef";
                        out += "\\u00";
                        out += HEX[c >> 4];
                        out += HEX[c & 0xf];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
        }
        s.remove_prefix(used);
    }
    out += '"';
}

template <typename T>
void AppendNumber(std::string& out, T v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::optional<std::uintmax_t> StatvfsFree(const std::filesystem::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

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

bool AnalyticsFileWriter::Core::Entry::AddWhole(std::string_view s, std::size_t reserve) {
    const std::size_t used = Used();
    if (used + reserve > TEXT_BYTES || s.size() > TEXT_BYTES - used - reserve) return false;
    if (!s.empty()) std::memcpy(text + used, s.data(), s.size());
    ends[stringCount++] = static_cast<std::uint16_t>(used + s.size());
    return true;
}

void AnalyticsFileWriter::Core::Entry::AddCut(std::string_view s, std::size_t reserve) {
    const std::size_t used = Used();
    const std::size_t room = used + reserve >= TEXT_BYTES ? 0 : TEXT_BYTES - used - reserve;
    std::size_t n = std::min(s.size(), room);
    if (n < s.size()) {
        truncated = true;
        // Never cut inside a UTF-8 sequence.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    }
    if (n) std::memcpy(text + used, s.data(), n);
    ends[stringCount++] = static_cast<std::uint16_t>(used + n);
}

void AnalyticsFileWriter::Core::Entry::CopyFrom(const Entry& o) {
    seq = o.seq;
    time = o.time;
    hasTime = o.hasTime;
    stream = o.stream;
    truncated = o.truncated;
    fieldCount = o.fieldCount;
    paramCount = o.paramCount;
    hasParams = o.hasParams;
    std::memcpy(kinds, o.kinds, sizeof kinds);
    stringCount = o.stringCount;
    std::memcpy(ends, o.ends, stringCount * sizeof ends[0]);
    if (stringCount) std::memcpy(text, o.text, ends[stringCount - 1]);
}

std::string_view AnalyticsFileWriter::Core::Entry::String(std::size_t i) const {
    const std::size_t begin = i ? ends[i - 1] : 0;
    return {text + begin, ends[i] - begin};
}

AnalyticsFileWriter::AnalyticsFileWriter(Options options) : mCore(std::make_shared<Core>(std::move(options))) {
    // The thread holds the core too: a thread left behind a stuck disk never reads freed memory.
    mThread = std::thread([core = mCore] { core->Run(); });
}

AnalyticsFileWriter::~AnalyticsFileWriter() {
    Core& c = *mCore;
    std::unique_lock<std::mutex> lock(c.lock);
    c.stop = true;
    c.wake.notify_one();
    const auto deadline = c.stuck ? std::chrono::milliseconds(0) : c.options.deadline;
    if (c.written.wait_for(lock, deadline, [&] { return c.finished; })) {
        lock.unlock();
        mThread.join();
        return;
    }
    // The disk does not answer: the run ends anyway. Checks still queued are never answered,
    // and one being answered now is waited for (its callback may use what goes after this).
    c.abandoned = true;
    c.checks.clear();
    c.written.wait(lock, [&] { return !c.inCallback; });
    lock.unlock();
    std::cerr << "analytics: the disk did not answer in time; the last events in "
              << c.options.folder.string() << " may be lost\n";
    mThread.detach();
}

void AnalyticsFileWriter::Append(Stream stream, std::span<const Field> fields, std::string_view paramsKey,
                                 platform::AnalyticsParams params) {
    Core& c = *mCore;
    const platform::FileTime now = c.options.clock ? c.options.clock->NowFileTime() : 0;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(c.lock);
        if (c.count == c.ring.size()) {  // the oldest makes room
            c.head = (c.head + 1) % c.ring.size();
            --c.count;
            ++c.dropped;
            ++c.droppedUnreported;
        }
        Core::Entry& e = c.ring[(c.head + c.count) % c.ring.size()];
        e.seq = c.nextSeq++;
        e.time = now;
        e.hasTime = c.options.clock != nullptr;
        e.stream = stream;
        e.truncated = fields.size() > MAX_FIELDS || params.size() > MAX_PARAMS;
        e.stringCount = 0;
        const std::size_t fieldCount = std::min(fields.size(), MAX_FIELDS);
        e.hasParams = !paramsKey.empty();
        // Room kept for what is never cut: the keys, the raw values and the params key.
        std::size_t reserve = e.hasParams ? paramsKey.size() : 0;
        for (std::size_t i = 0; i < fieldCount; ++i)
            reserve += fields[i].key.size() + (fields[i].kind == FieldKind::Raw ? fields[i].value.size() : 0);
        e.fieldCount = 0;
        for (std::size_t i = 0; i < fieldCount; ++i) {
            const Field& f = fields[i];
            const bool raw = f.kind == FieldKind::Raw;
            reserve -= f.key.size() + (raw ? f.value.size() : 0);
            if (!e.AddWhole(f.key, reserve + (raw ? f.value.size() : 0))) {
                e.truncated = true;
                break;
            }
            e.kinds[i] = f.kind;
            if (!raw) {
                e.AddCut(f.value, reserve);
            } else if (!e.AddWhole(f.value, reserve)) {
                e.AddWhole({}, 0);  // a number cut short would be another number: none at all
                e.truncated = true;
            }
            ++e.fieldCount;
        }
        e.paramCount = 0;
        if (e.hasParams && !e.AddWhole(paramsKey, 0)) {
            e.hasParams = false;
            e.truncated = true;
        }
        if (e.hasParams) {
            const std::size_t paramCount = std::min(params.size(), MAX_PARAMS);
            for (std::size_t i = 0; i < paramCount; ++i) {
                if (!e.AddWhole(params[i].key, 0)) {
                    e.truncated = true;
                    break;
                }
                e.AddCut(params[i].value, 0);
                ++e.paramCount;
            }
        }
        ++c.count;
        // Wake the writer only when the ring fills up: waking a sleeping thread costs a few
        // microseconds of the caller's frame, so an ordinary report waits for the writer's
        // next round instead.
        // A dormant writer (a game left standing) is woken by the first report, once.
        if (c.count == c.ring.size() / 2 || std::exchange(c.dormant, false)) wake = true;
    }
    if (wake) c.wake.notify_one();
}

void AnalyticsFileWriter::CheckFolder(std::function<void(bool)> done) {
    if (!done) return;
    Core& c = *mCore;
    {
        std::lock_guard<std::mutex> lock(c.lock);
        c.checks.push_back(std::move(done));
    }
    c.wake.notify_one();
}

bool AnalyticsFileWriter::Flush() {
    Core& c = *mCore;
    std::unique_lock<std::mutex> lock(c.lock);
    const std::uint64_t target = c.nextSeq;
    const auto finished = [&] { return c.doneSeq >= target && c.checks.empty() && !c.checksRunning; };
    if (finished()) return true;
    c.flushTarget = std::max(c.flushTarget, target);
    c.wake.notify_one();
    if (c.written.wait_for(lock, c.options.deadline, finished)) return true;
    c.stuck = true;
    return false;
}

std::uint64_t AnalyticsFileWriter::droppedCount() const {
    std::lock_guard<std::mutex> lock(mCore->lock);
    return mCore->dropped;
}

std::uint64_t AnalyticsFileWriter::failedCount() const {
    std::lock_guard<std::mutex> lock(mCore->lock);
    return mCore->failedEntries;
}

const std::filesystem::path& AnalyticsFileWriter::folder() const { return mCore->options.folder; }

void AnalyticsFileWriter::Core::Run() {
    Entry entry;
    std::unique_lock<std::mutex> guard(lock);
    const auto urgent = [&] { return stop || !checks.empty() || flushTarget > doneSeq; };
    int quietRounds = 0;
    for (;;) {
        // One round every BATCH_DELAY picks up whatever came meanwhile; a full half ring, a
        // flush, a folder check or the stop wake it early. Rounds that find nothing space out
        // (up to 8 times the delay), and after a few the writer sleeps until a report comes,
        // so a game left standing never wakes this thread.
        if (!urgent() && count < ring.size() / 2) {
            if (quietRounds >= kRoundsBeforeDormant && count == 0) {
                dormant = true;
                wake.wait(guard, [&] { return urgent() || count > 0; });
                dormant = false;
            } else {
                wake.wait_for(guard, BATCH_DELAY * (1 << std::min(quietRounds, 3)),
                              [&] { return urgent() || count >= ring.size() / 2; });
            }
            if (count == 0 && !urgent()) {
                ++quietRounds;
                continue;
            }
        }
        quietRounds = 0;
        if (!checks.empty()) {
            std::vector<std::function<void(bool)>> asked = std::move(checks);
            checks.clear();
            checksRunning = true;
            guard.unlock();
            folderFailed = false;  // a check tries again
            bool writable = OpenFolder();
            for (int s = 0; s < STREAM_COUNT; ++s) {
                files[s].failed = false;
                writable = OpenFile(s) && writable;
            }
            guard.lock();
            if (!abandoned) {
                inCallback = true;
                guard.unlock();
                for (auto& done : asked) done(writable);
                guard.lock();
                inCallback = false;
            }
            checksRunning = false;
            written.notify_all();
        }
        std::uint64_t failed = 0, lackingRoom = 0;
        bool haveRoom = true;
        if (count > 0) {  // the file system is asked outside the lock
            guard.unlock();
            haveRoom = Room();
            guard.lock();
        }
        while (count > 0) {
            // One at a time, copying only the used bytes: the lock changes hands between
            // entries, so a caller on the main thread never waits behind a whole batch.
            entry.CopyFrom(ring[head]);
            head = (head + 1) % ring.size();
            --count;
            const std::uint64_t droppedBefore = std::exchange(droppedUnreported, 0);
            guard.unlock();
            if (!haveRoom) {
                spaceDropped += droppedBefore + 1;
                ++lackingRoom;
            } else {
                if (!WriteEntry(entry, droppedBefore + std::exchange(spaceDropped, 0))) ++failed;
                const File& f = files[static_cast<int>(entry.stream)];
                if (f.pending.size() >= kWriteChunk) {
                    FlushFile(static_cast<int>(entry.stream));
                    haveRoom = Room();
                }
            }
            guard.lock();
        }
        const std::uint64_t done = nextSeq;  // everything queued so far is written or dropped
        const bool stopping = stop;
        guard.unlock();
        FlushFiles();
        if (stopping) CloseFiles();
        guard.lock();
        failedEntries += failed;
        dropped += lackingRoom;
        doneSeq = done;
        if (stopping && count == 0 && checks.empty()) {
            finished = true;
            written.notify_all();
            return;
        }
        written.notify_all();
    }
}

bool AnalyticsFileWriter::Core::Room() {
    if (options.reserveBytes == 0) return true;
    std::filesystem::path dataFolder = options.folder.parent_path();
    if (dataFolder.empty()) dataFolder = ".";
    const std::optional<std::uintmax_t> free = options.freeBytes ? options.freeBytes(dataFolder) : StatvfsFree(dataFolder);
    const bool now = !free || *free >= options.reserveBytes;  // a file system that cannot tell is not held back
    if (now != room) {
        if (!now) {
            std::cerr << "analytics: less than " << Mb(options.reserveBytes) << " free on " << dataFolder.string()
                      << "; events are not kept until there is room\n";
        } else {
            std::cerr << "analytics: there is room on " << dataFolder.string() << " again; events are kept\n";
        }
        room = now;
    }
    return now;
}

bool AnalyticsFileWriter::Core::WriteEntry(const Entry& e, std::uint64_t droppedBefore) {
    const int s = static_cast<int>(e.stream);
    if (!OpenFile(s)) return false;
    line.clear();
    if (droppedBefore) {
        line += "{\"event\":\"entries_dropped\",\"count\":";
        AppendNumber(line, droppedBefore);
        line += "}\n";
    }
    line += "{\"seq\":";
    AppendNumber(line, e.seq);
    if (e.hasTime) {
        line += ",\"time\":";
        AppendNumber(line, static_cast<std::int64_t>(e.time));
    }
    std::size_t i = 0;
    for (std::size_t f = 0; f < e.fieldCount; ++f) {
        line += ',';
        AppendJsonString(line, e.String(i++));
        line += ':';
        const std::string_view value = e.String(i++);
        if (e.kinds[f] == FieldKind::Raw) {
            line += value.empty() ? std::string_view("null") : value;
        } else {
            AppendJsonString(line, value);
        }
    }
    if (e.hasParams) {
        line += ',';
        AppendJsonString(line, e.String(i++));
        line += ":{";
        for (std::size_t p = 0; p < e.paramCount; ++p) {
            if (p) line += ',';
            AppendJsonString(line, e.String(i++));
            line += ':';
            AppendJsonString(line, e.String(i++));
        }
        line += '}';
    }
    if (e.truncated) line += ",\"truncated\":true";
    line += "}\n";

    if (files[s].size > 0 && files[s].size + line.size() > FileLimit()) {
        if (!FlushFile(s)) return false;
        Rotate(s);
        if (!OpenFile(s)) return false;
    }
    MakeRoomFor(line.size());
    File& file = files[s];
    file.pending += line;
    file.size += line.size();
    ++file.pendingLines;
    return true;
}

bool AnalyticsFileWriter::Core::OpenFolder() {
    if (dirFd >= 0) return true;
    if (folderFailed) return false;
    std::error_code ec;
    if (!options.folder.parent_path().empty()) std::filesystem::create_directories(options.folder.parent_path(), ec);
    if (::mkdir(options.folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::cerr << "analytics: cannot make " << options.folder.string() << ": " << std::strerror(errno)
                  << "; events are not kept\n";
        folderFailed = true;
        return false;
    }
    // The folder itself, not a link to somewhere else.
    dirFd = ::open(options.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        const int err = errno;
        std::cerr << "analytics: cannot use " << options.folder.string() << ": "
                  << (err == ELOOP || err == ENOTDIR ? "it is a link or not a folder" : std::strerror(err))
                  << "; events are not kept\n";
        folderFailed = true;
        return false;
    }
    ScanRotated();
    return true;
}

bool AnalyticsFileWriter::Core::OpenFile(int s) {
    File& file = files[s];
    if (file.fd >= 0) return true;
    if (file.failed || !OpenFolder()) return false;
    if (options.beforeOpen) options.beforeOpen();
    const std::string name(FILE_NAMES[s]);
    // Never blocking (a named pipe with no reader would hold the thread for ever), never
    // through a link; and then only a regular file is written.
    const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    const int err = errno;
    struct stat st {};
    const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!regular) {
        const bool notAFile = fd >= 0 || err == ELOOP || err == ENXIO;
        std::cerr << "analytics: cannot write " << Path(name).string() << ": "
                  << (notAFile ? "it is not a regular file (a link, a pipe or a device)" : std::strerror(err)) << "; events are not kept\n";
        if (fd >= 0) ::close(fd);
        file.failed = true;
        return false;
    }
    file.fd = fd;
    file.size = static_cast<std::uintmax_t>(st.st_size);
    file.pending.clear();
    file.pendingLines = 0;
    // A line torn by a kill mid-write is ended, so the next one starts a line of its own.
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
        file.pending += '\n';
        ++file.size;
    }
    return true;
}

void AnalyticsFileWriter::Core::CloseFile(int s) {
    File& file = files[s];
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    file.size = 0;
    file.pending.clear();
    file.pendingLines = 0;
}

bool AnalyticsFileWriter::Core::FlushFile(int s) {
    File& file = files[s];
    if (file.fd < 0 || file.pending.empty()) return true;
    if (WriteAll(file.fd, file.pending)) {
        file.pending.clear();
        file.pendingLines = 0;
        return true;
    }
    std::cerr << "analytics: could not write " << Path(FILE_NAMES[s]).string() << ": " << std::strerror(errno) << "\n";
    const std::uint64_t lost = file.pendingLines;
    CloseFile(s);
    file.failed = true;
    std::lock_guard<std::mutex> guard(lock);
    failedEntries += lost;
    return false;
}

void AnalyticsFileWriter::Core::Rotate(int s) {
    CloseFile(s);
    const std::string base(FILE_NAMES[s]);
    const auto numbered = [&](int n) { return base + "." + std::to_string(n); };
    if (options.keptFiles <= 0) {
        ::unlinkat(dirFd, base.c_str(), 0);
    } else {
        ::unlinkat(dirFd, numbered(options.keptFiles).c_str(), 0);
        for (int n = options.keptFiles - 1; n >= 1; --n)
            ::renameat(dirFd, numbered(n).c_str(), dirFd, numbered(n + 1).c_str());
        ::renameat(dirFd, base.c_str(), dirFd, numbered(1).c_str());
    }
    ScanRotated();
}

void AnalyticsFileWriter::Core::ScanRotated() {
    rotated.clear();
    rotatedBytes = 0;
    const int fd = ::dup(dirFd);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    ::rewinddir(dir);  // the duplicate shares its position with dirFd
    while (const dirent* d = ::readdir(dir)) {
        const std::string_view name = d->d_name;
        for (const std::string_view base : FILE_NAMES) {
            if (name.size() <= base.size() + 1 || name.substr(0, base.size()) != base || name[base.size()] != '.')
                continue;
            const std::string_view digits = name.substr(base.size() + 1);
            int number = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || number <= 0) continue;
            struct stat st {};
            if (::fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
            rotated.push_back({std::string(name), static_cast<std::uintmax_t>(st.st_size), st.st_mtim, number});
            rotatedBytes += static_cast<std::uintmax_t>(st.st_size);
        }
    }
    ::closedir(dir);
}

void AnalyticsFileWriter::Core::MakeRoomFor(std::uintmax_t more) {
    const auto total = [&] {
        std::uintmax_t t = rotatedBytes + more;
        for (const File& f : files) t += f.size;
        return t;
    };
    while (!rotated.empty() && total() > options.maxFolderBytes) {
        // The oldest copy: the earliest written, and of two as old the higher number.
        const auto oldest = std::min_element(rotated.begin(), rotated.end(), [](const Rotated& a, const Rotated& b) {
            if (a.mtime.tv_sec != b.mtime.tv_sec) return a.mtime.tv_sec < b.mtime.tv_sec;
            if (a.mtime.tv_nsec != b.mtime.tv_nsec) return a.mtime.tv_nsec < b.mtime.tv_nsec;
            return a.number > b.number;
        });
        ::unlinkat(dirFd, oldest->name.c_str(), 0);
        rotatedBytes -= oldest->size;
        rotated.erase(oldest);
    }
}

void AnalyticsFileWriter::Core::FlushFiles() {
    for (int s = 0; s < STREAM_COUNT; ++s) FlushFile(s);
}

void AnalyticsFileWriter::Core::CloseFiles() {
    FlushFiles();
    for (int s = 0; s < STREAM_COUNT; ++s) CloseFile(s);
    if (dirFd >= 0) ::close(dirFd);
    dirFd = -1;
}

}  // namespace services
