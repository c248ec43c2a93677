// SIGTERM and SIGINT taken by the watcher thread, which tells the run to quit.
#include "services/quit_signals.h"

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

TEST(QuitSignals, TermAndIntBecomeAQuitRequestInsteadOfEndingTheProcess) {
    for (const int signal : {SIGTERM, SIGINT}) {
        std::promise<void> told;
        std::future<void> heard = told.get_future();
        bool once = false;
        services::QuitSignals watcher([&] {
            if (!std::exchange(once, true)) told.set_value();
        });
        EXPECT_FALSE(watcher.requested());
        ASSERT_EQ(::kill(::getpid(), signal), 0);  // to the process, as `kill` from a shell sends it
        ASSERT_EQ(heard.wait_for(std::chrono::seconds(30)), std::future_status::ready) << signal;
        EXPECT_TRUE(watcher.requested()) << signal;
    }
}

TEST(QuitSignals, TheWatcherStopsAndTheMaskIsGivenBack) {
    sigset_t before, after;
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &before), 0);
    { services::QuitSignals watcher; }
    ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, nullptr, &after), 0);
    EXPECT_EQ(sigismember(&after, SIGTERM), sigismember(&before, SIGTERM));
    EXPECT_EQ(sigismember(&after, SIGINT), sigismember(&before, SIGINT));
}

}  // namespace
