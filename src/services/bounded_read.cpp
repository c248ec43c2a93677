/*
 * Reads a regular file into memory up to a size cap and reports failures as a status with a text
 * instead of throwing for them. The file is opened first and then examined and read through the
 * same descriptor, so a path replaced meanwhile doesn't mix two files.
 */
#include "services/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace services {

namespace {

BoundedRead Fail(ReadStatus status, std::string error, int err = 0) {
    BoundedRead r;
    r.status = status;
    r.error = std::move(error);
    r.err = err;
    return r;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Exact multiples of kMiB are shown in MB, anything else in bytes, so the message never rounds the
// limit.
std::string SizeText(std::size_t bytes) {
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Closes the descriptor on whichever return path is taken.
class Fd {
public:
    explicit Fd(int fd) : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) ::close(mFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

}  // namespace

BoundedRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Non-blocking so that opening a FIFO with no writer returns at once.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return Fail(ReadStatus::NotFound, "does not exist", err);
        if (err == EISDIR) return Fail(ReadStatus::Directory, "is a directory");
        return Fail(ReadStatus::Unreadable, "cannot be read (" + ErrnoText(err) + ")", err);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        const int err = errno;
        return Fail(ReadStatus::Unreadable, "cannot be examined (" + ErrnoText(err) + ")", err);
    }
    if (S_ISDIR(st.st_mode)) return Fail(ReadStatus::Directory, "is a directory");
    if (!S_ISREG(st.st_mode)) return Fail(ReadStatus::NotRegular, "is not a regular file");
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Fail(ReadStatus::TooLarge, "is larger than " + SizeText(maxBytes));

    BoundedRead r;
    // One byte beyond the size seen, so a file that grows while it is read still meets the cap.
    r.text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // With a cap of 100 and 100 bytes seen, the buffer holds 101. Filling it proves the file
        // too large; otherwise a full buffer doubles, up to one byte past the cap.
        if (got == r.text.size()) {
            if (got > maxBytes) return Fail(ReadStatus::TooLarge, "is larger than " + SizeText(maxBytes));
            r.text.resize(std::min(maxBytes + 1, 2 * got));
        }
        const ssize_t n = ::read(fd.get(), r.text.data() + got, r.text.size() - got);
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply repeated.
            if (errno == EINTR) continue;
            const int err = errno;
            return Fail(ReadStatus::Unreadable, "cannot be read (" + ErrnoText(err) + ")", err);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return Fail(ReadStatus::TooLarge, "is larger than " + SizeText(maxBytes));
    // Cuts off the spare room, also when the file shrank after its size was taken.
    r.text.resize(got);
    return r;
}

}  // namespace services
