// Routines, delayed calls and the clock they share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "probe.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Routine;
using enginetest::kStep;
using enginetest::Log;
using enginetest::Probe;
using enginetest::Step;

// Sets a flag when the coroutine frame goes away, so a stopped routine is seen to be freed.
struct FrameGuard {
    // Belongs to the caller and must outlive the coroutine frame, since the destructor below
    // writes through it.
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

// Pushes the frame count before each wait and once more after the last, so a call with resumes = 3
// that runs to its end leaves four entries.
Routine RecordFrames(std::vector<std::uint64_t>* frames, int resumes) {
    for (int i = 0; i < resumes; ++i) {
        frames->push_back(engine::Time::frameCount());
        co_await engine::NextFrame{};
    }
    frames->push_back(engine::Time::frameCount());
}

Routine WaitThenSet(float seconds, bool* done) {
    co_await engine::WaitSeconds{seconds};
    *done = true;
}

Routine WaitForFlag(const bool* flag, std::vector<std::uint64_t>* frames) {
    frames->push_back(engine::Time::frameCount());
    // Captures the pointer, not the value it points at, so a change the test makes later is seen
    // at the next check.
    co_await engine::WaitUntil{[flag] { return *flag; }};
    frames->push_back(engine::Time::frameCount());
}

// Has no way out of its loop, so the guard fires only when the suspended frame is destroyed from
// outside. The count includes the run up to the first wait: started and then resumed twice, it
// reads 3.
Routine CountForever(int* count, bool* freed) {
    FrameGuard guard{freed};
    for (;;) {
        ++*count;
        co_await engine::NextFrame{};
    }
}

TEST(RoutineTest, NextFrameResumesOncePerFrame) {
    Engine engine;
    Object* obj = engine.CreateObject("obj");
    auto* p = obj->AddComponent<Probe>("p", nullptr);
    std::vector<std::uint64_t> frames;
    // Started from an update of frame 1: runs to its first wait at once, then once per frame.
    p->onUpdate = [&frames](Probe& self) {
        // The second update is the one in frame 1, as counting starts at 0. The entries are the
        // start in frame 1 and the resumes in 2, 3 and 4; a second 1 would mean it was resumed
        // again in its starting frame.
        if (self.updates == 2) self.StartRoutine(RecordFrames(&frames, 3));
    };
    Step(engine, 6);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2, 3, 4}));
    EXPECT_EQ(engine.runningRoutineCount(), 0u);
}

TEST(RoutineTest, StartedBetweenFramesResumesInTheNextFrame) {
    // A scene builder, or a test, starts routines between frames.
    Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
    std::vector<std::uint64_t> frames;
    p->StartRoutine(RecordFrames(&frames, 1));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0}));
    Step(engine);
    // The counter moves on at the end of a frame, so the time before the first frame and the first
    // frame itself both read 0.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 0}));
    Step(engine, 2);
    frames.clear();
    p->StartRoutine(RecordFrames(&frames, 1));
    Step(engine);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{3, 3}));
}

TEST(RoutineTest, WaitSecondsCountsGameTimeAndStandsStillAtScaleZero) {
    Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
    bool done = false;
    float startedAt = 0;
    p->onStart = [&](Probe& self) {
        // The local variable engine does not hide the namespace here, because name lookup before
        // :: considers only namespaces, types and templates.
        startedAt = engine::Time::time();
        self.StartRoutine(WaitThenSet(0.2f, &done));
    };
    Step(engine, 3);
    engine::Time::SetTimeScale(0);
    Step(engine, 300);
    EXPECT_FALSE(done);
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < 30; ++i) {
        Step(engine);
        // Checked after every frame, so a wait that ends one frame early or late fails here, not
        // just one that never ends.
        ASSERT_EQ(done, engine.time().time >= startedAt + 0.2f) << "at " << engine.time().time;
    }
    EXPECT_TRUE(done);
}

TEST(RoutineTest, WaitUntilChecksOncePerFrame) {
    Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
    bool flag = false;
    std::vector<std::uint64_t> frames;
    p->onStart = [&](Probe& self) { self.StartRoutine(WaitForFlag(&flag, &frames)); };
    Step(engine, 4);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0}));
    flag = true;
    Step(engine);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 4}));

    // Already true: no wait at all.
    frames.clear();
    p->StartRoutine(WaitForFlag(&flag, &frames));
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{5, 5}));
    EXPECT_EQ(engine.runningRoutineCount(), 0u);
}

