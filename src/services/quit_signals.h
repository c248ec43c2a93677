#pragma once
// SIGINT and SIGTERM as a request to quit. A thread of their own takes them, whichever thread
// the system would have handed them to, so the game ends the normal way (settings saved,
// analytics written) and never mid-frame.
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace services {

class QuitSignals {
public:
    // Make it before any other thread starts: the threads made later inherit the blocked
    // signals, so none of them takes one instead of the watcher. `told` runs on the watcher's
    // thread at each signal (for waking a loop that waits); it must be thread-safe.
    explicit QuitSignals(std::function<void()> told = {});
    // Stops the watcher; this thread gets its earlier signal mask back.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Any thread: a signal came.
    bool requested() const { return mRequested.load(std::memory_order_acquire); }

private:
    void Watch();

    std::function<void()> mTold;
    sigset_t mSignals{};
    sigset_t mOldMask{};
    bool mBlocked = false;
    std::atomic<bool> mRequested{false};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace services
