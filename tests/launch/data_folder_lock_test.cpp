// One game per data folder: a second holder is refused, the lock goes with its holder,
// and a holder killed outright leaves the folder free for the next start.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"
#include "services/data_folder_lock.h"

namespace {

using services::DataFolderLock;

// These tests lock one data folder again and again and read each lock's state and message. The
// first two check Held against InUse, with both holders in one process and then in two, and show
// that the folder is free again once the holder's scope ends or its process is killed. The last
// one gets the third state, Failed. Each test has its own temporary folder, so they share nothing
// and can run in any order.
TEST(DataFolderLock, SecondHolderIsRefusedUntilTheFirstGoes) {
    fakes::TempDir dir;
    const auto folder = dir / "data";  // not there yet: the first start makes it
    {
        DataFolderLock first(folder);
        ASSERT_EQ(first.state(), DataFolderLock::State::Held) << first.message();
        EXPECT_TRUE(first.message().empty());
        DataFolderLock second(folder);
        EXPECT_EQ(second.state(), DataFolderLock::State::InUse);
        EXPECT_NE(second.message().find(folder.string()), std::string::npos) << second.message();
        EXPECT_NE(second.message().find("in use"), std::string::npos) << second.message();
        EXPECT_EQ(second.message().find('\n'), std::string::npos);
    }
    // Leaving the block destroyed both locks, the refused one first, so the folder must be free by
    // now.
    DataFolderLock again(folder);
    EXPECT_EQ(again.state(), DataFolderLock::State::Held) << again.message();
    DataFolderLock other(dir / "other");  // another folder is another game
    EXPECT_EQ(other.state(), DataFolderLock::State::Held) << other.message();
}

TEST(DataFolderLock, AHolderKilledOutrightLeavesTheFolderUsable) {
    fakes::TempDir dir;
    const auto folder = dir / "data";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        DataFolderLock held(folder);
        // The byte goes out only after the constructor has returned, so the parent cannot try the
        // folder before the child's attempt is over.
        const char state = held.state() == DataFolderLock::State::Held ? 'H' : 'x';
        if (::write(ready[1], &state, 1) != 1) ::_exit(3);
        for (;;) ::pause();  // until the parent kills it
    }
    ::close(ready[1]);
    // This read blocks until the child reports. The parent has closed its own write end, so a
    // child that dies early gives end of file here, not a hang.
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(state, 'H');
    {
        DataFolderLock whileRunning(folder);
        EXPECT_EQ(whileRunning.state(), DataFolderLock::State::InUse);
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting until the child is gone matters: kill() only sends the signal, and the child could
    // still hold the folder when the next lock is tried.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    DataFolderLock afterKill(folder);
    EXPECT_EQ(afterKill.state(), DataFolderLock::State::Held) << afterKill.message();
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsReportedNotFatal) {
    fakes::TempDir dir;
    // A plain file stands where a parent folder is needed, so the folder cannot be created.
    fakes::WriteFileBytes(dir / "file", "x");
    DataFolderLock lock(dir / "file" / "data");
    EXPECT_EQ(lock.state(), DataFolderLock::State::Failed);
    EXPECT_NE(lock.message().find("blockfall.lock"), std::string::npos) << lock.message();
}

}  // namespace
