#include "app/main_thread_executor.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/object.h"

void MainThreadExecutor::ExecuteInUpdate(Action action) {
    if (!action) return;
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(sLock);
        sLockCount.fetch_add(1, std::memory_order_relaxed);
        sActionQueue.push_back(std::move(action));
        wasEmpty = sNoActionQueueToExecute.exchange(false);
    }
    if (wasEmpty)
        if (void (*wake)() = sWake.load()) wake();
}

void MainThreadExecutor::ExecuteCoroutine(engine::Routine routine) {
    // std::function wants a copyable callable; the routine itself moves only.
    auto held = std::make_shared<engine::Routine>(std::move(routine));
    // The handle is fixed once the executor exists, so reading it here is safe on any thread;
    // it is resolved on the main thread, where a destroyed executor reads as null.
    engine::Ref<MainThreadExecutor> self(this);
    ExecuteInUpdate([self, held] {
        if (MainThreadExecutor* executor = self.get()) executor->StartRoutine(std::move(*held));
    });
}

void MainThreadExecutor::ClearAll() {
    std::lock_guard<std::mutex> lock(sLock);
    sLockCount.fetch_add(1, std::memory_order_relaxed);
    sActionQueue.clear();
    sNoActionQueueToExecute.store(true);
}

void MainThreadExecutor::OnCreated() { object()->engine().MarkPersistent(object()); }

void MainThreadExecutor::OnUpdate() {
    if (sNoActionQueueToExecute.load()) return;
    mActionCopiedQueue.clear();
    {
        std::lock_guard<std::mutex> lock(sLock);
        sLockCount.fetch_add(1, std::memory_order_relaxed);
        // The batch list is empty here, so a swap is the append-then-empty in O(1), and
        // both lists keep their capacity for later frames.
        mActionCopiedQueue.swap(sActionQueue);
        sNoActionQueueToExecute.store(true);
    }
    try {
        for (Action& action : mActionCopiedQueue) {
            if (action) action();
        }
    } catch (const std::exception& e) {
        engine::Engine::Warn(std::string("an action handed to the main thread failed: ") + e.what() +
                             "; the rest of its batch was dropped");
    } catch (...) {
        engine::Engine::Warn("an action handed to the main thread failed; the rest of its batch was dropped");
    }
    // Let go of what the actions captured now rather than at the next busy frame.
    mActionCopiedQueue.clear();
}
