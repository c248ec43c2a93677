// Frames a back end at rest may leave unrun: the engine must name only frames in which nothing
// would happen, and the clock moved over them must read as if they had run.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "probe.h"

namespace {

using engine::Engine;
using engine::Routine;
using enginetest::kStep;
using enginetest::Log;
using enginetest::Probe;
using enginetest::Step;

// An update with nothing to do unless told: what a menu's input-only components are.
class Calm : public engine::Component {
    ENGINE_COMPONENT(Calm)
public:
    bool busy = false;
    void OnUpdate() override {}
    bool quiet() const override { return !busy; }
};

Routine WaitGame(float seconds, Log* log) {
    for (int i = 0; i < 3; ++i) {
        co_await engine::WaitSeconds{seconds};
        log->push_back("game " + std::to_string(engine::Time::frameCount()));
    }
}

Routine WaitReal(float seconds, Log* log) {
    co_await engine::WaitRealSeconds{seconds};
    log->push_back("real " + std::to_string(engine::Time::frameCount()));
}

// A look every 0.5 s for a change that comes at frame 400.
Routine Watch(const bool* changed, Log* log) {
    co_await engine::PollEvery{0.5f, [changed] { return *changed; }};
    log->push_back("changed " + std::to_string(engine::Time::frameCount()));
}

// The same on unscaled time: it finds the change while the game clock stands still too.
Routine WatchReal(const bool* changed, Log* log) {
    co_await engine::PollEveryReal{0.5f, [changed] { return *changed; }};
    log->push_back("changed real " + std::to_string(engine::Time::frameCount()));
}

// The same with plain waits: what the poll stands for, frame for frame.
Routine WatchByWaiting(const bool* changed, Log* log) {
    for (;;) {
        co_await engine::WaitSeconds{0.5f};
        if (*changed) break;
    }
    log->push_back("changed " + std::to_string(engine::Time::frameCount()));
}

struct World {
    Engine engine;
    Log log;
    bool changed = false;
    int framesRun = 0;

    World(float timeScale, bool pollByWaiting) {
        engine::Object* obj = engine.CreateObject("obj");
        auto* p = obj->AddComponent<Probe>("p", nullptr);
        obj->AddComponent<Calm>();
        engine::Object* doomed = engine.CreateObject("doomed");
        p->onStart = [this, doomed, pollByWaiting](Probe& self) {
            self.StartRoutine(WaitGame(1.3f, &log));
            self.StartRoutine(WaitReal(2.05f, &log));
            self.StartRoutine(pollByWaiting ? WatchByWaiting(&changed, &log) : Watch(&changed, &log));
            self.StartRoutine(WatchReal(&changed, &log));
            self.Invoke([this] { log.push_back("invoke " + std::to_string(engine::Time::frameCount())); }, 4.2f);
            engine.Destroy(doomed, 5.5f);
        };
        // The probe updates every frame: it leaves once started, so the rest is up to Calm.
        p->onUpdate = [](Probe& self) { self.SetEnabled(false); };
        engine.SetTimeScale(timeScale);
    }

    // Every frame, or only those the engine says something happens in. The change comes from
    // outside at frame 400, as a resize would: a back end wakes for it, so no skip passes it.
    void Play(int frames, bool skipQuiet) {
        for (;;) {
            const auto now = static_cast<int>(engine.time().frameCount);
            if (now >= frames) break;
            if (now == 400) changed = true;
            const int upTo = now < 400 ? std::min(frames, 400) - now : frames - now;
            const int quiet = skipQuiet ? engine.QuietFrames(upTo, kStep) : 0;
            if (quiet > 0) {
                engine.SkipQuietFrames(quiet, kStep);
                continue;
            }
            Step(engine);
            ++framesRun;
        }
    }
};

TEST(QuietFrames, SkippingThemChangesNothingAndTheClockReadsTheSame) {
    for (const float scale : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        World every(scale, false), skipping(scale, false);
        every.Play(600, false);
        skipping.Play(600, true);
        EXPECT_EQ(skipping.log, every.log);
        EXPECT_FALSE(every.log.empty());
        // The real-time look finds the change within half a second whatever the game clock does.
        const auto real = std::find_if(every.log.begin(), every.log.end(), [](const std::string& l) { return l.rfind("changed real ", 0) == 0; });
        ASSERT_NE(real, every.log.end());
        const int at = std::stoi(real->substr(13));
        EXPECT_GE(at, 400);
        EXPECT_LE(at, 430);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(skipping.engine.time().time), std::bit_cast<std::uint32_t>(every.engine.time().time));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(skipping.engine.time().unscaledTime),
                  std::bit_cast<std::uint32_t>(every.engine.time().unscaledTime));
        EXPECT_EQ(skipping.engine.time().frameCount, every.engine.time().frameCount);
        EXPECT_EQ(skipping.engine.liveObjectCount(), every.engine.liveObjectCount());
        // Most frames went unrun: only starts, the firing frames and the change's.
        EXPECT_LT(skipping.framesRun, 60) << skipping.framesRun;
    }
}

