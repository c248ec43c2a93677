/*
 * Takes analytics events from calling threads and writes them as JSON lines on one writer thread.
 * Append copies an event into a ring slot under mLock; Run copies it out again, releases the lock
 * and lets WriteEntry format it, rotate the file if needed and write. Sequence numbers tie the two
 * sides together: mNextSeq counts what was queued, mDoneSeq what was dealt with, and Flush waits
 * for the second to catch up. The file handles and mLine are used by the writer thread alone, so
 * they need no lock.
 */
#include "services/analytics_file_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>
#include <system_error>
#include <utility>

namespace services {

namespace {

// A burst of reports (a scene change, a menu visit) reaches the disk in one go.
constexpr std::chrono::milliseconds BATCH_DELAY{200};

// Quotes, backslashes and control bytes are escaped, so a value can't end its string or its line
// early. The unsigned cast keeps UTF-8 bytes from 0x80 up from looking negative and being taken
// for control codes; they pass through unchanged. Byte 0x1b, for example, ends in the hex digits
// 001b.
void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char HEX[] = "0123456789abcdef";
                    out += "\\u00";
                    out += HEX[(c >> 4) & 0xf];
                    out += HEX[c & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, std::uint64_t v) {
    // The longest 64-bit values take 20 characters, sign included, so the conversion can't run out
    // of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendNumber(std::string& out, std::int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace

// Packs a string behind the previous one and records where it ends. When the text is full, later
// strings are stored empty but still counted, so the key and value positions WriteEntry relies on
// don't shift.
void AnalyticsFileWriter::Entry::Add(std::string_view s) {
    const std::size_t used = stringCount ? ends[stringCount - 1] : 0;
    std::size_t n = std::min(s.size(), TEXT_BYTES - used);
    if (n < s.size()) {
        truncated = true;
        // Never cut inside a UTF-8 sequence.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    }
    if (n) std::memcpy(text + used, s.data(), n);
    ends[stringCount++] = static_cast<std::uint16_t>(used + n);
}

// Copies only the used part of ends and text, which keeps the time under the lock short. A new
// member of Entry must be added here too, or the writer sees a stale value.
void AnalyticsFileWriter::Entry::CopyFrom(const Entry& o) {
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

// A string starts where the one before it ended. The view points into this entry and holds only
// until the entry is overwritten.
std::string_view AnalyticsFileWriter::Entry::String(std::size_t i) const {
    const std::size_t begin = i ? ends[i - 1] : 0;
    return {text + begin, ends[i] - begin};
}

AnalyticsFileWriter::AnalyticsFileWriter(Options options)
    : mOptions(std::move(options)), mRing(std::max<std::size_t>(mOptions.capacity, 1)) {
    mLine.reserve(2 * TEXT_BYTES);
    // Started last, since Run uses the ring, the lock and the options at once.
    mThread = std::thread([this] { Run(); });
}

AnalyticsFileWriter::~AnalyticsFileWriter() {
    {
        // Set under the lock so the writer can't miss it between testing its condition and going
        // to sleep.
        std::lock_guard<std::mutex> lock(mLock);
        mStop = true;
    }
    mWake.notify_one();
    mThread.join();
}

void AnalyticsFileWriter::Append(Stream stream, std::span<const Field> fields, std::string_view paramsKey,
                                 platform::AnalyticsParams params) {
    // Read before taking the lock to keep the locked part short. With several callers the times
    // may therefore be slightly out of order; seq gives the queueing order.
    const platform::FileTime now = mOptions.clock ? mOptions.clock->NowFileTime() : 0;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mLock);
        // In a ring of 4 with head 1, a fifth entry moves the head to 2 and is written into slot
        // 1, where the oldest was. mDropped keeps the total; mDroppedUnreported is the part not
        // yet passed to WriteEntry.
        if (mCount == mRing.size()) {  // the oldest makes room
            mHead = (mHead + 1) % mRing.size();
            --mCount;
            ++mDropped;
            ++mDroppedUnreported;
        }
        Entry& e = mRing[(mHead + mCount) % mRing.size()];
        e.seq = mNextSeq++;
        e.time = now;
        e.hasTime = mOptions.clock != nullptr;
        e.stream = stream;
        // Must come before the calls to Add, which can also set the flag. The slot still holds an
        // older entry, so stringCount is reset as well.
        e.truncated = fields.size() > MAX_FIELDS || params.size() > MAX_PARAMS;
        e.stringCount = 0;
        e.fieldCount = static_cast<std::uint8_t>(std::min(fields.size(), MAX_FIELDS));
        for (std::size_t i = 0; i < e.fieldCount; ++i) {
            e.kinds[i] = fields[i].kind;
            e.Add(fields[i].key);
            e.Add(fields[i].value);
        }
        e.hasParams = !paramsKey.empty();
        e.paramCount = 0;
        if (e.hasParams) {
            e.Add(paramsKey);
            e.paramCount = static_cast<std::uint8_t>(std::min(params.size(), MAX_PARAMS));
            for (std::size_t i = 0; i < e.paramCount; ++i) {
                e.Add(params[i].key);
                e.Add(params[i].value);
            }
        }
        ++mCount;
        // Wake the writer only when the ring fills up: waking a sleeping thread costs a few
        // microseconds of the caller's frame, so an ordinary report waits for the writer's
        // next round instead.
        // A dormant writer (a game left standing) is woken by the first report, once.
        if (mCount == mRing.size() / 2 || std::exchange(mDormant, false)) wake = true;
    }
    if (wake) mWake.notify_one();
}

// done runs on the writer thread without the lock, so it may call Append. It must not call Flush,
// which would wait for the very check that is running.
void AnalyticsFileWriter::CheckFolder(std::function<void(bool)> done) {
    if (!done) return;
    {
        std::lock_guard<std::mutex> lock(mLock);
        mChecks.push_back(std::move(done));
    }
    mWake.notify_one();
}

void AnalyticsFileWriter::Flush() {
    std::unique_lock<std::mutex> lock(mLock);
    // The number the next entry will get. With entries 0 to 4 queued the target is 5, reached once
    // mDoneSeq is 5.
    const std::uint64_t target = mNextSeq;
    const auto finished = [&] { return mDoneSeq >= target && mChecks.empty() && !mChecksRunning; };
    if (finished()) return;
    // The maximum keeps a flush from lowering the target of another one still waiting.
    mFlushTarget = std::max(mFlushTarget, target);
    mWake.notify_one();
    mWritten.wait(lock, finished);
}

std::uint64_t AnalyticsFileWriter::droppedCount() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mDropped;
}

std::uint64_t AnalyticsFileWriter::failedCount() const {
    std::lock_guard<std::mutex> lock(mLock);
    return mFailed;
}

namespace {
constexpr int kRoundsBeforeDormant = 6;  // about 5 s with nothing to write
}  // namespace

// Holds the lock except around file work and callbacks. A round waits, answers folder checks,
// drains the ring, flushes the files and then publishes its progress.
void AnalyticsFileWriter::Run() {
    Entry entry;
    std::unique_lock<std::mutex> lock(mLock);
    const auto urgent = [&] { return mStop || !mChecks.empty() || mFlushTarget > mDoneSeq; };
    int quietRounds = 0;
    for (;;) {
        // One round every BATCH_DELAY picks up whatever came meanwhile; a full half ring, a
        // flush, a folder check or the stop wake it early. Rounds that find nothing space out
        // (up to 8 times the delay), and after a few the writer sleeps until a report comes,
        // so a game left standing never wakes this thread.
        if (!urgent() && mCount < mRing.size() / 2) {
            if (quietRounds >= kRoundsBeforeDormant && mCount == 0) {
                mDormant = true;
                mWake.wait(lock, [&] { return urgent() || mCount > 0; });
                mDormant = false;
            } else {
                // Quiet rounds wait 200, 400, 800 and then 1600 ms; six of them come to 6.2 s
                // before the writer goes dormant.
                mWake.wait_for(lock, BATCH_DELAY * (1 << std::min(quietRounds, 3)),
                               [&] { return urgent() || mCount >= mRing.size() / 2; });
            }
            if (mCount == 0 && !urgent()) {
                ++quietRounds;
                continue;
            }
        }
        quietRounds = 0;
        if (!mChecks.empty()) {
            // Taken out under the lock so the callbacks can run without it; mChecksRunning keeps
            // Flush waiting although the list is already empty.
            std::vector<std::function<void(bool)>> checks = std::move(mChecks);
            mChecks.clear();
            mChecksRunning = true;
            lock.unlock();
            bool writable = true;
            for (int s = 0; s < STREAM_COUNT; ++s) {
                mFiles[s].failed = false;  // a check tries again
                // OpenFile stands first so that a failure of one file doesn't skip the attempt on
                // the other.
                writable = OpenFile(s) && writable;
            }
            for (auto& done : checks) done(writable);
            lock.lock();
            mChecksRunning = false;
        }
        std::uint64_t failed = 0;
        while (mCount > 0) {
            // One at a time, copying only the used bytes: the lock changes hands between
            // entries, so a caller on the main thread never waits behind a whole batch.
            entry.CopyFrom(mRing[mHead]);
            mHead = (mHead + 1) % mRing.size();
            --mCount;
            const std::uint64_t dropped = std::exchange(mDroppedUnreported, 0);
            lock.unlock();
            if (!WriteEntry(entry, dropped)) ++failed;
            lock.lock();
        }
        // Read under the same lock that found the ring empty. Entries queued during the file flush
        // below get higher numbers and belong to the next round.
        const std::uint64_t done = mNextSeq;  // everything queued so far is written or dropped
        const bool stop = mStop;
        lock.unlock();
        FlushFiles();
        if (stop) CloseFiles();
        lock.lock();
        // Updated before the waiters wake, so failedCount already includes this round when Flush
        // returns.
        mFailed += failed;
        mDoneSeq = done;
        mWritten.notify_all();
        // Something may have been queued while the lock was free; then another round runs, and
        // OpenFile reopens what was closed.
        if (stop && mCount == 0 && mChecks.empty()) return;
    }
}

// Builds the whole line before writing, as its length decides about rotation. The strings are read
// back in exactly the order Append added them, so the two must change together.
bool AnalyticsFileWriter::WriteEntry(const Entry& e, std::uint64_t droppedBefore) {
    const int s = static_cast<int>(e.stream);
    if (!OpenFile(s)) return false;
    mLine.clear();
    if (droppedBefore) {
        mLine += "{\"event\":\"entries_dropped\",\"count\":";
        AppendNumber(mLine, droppedBefore);
        mLine += "}\n";
    }
    mLine += "{\"seq\":";
    AppendNumber(mLine, e.seq);
    if (e.hasTime) {
        mLine += ",\"time\":";
        AppendNumber(mLine, static_cast<std::int64_t>(e.time));
    }
    std::size_t i = 0;
    for (std::size_t f = 0; f < e.fieldCount; ++f) {
        mLine += ',';
        AppendJsonString(mLine, e.String(i++));
        mLine += ':';
        const std::string_view value = e.String(i++);
        if (e.kinds[f] == FieldKind::Raw) {
            // An empty raw value would leave nothing after the colon; null keeps the line valid
            // JSON.
            mLine += value.empty() ? std::string_view("null") : value;
        } else {
            AppendJsonString(mLine, value);
        }
    }
    if (e.hasParams) {
        mLine += ',';
        AppendJsonString(mLine, e.String(i++));
        mLine += ":{";
        for (std::size_t p = 0; p < e.paramCount; ++p) {
            if (p) mLine += ',';
            AppendJsonString(mLine, e.String(i++));
            mLine += ':';
            AppendJsonString(mLine, e.String(i++));
        }
        mLine += '}';
    }
    if (e.truncated) mLine += ",\"truncated\":true";
    mLine += "}\n";

    File& file = mFiles[s];
    // With a limit of 1000, a file of 900 bytes and a line of 150 rotates, while a line of 100
    // still fits. An empty file takes a line of any length, since rotating wouldn't help.
    if (file.size > 0 && file.size + mLine.size() > mOptions.maxFileBytes) {
        Rotate(s);
        if (!OpenFile(s)) return false;
    }
    if (std::fwrite(mLine.data(), 1, mLine.size(), file.handle) != mLine.size()) {
        std::cerr << "analytics: could not write " << (mOptions.folder / FILE_NAMES[s]).string() << ": "
                  << std::strerror(errno) << "\n";
        std::fclose(file.handle);
        file.handle = nullptr;
        // Later entries of this stream fail at OpenFile without another message until a folder
        // check clears the flag.
        file.failed = true;
        return false;
    }
    file.size += mLine.size();
    return true;
}

bool AnalyticsFileWriter::OpenFile(int s) {
    File& file = mFiles[s];
    if (file.handle) return true;
    if (file.failed) return false;
    const std::filesystem::path path = mOptions.folder / FILE_NAMES[s];
    std::error_code ec;
    std::filesystem::create_directories(mOptions.folder, ec);
    file.handle = std::fopen(path.c_str(), "ab");
    if (!file.handle) {
        std::cerr << "analytics: cannot write " << path.string() << ": " << std::strerror(errno)
                  << "; events are not kept\n";
        file.failed = true;
        return false;
    }
    // Appending continues a file from an earlier run, so its present size counts towards the
    // limit; if it can't be read, counting starts at 0.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    file.size = ec ? 0 : size;
    return true;
}

// Leaves the stream closed, so the caller must open it again. With three kept copies, .3 is
// removed, .2 becomes .3, .1 becomes .2 and the current file becomes .1.
void AnalyticsFileWriter::Rotate(int s) {
    File& file = mFiles[s];
    std::fclose(file.handle);
    file.handle = nullptr;
    file.size = 0;
    const std::filesystem::path base = mOptions.folder / FILE_NAMES[s];
    const auto numbered = [&](int n) {
        std::filesystem::path p = base;
        p += "." + std::to_string(n);
        return p;
    };
    std::error_code ec;
    if (mOptions.keptFiles <= 0) {
        std::filesystem::remove(base, ec);
        return;
    }
    std::filesystem::remove(numbered(mOptions.keptFiles), ec);
    // Goes from the highest number down so no copy lands on one not yet moved. Errors are ignored
    // because early on the numbered files don't exist.
    for (int n = mOptions.keptFiles - 1; n >= 1; --n) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    std::filesystem::rename(base, numbered(1), ec);
}

void AnalyticsFileWriter::FlushFiles() {
    for (File& f : mFiles)
        if (f.handle) std::fflush(f.handle);
}

void AnalyticsFileWriter::CloseFiles() {
    for (File& f : mFiles) {
        // Clearing the handle afterwards lets OpenFile open the file again.
        if (f.handle) std::fclose(f.handle);
        f.handle = nullptr;
    }
}

}  // namespace services