TEST(RoutineTest, StopsWithItsOwner) {
    struct Case {
        const char* name;
        // Every case gets the same arguments and uses what it needs; the lambdas capture nothing,
        // which is what lets them convert to a plain function pointer.
        void (*stop)(Engine&, Probe&, engine::RoutineId);
        int finalCount;  // a destroyed owner lives to the end of the frame, its routine step included
    };
    const Case cases[] = {
        {"destroy object", [](Engine& e, Probe& p, engine::RoutineId) { e.Destroy(p.object()); }, 4},
        {"destroy component", [](Engine& e, Probe& p, engine::RoutineId) { e.Destroy(&p); }, 4},
        {"deactivate object", [](Engine&, Probe& p, engine::RoutineId) { p.object()->SetActive(false); }, 3},
        {"deactivate parent", [](Engine&, Probe& p, engine::RoutineId) { p.object()->parent()->SetActive(false); }, 3},
        {"stop by id", [](Engine&, Probe& p, engine::RoutineId id) { p.StopRoutine(id); }, 3},
        {"stop all", [](Engine&, Probe& p, engine::RoutineId) { p.StopAllRoutines(); }, 3},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        int count = 0, otherCount = 0;
        bool freed = false, otherFreed = false;  // the engine frees the other routine as it goes
        Engine engine;
        Object* parent = engine.CreateObject("parent");
        auto* p = engine.CreateObject("obj", parent)->AddComponent<Probe>("p", nullptr);
        const engine::RoutineId id = p->StartRoutine(CountForever(&count, &freed));
        // A routine of another component must go on.
        auto* other = engine.CreateObject("other")->AddComponent<Probe>("o", nullptr);
        other->StartRoutine(CountForever(&otherCount, &otherFreed));
        Step(engine, 2);
        ASSERT_EQ(count, 3);

        // Stopped from inside a frame, by an update that runs before the routine step.
        bool stopped = false;
        other->onUpdate = [&](Probe&) {
            // Later updates must not stop again: after the destroy cases p points at a component
            // that is gone.
            if (stopped) return;
            stopped = true;
            tc.stop(engine, *p, id);
        };
        Step(engine, 4);
        EXPECT_EQ(count, tc.finalCount);
        EXPECT_TRUE(freed);
        // One at the start, two before the frame of the stop and four from there on.
        EXPECT_EQ(otherCount, 7);
        EXPECT_EQ(engine.runningRoutineCount(), 1u);
    }
}

TEST(RoutineTest, RoutineThatStopsItself) {
    Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
    int count = 0;
    bool freed = false;
    // The coroutine takes all it needs as parameters, because these are copied into its frame. The
    // captures of a lambda coroutine stay in the lambda object and would dangle once that is gone.
    struct Local {
        static Routine Run(Probe* self, int* count, bool* freed) {
            FrameGuard guard{freed};
            for (;;) {
                // Reached in the first frame: the start counts 1, the first resume 2. The routine
                // is running at this moment and its frame may be destroyed only when suspended, so
                // it still goes on to the co_await below.
                if (++*count == 2) self->StopAllRoutines();
                co_await engine::NextFrame{};
            }
        }
    };
    p->StartRoutine(Local::Run(p, &count, &freed));
    Step(engine, 4);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(freed);
}

TEST(InvokeTest, FiresOnceInTheFirstFrameItsTimeHasCome) {
    Log log;
    Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", &log);
    std::vector<std::uint64_t> fired;
    float at = 0;
    p->onStart = [&](Probe& self) {
        at = engine::Time::time() + 0.1f;
        self.Invoke([&] { fired.push_back(engine::Time::frameCount()); log.push_back("invoked"); }, 0.1f);
    };
    std::uint64_t expected = 0;
    for (int i = 0; i < 30; ++i) {
        Step(engine);
        // After Step the counter has already moved on, so the frame just run is one less. Zero
        // stands for not found yet, so the call must not be due in frame 0.
        if (expected == 0 && engine.time().time >= at) expected = engine.time().frameCount - 1;
    }
    ASSERT_NE(expected, 0u);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{expected}));
    // Delayed calls run after the updates of their frame.
    const auto it = std::find(log.begin(), log.end(), "invoked");
    ASSERT_NE(it, log.begin());
    EXPECT_EQ(*(it - 1), "p:update");
}

