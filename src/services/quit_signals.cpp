/*
 * Blocks SIGINT and SIGTERM in the constructing thread, then starts a watcher that takes them with
 * sigwait, sets the request flag and runs the callback. If blocking fails, no watcher starts.
 */
#include "services/quit_signals.h"

#include <pthread.h>

#include <utility>

namespace services {

QuitSignals::QuitSignals(std::function<void()> told) : mTold(std::move(told)) {
    sigemptyset(&mSignals);
    sigaddset(&mSignals, SIGINT);
    sigaddset(&mSignals, SIGTERM);
    mBlocked = ::pthread_sigmask(SIG_BLOCK, &mSignals, &mOldMask) == 0;
    if (mBlocked) mThread = std::thread([this] { Watch(); });
}

QuitSignals::~QuitSignals() {
    if (mThread.joinable()) {
        // Set before the signal is sent, so the woken watcher returns instead of recording a quit
        // request.
        mStop.store(true, std::memory_order_release);
        // To the watcher alone: it is waiting for just this signal.
        ::pthread_kill(mThread.native_handle(), SIGTERM);
        mThread.join();
    }
    if (mBlocked) ::pthread_sigmask(SIG_SETMASK, &mOldMask, nullptr);
}

void QuitSignals::Watch() {
    for (;;) {
        int signal = 0;
        if (::sigwait(&mSignals, &signal) != 0) continue;
        if (mStop.load(std::memory_order_acquire)) return;
        mRequested.store(true, std::memory_order_release);
        if (mTold) mTold();
    }
}

}  // namespace services
