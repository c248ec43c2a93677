// Misuse of the engine: one line on stderr, no crash, nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "probe.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Ref;
using enginetest::Log;
using enginetest::Probe;
using enginetest::Step;

// A coroutine whose only effect is the flag, so a set flag proves that the body ran. The test
// needs both the call that makes the routine and a refused StartRoutine to leave it false.
engine::Routine SetFlag(bool* ran) {
    *ran = true;
    // This keyword makes the function a coroutine; without it the flag would be set by an ordinary
    // call, before StartRoutine had any say.
    co_return;
}

struct World {
    // Declared before the engine and so destroyed after it: the probes keep a pointer to this log.
    Log log;
    Engine engine;
    Object* tmpl = nullptr;
    Object* sleeper = nullptr;  // inactive, with a component that once ran
    Ref<Object> gone;           // destroyed last frame
    Ref<Probe> goneProbe;
    bool routineRan = false;

    World() {
        engine.RegisterScene(0, "only", [this](Engine& e) { e.CreateObject("scene obj")->AddComponent<Probe>("s", &log); });
        engine.Start(0);
        tmpl = engine.CreateObject("tmpl");
        // Deactivated before its probe is added, whereas sleeper gets its probe while still
        // active.
        tmpl->SetActive(false);
        tmpl->AddComponent<Probe>("t", &log);
        sleeper = engine.CreateObject("sleeper");
        sleeper->AddComponent<Probe>("z", &log);
        sleeper->SetActive(false);
        Object* doomed = engine.CreateObject("doomed");
        // Both Refs are taken while the object is alive; the Step below then runs a frame after
        // Destroy, so the cases start from a finished destruction.
        goneProbe = doomed->AddComponent<Probe>("d", &log);
        gone = doomed;
        engine.Destroy(doomed);
        Step(engine);
    }

    // What a misuse must leave as it was.
    struct Snapshot {
        std::size_t live, roots, routines;
        // Compared element by element, so a root replaced or reordered shows even when the count
        // stays the same.
        std::vector<Object*> rootList;
        int scene;
        bool pending;
        float time;
        // Each probe callback appends one entry, so a callback set off by the misuse shows as a
        // longer log.
        std::size_t logSize;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot Take() const {
        // Filled by position: the order must follow the field declarations above.
        return {engine.liveObjectCount(), engine.roots().size(), engine.runningRoutineCount(), engine.roots(),
                engine.activeSceneIndex(), engine.sceneLoadPending(), engine.time().time, log.size()};
    }
};

TEST(MisuseTest, OneLineOnStderrAndNothingChanges) {
    struct Case {
        const char* name;
        std::function<void(World&)> act;
    };
    const Case cases[] = {
        {"load an unregistered index", [](World& w) { w.engine.LoadScene(7); }},
        {"load an unregistered name", [](World& w) { w.engine.LoadScene("nowhere"); }},
        {"start an unregistered scene", [](World& w) { w.engine.Start(3); }},
        {"instantiate a destroyed object", [](World& w) { EXPECT_EQ(engine::Instantiate(w.gone.get()), nullptr); }},
        {"destroy a destroyed object", [](World& w) { engine::Destroy(w.gone.get()); }},
        {"destroy a destroyed component", [](World& w) { engine::Destroy(w.goneProbe.get()); }},
        {"start a routine on an inactive object",
         [](World& w) {
             auto* z = w.sleeper->GetComponent<Probe>();
             EXPECT_FALSE(z->StartRoutine(SetFlag(&w.routineRan)));
         }},
        {"make a child of its own child",
         [](World& w) {
             Object* child = w.engine.CreateObject("child", w.tmpl);
             // A second snapshot, because the one taken in the loop predates the child. This one
             // brackets SetParent alone; the loop's comparison then needs the destroyed child out
             // of the live count before another frame runs.
             const auto before = w.Take();
             w.tmpl->SetParent(child);
             EXPECT_EQ(w.tmpl->parent(), nullptr);
             EXPECT_EQ(child->parent(), w.tmpl);
             EXPECT_EQ(w.Take(), before);
             w.engine.Destroy(child);
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // A fresh world for each case, built before the capture starts, so setup output is not
        // counted.
        World w;
        const auto before = w.Take();
        ::testing::internal::CaptureStderr();
        tc.act(w);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(err.rfind("blockfall: ", 0), 0u) << err;
        EXPECT_EQ(w.Take(), before);
        EXPECT_FALSE(w.routineRan);

        // The engine goes on as before.
        Step(w.engine);
        EXPECT_EQ(w.engine.activeSceneIndex(), 0);
        // One update from the Step in World's constructor and one from the Step above.
        EXPECT_EQ(w.engine.FindObject("scene obj")->GetComponent<Probe>()->updates, 2);
    }
}

TEST(MisuseTest, InstantiateOfAnObjectBeingDestroyed) {
    Engine engine;
    Object* tmpl = engine.CreateObject("tmpl");
    tmpl->SetActive(false);
    auto* p = engine.CreateObject("obj")->AddComponent<Probe>("p", nullptr);
    // The template itself stands for "not tried yet", since null is the expected result. If the
    // hook never ran, the null check after the frame would fail.
    Object* made = tmpl;
    std::string err;
    p->onUpdate = [&](Probe&) {
        if (made != tmpl) return;
        engine::Destroy(tmpl);
        // Counted after Destroy, so only Instantiate can make the difference.
        const std::size_t live = engine.liveObjectCount();
        ::testing::internal::CaptureStderr();
        made = engine::Instantiate(tmpl);
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(engine.liveObjectCount(), live);
    };
    Step(engine);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
