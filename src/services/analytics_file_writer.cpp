#include "services/analytics_file_writer.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "services/analytics_file_core.h"

namespace services {

namespace {

// A burst of reports (a scene change, a menu visit) reaches the disk in one go.
constexpr std::chrono::milliseconds BATCH_DELAY{200};
constexpr int kRoundsBeforeDormant = 6;  // about 5 s with nothing to write
// Lines are gathered per file and handed to the system in pieces of about this size; the
// free space is looked at again after each.
constexpr std::size_t kWriteChunk = 64 * 1024;

}  // namespace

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

}  // namespace services