TEST(QuietFrames, APollIsALoopOfWaitsFrameForFrame) {
    World polling(1.0f, false), waiting(1.0f, true);
    polling.Play(600, false);
    waiting.Play(600, false);
    EXPECT_EQ(polling.log, waiting.log);
}

TEST(QuietFrames, NoneWhileAnythingIsBusy) {
    struct Case {
        const char* what;
        void (*make)(Engine&, engine::Component&);
    };
    const Case cases[] = {
        {"an update that is not quiet", [](Engine& e, engine::Component&) { e.CreateObject("busy")->AddComponent<Probe>("b", nullptr); }},
        {"a quiet update told it is busy", [](Engine&, engine::Component& c) { static_cast<Calm&>(c).busy = true; }},
        {"a routine on the next frame",
         [](Engine&, engine::Component& c) {
             c.StartRoutine([]() -> Routine {
                 for (;;) co_await engine::NextFrame{};
             }());
         }},
        {"a routine on a condition",
         [](Engine&, engine::Component& c) {
             c.StartRoutine([]() -> Routine { co_await engine::WaitUntil{[] { return false; }}; }());
         }},
        {"a call due now", [](Engine&, engine::Component& c) { c.Invoke([] {}, 0); }},
        {"a scene to load", [](Engine& e, engine::Component&) { e.LoadScene(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        engine.RegisterScene(0, "empty", [](Engine&) {});
        auto* calm = engine.CreateObject("calm")->AddComponent<Calm>();
        Step(engine, 2);
        ASSERT_EQ(engine.QuietFrames(10, kStep), 10);
        EXPECT_TRUE(std::isinf(engine.QuietSeconds()));
        c.make(engine, *calm);
        EXPECT_EQ(engine.QuietFrames(10, kStep), 0);
        EXPECT_EQ(engine.QuietSeconds(), 0);
    }
}

TEST(QuietFrames, NoneWhileAKeyIsHeld) {
    Engine engine;
    engine.CreateObject("calm")->AddComponent<Calm>();
    platform::InputEvent key;
    key.key = platform::Key::Left;
    engine.Frame(std::span(&key, 1), kStep);
    EXPECT_EQ(engine.QuietFrames(10, kStep), 0);
    key.type = platform::InputEventType::KeyUp;
    engine.Frame(std::span(&key, 1), kStep);
    Step(engine);
    EXPECT_EQ(engine.QuietFrames(10, kStep), 10);
}

TEST(QuietFrames, ATimerIsMetInItsOwnFrame) {
    // Skipping stops a frame short of the one whose clock reaches the wait.
    Engine engine;
    auto* calm = engine.CreateObject("calm")->AddComponent<Calm>();
    Step(engine);  // its start
    std::uint64_t firedAt = 0;
    const float at = engine.time().time + 0.25f;
    calm->Invoke([&] { firedAt = engine.time().frameCount; }, 0.25f);
    EXPECT_NEAR(engine.QuietSeconds(), 0.25, 1e-6);
    const int quiet = engine.QuietFrames(100, kStep);
    EXPECT_GT(quiet, 10);
    engine.SkipQuietFrames(quiet, kStep);
    EXPECT_LT(engine.time().time, at);
    EXPECT_EQ(engine.QuietFrames(100, kStep), 0);
    const std::uint64_t frame = engine.time().frameCount;
    Step(engine);
    EXPECT_EQ(firedAt, frame);
    EXPECT_GE(engine.time().time, at);
}

}  // namespace
