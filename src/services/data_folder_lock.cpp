#include "services/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace services {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / FILE_NAME;
    // Close-on-exec: a browser started for a link must not inherit the lock and keep it
    // after the game has gone.
    mFd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (mFd < 0) {
        mMessage = "blockfall: cannot make the lock file '" + file.string() + "' (" + std::strerror(errno) +
                   "); another game on this data folder would not be noticed";
        return;
    }
    int rc = 0;
    do rc = ::flock(mFd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        mState = State::Held;
        return;
    }
    const int err = errno;
    ::close(mFd);
    mFd = -1;
    if (err == EWOULDBLOCK) {
        mState = State::InUse;
        mMessage = "blockfall: the data folder '" + folder.string() +
                   "' is in use by another Blockfall; close that one, or start with --data-dir DIR";
    } else {
        mMessage = "blockfall: cannot lock '" + file.string() + "' (" + std::strerror(err) +
                   "); another game on this data folder would not be noticed";
    }
}

DataFolderLock::~DataFolderLock() {
    // Closing the only descriptor lets go of the lock; the file stays for the next run.
    if (mFd >= 0) ::close(mFd);
}

}  // namespace services
