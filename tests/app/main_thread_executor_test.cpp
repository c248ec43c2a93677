// The executor with real threads: ordering, the next-frame rule, clearing, failures.
#include "app/main_thread_executor.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The queue behind ExecuteInUpdate is static and outlives each fixture's engine, so it is emptied
// on both sides of a test. A lambda left behind would otherwise run in a later test, with
// references to locals that are gone.
class Executor : public ::testing::Test {
protected:
    void SetUp() override { MainThreadExecutor::ClearAll(); }
    void TearDown() override { MainThreadExecutor::ClearAll(); }

    MainThreadExecutor& Make() {
        engine::Object* obj = e.CreateObject("Executor");
        return *obj->AddComponent<MainThreadExecutor>();
    }
    // Frames run here, on the calling thread, and nowhere else, so a test decides exactly when the
    // queue may drain.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Frame({}, kStep);
    }
    std::uint64_t frame() const { return e.time().frameCount; }

    engine::Engine e;
    // Taken while the fixture is built, on the same thread that later calls Step.
    const std::thread::id mainThread = std::this_thread::get_id();
};

struct Ran {
    int id;
    std::uint64_t frame;
    bool onMainThread;
};

TEST_F(Executor, ActionsFromAnotherThreadRunInOrderInOneFrameOnTheMainThread) {
    Make();
    Step();
    std::vector<Ran> ran;
    std::thread worker([&] {
        for (int id = 1; id <= 3; ++id) {
            // The id is captured by value because the loop variable has moved on by the time the
            // action runs. The vector needs no lock, as only the main thread appends to it.
            MainThreadExecutor::ExecuteInUpdate([&, id] {
                ran.push_back({id, frame(), std::this_thread::get_id() == mainThread});
            });
        }
    });
    // Joining first means all three actions are queued before the check, so an empty vector shows
    // they are waiting and not merely late.
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs before the next drain
    Step();
    ASSERT_EQ(ran.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ran[i].id, i + 1);
        EXPECT_EQ(ran[i].frame, ran[0].frame);
        EXPECT_TRUE(ran[i].onMainThread);
    }
    Step(3);
    EXPECT_EQ(ran.size(), 3u);  // each runs once
}

TEST_F(Executor, AnActionHandedOverByAnActionRunsOneFrameLater) {
    Make();
    std::vector<std::uint64_t> frames;
    MainThreadExecutor::ExecuteInUpdate([&] {
        frames.push_back(frame());
        MainThreadExecutor::ExecuteInUpdate([&] { frames.push_back(frame()); });
    });
    // Only the outer action runs here. A drain that went on until the queue was empty would also
    // run the inner one and give two entries.
    Step();
    ASSERT_EQ(frames.size(), 1u);
    Step();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(Executor, ClearAllDropsWhatIsPending) {
    Make();
    int runs = 0;
    // Handing over and clearing on one thread fixes their order: the clear comes after the fifth
    // action, and no frame runs before the join.
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) MainThreadExecutor::ExecuteInUpdate([&] { ++runs; });
        MainThreadExecutor::ClearAll();
    });
    worker.join();
    Step(2);
    EXPECT_EQ(runs, 0);
    MainThreadExecutor::ExecuteInUpdate([&] { ++runs; });  // the queue still works after a clear
    Step();
    EXPECT_EQ(runs, 1);
}

TEST_F(Executor, ClearAllFromAnActionLeavesItsOwnBatchRunning) {
    Make();
    std::vector<int> ran;
    // The clear drops 99, which is queued for a later batch, but not 2, which belongs to the batch
    // already running. The second frame shows that 99 does not turn up late.
    MainThreadExecutor::ExecuteInUpdate([&] {
        ran.push_back(1);
        MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back(99); });
        MainThreadExecutor::ClearAll();
    });
    MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back(2); });
    Step(2);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(Executor, AFrameWithNothingPendingTakesNoLock) {
    Make();
    MainThreadExecutor::ExecuteInUpdate([] {});
    Step();  // drains, and so locks once
    // Ten idle frames must leave this count unchanged, so the test for an empty queue has to work
    // without taking the lock.
    const std::uint64_t before = MainThreadExecutor::lockCount();
    Step(10);
    EXPECT_EQ(MainThreadExecutor::lockCount(), before);
}

