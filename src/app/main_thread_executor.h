#pragma once
// Hands work from any thread to the main thread: actions queued here run at the
// executor's next per-frame update, in the order they were handed over.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"

class MainThreadExecutor : public engine::Component {
    ENGINE_COMPONENT(MainThreadExecutor)
public:
    using Action = std::function<void()>;

    MainThreadExecutor() = default;
    MainThreadExecutor(const MainThreadExecutor& other) : engine::Component(other) {}

    // Any thread. A null action is ignored.
    static void ExecuteInUpdate(Action action);
    // Any thread. The routine starts on the main thread at the next drain, owned by this executor.
    void ExecuteCoroutine(engine::Routine routine);
    // Any thread. Pending actions are dropped; a batch already taken still runs.
    static void ClearAll();
    // Called on the handing thread when work arrives at an empty queue, so a main loop that
    // sleeps while nothing is due wakes for it. Set once, before other threads hand work over.
    static void SetWake(void (*wake)()) { sWake.store(wake); }

    void OnCreated() override;
    // The drain: main thread only.
    void OnUpdate() override;
    bool quiet() const override { return sNoActionQueueToExecute.load(); }

    // How often the queue's lock has been taken; lets tests and benchmarks see that an
    // idle frame takes none.
    static std::uint64_t lockCount() { return sLockCount.load(std::memory_order_relaxed); }

private:
    // Process-wide, so that work handed over before the executor exists waits for it.
    static inline std::mutex sLock;
    static inline std::vector<Action> sActionQueue;
    // Read without the lock by the drain; written only under it.
    static inline std::atomic<bool> sNoActionQueueToExecute{true};
    static inline std::atomic<std::uint64_t> sLockCount{0};
    static inline std::atomic<void (*)()> sWake{nullptr};

    // Reused by every drain so an ordinary frame allocates nothing.
    std::vector<Action> mActionCopiedQueue;
};
