#pragma once
// One game per data folder: a second window on the same folder would overwrite the first
// one's best scores when it closes. The lock is an flock on a file in the folder, held for
// the run; the kernel drops it when the process ends, however it ends, so no stale lock.
#include <filesystem>
#include <string>

namespace services {

class DataFolderLock {
public:
    enum class State {
        Held,    // this process has the folder
        InUse,   // another process has it
        Failed,  // no lock file could be made (a read-only folder, say); the run goes on unguarded
    };

    // Makes the folder if needed and tries the lock once, without waiting.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return mState; }
    // The one line for stderr when the lock is not held; empty when it is.
    const std::string& message() const { return mMessage; }

    static constexpr const char* FILE_NAME = "blockfall.lock";

private:
    int mFd = -1;
    State mState = State::Failed;
    std::string mMessage;
};

}  // namespace services