TEST_F(Executor, AFailingActionEndsItsBatchOnly) {
    Make();
    std::vector<int> ran;
    MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back(1); });
    MainThreadExecutor::ExecuteInUpdate(nullptr);  // ignored
    // In the first frame 1 runs, then this action queues 4 and throws, which loses 3 with the rest
    // of the batch. The exception does not come out of Step, and the next frame runs 4.
    MainThreadExecutor::ExecuteInUpdate([&] {
        MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back(4); });  // a later batch
        throw std::runtime_error("boom");
    });
    MainThreadExecutor::ExecuteInUpdate([&] { ran.push_back(3); });  // behind the failure
    Step();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    Step(2);
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));
}

TEST_F(Executor, WorkHandedOverBeforeTheExecutorExistsWaitsForIt) {
    int runs = 0;
    MainThreadExecutor::ExecuteInUpdate([&] { ++runs; });
    Step(2);
    EXPECT_EQ(runs, 0);
    Make();
    Step();
    EXPECT_EQ(runs, 1);
}

// Notes frame and thread before each wait, so it leaves two entries in consecutive frames. It
// writes through pointers, so both vectors must outlive the routine.
engine::Routine RecordResumes(std::vector<std::uint64_t>* frames, std::vector<bool>* onMain,
                              std::thread::id mainThread) {
    for (int i = 0; i < 2; ++i) {
        frames->push_back(engine::Time::frameCount());
        onMain->push_back(std::this_thread::get_id() == mainThread);
        co_await engine::NextFrame{};
    }
}

TEST_F(Executor, ARoutineHandedOverStartsOnTheMainThreadAtTheNextFrame) {
    MainThreadExecutor& executor = Make();
    Step();
    std::vector<std::uint64_t> frames;
    std::vector<bool> onMain;
    const std::uint64_t handedOverIn = frame();
    // The routine is created on the worker but its body does not begin there: the list is still
    // empty after the join.
    std::thread worker([&] { executor.ExecuteCoroutine(RecordResumes(&frames, &onMain, mainThread)); });
    worker.join();
    EXPECT_TRUE(frames.empty());
    Step(3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], handedOverIn);  // the count of finished frames, read in the very next one
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

TEST_F(Executor, ARoutineForAnExecutorGoneMeanwhileIsDropped) {
    MainThreadExecutor& first = Make();
    // Disabling it before the hand-over keeps the routine queued until its executor is destroyed.
    first.SetEnabled(false);  // never drains
    std::vector<std::uint64_t> frames;
    std::vector<bool> onMain;
    first.ExecuteCoroutine(RecordResumes(&frames, &onMain, mainThread));
    engine::Destroy(first.object());
    Step();
    Make();  // a later executor drains the shared queue
    Step(2);
    EXPECT_TRUE(frames.empty());
}

// Many threads hand over work while the main thread runs frames: every action runs exactly
// once, each thread's actions in the order it handed them over.
TEST_F(Executor, ConcurrentProducersKeepTheirOrder) {
    Make();
    constexpr int kThreads = 4;
    constexpr int kActions = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::mutex m;
    std::condition_variable cv;
    int started = 0;
    bool go = false;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            {
                std::unique_lock<std::mutex> lock(m);
                ++started;
                // One condition variable serves both directions, so everyone is woken: a single
                // wake-up could reach another waiting producer instead of the main thread.
                cv.notify_all();
                cv.wait(lock, [&] { return go; });
            }
            for (int i = 0; i < kActions; ++i) {
                MainThreadExecutor::ExecuteInUpdate([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    {
        std::unique_lock<std::mutex> lock(m);
        // The producers are held until all four have started, so that they compete for the queue.
        // The flag changes under the mutex, so no producer can miss it between its check and its
        // sleep.
        cv.wait(lock, [&] { return started == kThreads; });
        go = true;
    }
    cv.notify_all();
    for (int f = 0; f < 200; ++f) Step();  // frames run while the producers work
    for (std::thread& p : producers) p.join();
    // After the joins nothing more can arrive, so one frame drains whatever is left.
    Step();
    for (int t = 0; t < kThreads; ++t) {
        // The size is checked first because the loop below indexes up to it. Together they rule
        // out lost, doubled and swapped actions.
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kActions)) << "thread " << t;
        for (int i = 0; i < kActions; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

}  // namespace