TEST(InvokeTest, ZeroDelayFromAnUpdateFiresInTheNextFrame) {
    Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
    std::vector<std::uint64_t> fired;
    p->onUpdate = [&](Probe& self) {
        // Asked in the update of frame 0, whose delayed calls are still to run; the expected 1
        // shows that they leave out a call made in the same frame.
        if (self.updates == 1) self.Invoke([&] { fired.push_back(engine::Time::frameCount()); }, 0);
    };
    Step(engine, 3);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{1}));

    // Asked between frames: the very next frame.
    fired.clear();
    p->Invoke([&] { fired.push_back(engine::Time::frameCount()); }, 0);
    Step(engine);
    EXPECT_EQ(fired, (std::vector<std::uint64_t>{3}));
}

TEST(InvokeTest, NotAfterItsOwnerIsDestroyedOrCancelled) {
    struct Case {
        const char* name;
        void (*stop)(Probe&);
    };
    const Case cases[] = {
        {"object", [](Probe& p) { engine::Destroy(p.object()); }},
        {"component", [](Probe& p) { engine::Destroy(&p); }},
        {"cancel", [](Probe& p) { p.CancelInvokes(); }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Engine engine;
        auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
        int calls = 0;
        p->Invoke([&calls] { ++calls; }, 0.1f);
        // The delay must still be running after these two frames, and be over within the twenty
        // that follow, for a count of 0 to prove anything.
        Step(engine, 2);
        tc.stop(*p);
        Step(engine, 20);
        EXPECT_EQ(calls, 0);
    }
}

TEST(TimeTest, ClockIsTheSumOfTheSteps) {
    Engine engine;
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
    struct Seen {
        float time, delta, unscaled;
        std::uint64_t frame;
    };
    std::vector<Seen> seen;
    p->onUpdate = [&seen](Probe&) {
        seen.push_back({engine::Time::time(), engine::Time::deltaTime(), engine::Time::unscaledTime(),
                        engine::Time::frameCount()});
    };
    const float steps[] = {kStep, 1.0f / 30.0f, 0.1f, 1.0f / 144.0f, kStep, 0.25f};
    for (float s : steps) engine.Frame({}, s);
    ASSERT_EQ(seen.size(), std::size(steps));
    float sum = 0;
    for (std::size_t k = 0; k < seen.size(); ++k) {
        // Added before the comparison, because an update sees a clock that already includes its
        // own frame's step: in frame 0 the time is steps[0], not 0. The floats are added in the
        // order of the frames so that the sums can be compared exactly.
        sum += steps[k];
        EXPECT_EQ(seen[k].time, sum) << "frame " << k;
        EXPECT_EQ(seen[k].unscaled, sum);
        EXPECT_EQ(seen[k].delta, steps[k]);
        EXPECT_EQ(seen[k].frame, k);
    }
    EXPECT_EQ(engine.time().frameCount, std::size(steps));
}

TEST(TimeTest, ScaleChangedDuringAFrameAppliesFromTheNext) {
    Engine engine;
    auto* changer = engine.CreateObject("changer")->AddComponent<Probe>("c", nullptr);
    auto* reader = engine.CreateObject("reader")->AddComponent<Probe>("r", nullptr);
    std::vector<float> deltas, times;
    changer->onUpdate = [](Probe& self) {
        // Set in frame 1 and seen from frame 2; the zero is set in frame 3 and seen from frame 4.
        // So the deltas are two full, two halved and two zero.
        if (self.updates == 2) engine::Time::SetTimeScale(0.5f);
        if (self.updates == 4) engine::Time::SetTimeScale(0);
    };
    reader->onUpdate = [&](Probe&) {
        deltas.push_back(engine::Time::deltaTime());
        times.push_back(engine::Time::time());
    };
    Step(engine, 6);
    const float half = kStep * 0.5f;
    EXPECT_EQ(deltas, (std::vector<float>{kStep, kStep, half, half, 0, 0}));
    const float t3 = kStep + kStep + half;
    const float t4 = t3 + half;
    EXPECT_EQ(times, (std::vector<float>{kStep, kStep + kStep, t3, t4, t4, t4}));
    EXPECT_EQ(engine.time().unscaledDeltaTime, kStep);
    float unscaled = 0;
    // Added step by step like the clock, as six times kStep could round to another float.
    for (int i = 0; i < 6; ++i) unscaled += kStep;
    EXPECT_EQ(engine.time().unscaledTime, unscaled);
}

}  // namespace
