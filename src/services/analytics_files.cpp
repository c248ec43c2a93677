// The writer thread's work on the folder and its files: lines made, written, flushed,
// rotated and kept under the cap, and the free space watched.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "services/analytics_file_core.h"

namespace services {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Whole mebibytes, rounded down: 16777216 bytes give "16 MB", and anything under 1048576 gives "0
// MB".
std::string Mb(std::uintmax_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The length of the well-formed UTF-8 sequence at the start of s, or 0; `bad` gets how many
// bytes the ill-formed one spans, so it becomes one replacement character.
std::size_t Utf8Sequence(std::string_view s, std::size_t& bad) {
    // s must not be empty, since its first byte is read at once. The cast matters where char is
    // signed: a byte such as 0xE2 would otherwise compare as negative.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0)
            lo = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;  // nothing past U+10FFFF
    }
    bad = 1;
    if (n == 0) return 0;
    // bad grows only past bytes that fitted. E2 82 followed by 'A' stops at the 'A' with bad = 2,
    // so both bytes become one replacement and the 'A' is read afresh. ED A0 80 fails at its
    // second byte with bad = 1, and the two left over are then refused one by one: three
    // replacements.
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

// Takes integers of up to 64 bits: the longest, such as 18446744073709551615, has 20 characters
// and fits the buffer. to_chars writes no terminator, so the length comes from r.ptr.
template <typename T>
void AppendNumber(std::string& out, T v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Counts the blocks open to unprivileged processes (f_bavail) rather than all free ones, in units
// of f_frsize.
std::optional<std::uintmax_t> StatvfsFree(const std::filesystem::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
    return static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
}

// A write may take only part of the bytes, so the loop goes on from where it stopped. On false
// errno tells the cause, which FlushFile prints; a write that takes nothing sets none, hence the
// EIO.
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

// Asks about the parent, as the folder itself may not exist yet. A reserve of 0 turns the check
// off. Exactly the reserve still counts as room, and a message appears only when the answer
// changes, not in each round.
bool AnalyticsFileWriter::Core::Room() {
    if (options.reserveBytes == 0) return true;
    std::filesystem::path dataFolder = options.folder.parent_path();
    // A bare relative name such as "events" has an empty parent path, which means the current
    // directory.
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

// Builds the line and adds it to the file's pending text; the bytes reach the system later,
// through FlushFile. True therefore means queued: should that flush fail, FlushFile counts the
// entry through pendingLines.
bool AnalyticsFileWriter::Core::WriteEntry(const Entry& e, std::uint64_t droppedBefore) {
    const int s = static_cast<int>(e.stream);
    if (!OpenFile(s)) return false;
    line.clear();
    // The notice shares the buffer with the entry that follows it, so both go to the same file,
    // and the size checks below cover the two together.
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
    // i walks the strings in the order Append stored them: key and value of each field, the params
    // key, then key and value of each param. A change to the order on one side must be made on the
    // other.
    std::size_t i = 0;
    for (std::size_t f = 0; f < e.fieldCount; ++f) {
        line += ',';
        AppendJsonString(line, e.String(i++));
        line += ':';
        const std::string_view value = e.String(i++);
        if (e.kinds[f] == FieldKind::Raw) {
            // Append stores an empty string for a raw value that did not fit; a bare nothing after
            // the colon would break the JSON.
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

    // With a limit of 1048576, a file of 1048500 bytes and a line of 100 would reach 1048600, so
    // it is rotated first. An empty file is never rotated, so a line longer than the limit is
    // still written. The flush must come before Rotate, which closes the file and discards what is
    // pending.
    if (files[s].size > 0 && files[s].size + line.size() > FileLimit()) {
        if (!FlushFile(s)) return false;
        Rotate(s);
        if (!OpenFile(s)) return false;
    }
    // Done after any rotation, because the file just closed now counts among the rotated copies.
    MakeRoomFor(line.size());
    File& file = files[s];
    file.pending += line;
    file.size += line.size();
    ++file.pendingLines;
    return true;
}

// Opens the folder once and keeps dirFd for the work relative to it. A failure is remembered in
// folderFailed, so later entries fail quickly and without another message until a folder check
// clears it.
bool AnalyticsFileWriter::Core::OpenFolder() {
    if (dirFd >= 0) return true;
    if (folderFailed) return false;
    std::error_code ec;
    // An error here is left to the mkdir below, which then fails and reports it.
    if (!options.folder.parent_path().empty()) std::filesystem::create_directories(options.folder.parent_path(), ec);
    // EEXIST says only that something has this name; the open that follows decides whether it is a
    // folder.
    if (::mkdir(options.folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::cerr << "analytics: cannot make " << options.folder.string() << ": " << std::strerror(errno)
                  << "; events are not kept\n";
        folderFailed = true;
        return false;
    }
    // The folder itself, not a link to somewhere else.
    dirFd = ::open(options.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        // Kept at once, since the output calls may change errno.
        const int err = errno;
        std::cerr << "analytics: cannot use " << options.folder.string() << ": "
                  << (err == ELOOP || err == ENOTDIR ? "it is a link or not a folder" : std::strerror(err))
                  << "; events are not kept\n";
        folderFailed = true;
        return false;
    }
    // Copies left by earlier runs count towards the folder's cap too. The scan needs dirFd open.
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
    // A pipe can be opened without an error, so success alone proves nothing; the type is read
    // from the descriptor, which cannot be swapped between check and use as a path could.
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
    // Starting from the size on disk makes the limits hold across runs.
    file.size = static_cast<std::uintmax_t>(st.st_size);
    file.pending.clear();
    file.pendingLines = 0;
    // A line torn by a kill mid-write is ended, so the next one starts a line of its own.
    char last = '\n';
    // This read is why the file is opened for reading as well. If it fails, last keeps its '\n'
    // and nothing is added. The newline counts towards size but not pendingLines, as it is no
    // entry.
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
        file.pending += '\n';
        ++file.size;
    }
    return true;
}

// Discards pending text without counting it, so callers flush first or note the loss. The failed
// flag is left as it is.
void AnalyticsFileWriter::Core::CloseFile(int s) {
    File& file = files[s];
    if (file.fd >= 0) ::close(file.fd);
    file.fd = -1;
    file.size = 0;
    file.pending.clear();
    file.pendingLines = 0;
}

// Must be called without the lock, which it takes itself on failure; the mutex is not recursive.
bool AnalyticsFileWriter::Core::FlushFile(int s) {
    File& file = files[s];
    if (file.fd < 0 || file.pending.empty()) return true;
    if (WriteAll(file.fd, file.pending)) {
        file.pending.clear();
        file.pendingLines = 0;
        return true;
    }
    std::cerr << "analytics: could not write " << Path(FILE_NAMES[s]).string() << ": " << std::strerror(errno) << "\n";
    // Read before CloseFile sets it to zero.
    const std::uint64_t lost = file.pendingLines;
    CloseFile(s);
    file.failed = true;
    std::lock_guard<std::mutex> guard(lock);
    failedEntries += lost;
    return false;
}

// Closes first, because an open descriptor would follow the file to its new name.
void AnalyticsFileWriter::Core::Rotate(int s) {
    CloseFile(s);
    const std::string base(FILE_NAMES[s]);
    const auto numbered = [&](int n) { return base + "." + std::to_string(n); };
    if (options.keptFiles <= 0) {
        ::unlinkat(dirFd, base.c_str(), 0);
    } else {
        ::unlinkat(dirFd, numbered(options.keptFiles).c_str(), 0);
        // Highest number first, so no rename overwrites a copy still needed. With three kept: .3
        // is removed, .2 becomes .3, .1 becomes .2, and the current file becomes .1. A missing
        // number just makes its rename fail, which does no harm.
        for (int n = options.keptFiles - 1; n >= 1; --n)
            ::renameat(dirFd, numbered(n).c_str(), dirFd, numbered(n + 1).c_str());
        ::renameat(dirFd, base.c_str(), dirFd, numbered(1).c_str());
    }
    ScanRotated();
}

void AnalyticsFileWriter::Core::ScanRotated() {
    rotated.clear();
    rotatedBytes = 0;
    // closedir closes the descriptor it was given, so it gets a duplicate and dirFd stays open.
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
            // The whole suffix must be a positive number that fits an int: "general.jsonl.12" is
            // taken, "general.jsonl.2x" and "general.jsonl.0" are left alone. Numbers above
            // keptFiles are taken too, so they count towards the cap and can be removed.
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
    // The current files count with their pending text, but only rotated copies are ever removed.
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
        // Subtracted before the erase, which invalidates the iterator. The copy leaves the list
        // whether or not the unlink worked, so the loop always ends.
        rotatedBytes -= oldest->size;
        rotated.erase(oldest);
    }
}

// A failure in one stream does not keep the other from being flushed.
void AnalyticsFileWriter::Core::FlushFiles() {
    for (int s = 0; s < STREAM_COUNT; ++s) FlushFile(s);
}

// Flushes first, since CloseFile would discard pending lines. A second call finds everything
// closed and does nothing, which matters because both the stop and the destructor call it.
void AnalyticsFileWriter::Core::CloseFiles() {
    FlushFiles();
    for (int s = 0; s < STREAM_COUNT; ++s) CloseFile(s);
    if (dirFd >= 0) ::close(dirFd);
    dirFd = -1;
}

}  // namespace services
