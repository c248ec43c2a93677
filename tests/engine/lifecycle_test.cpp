// Entry points, activation, destruction and scene loads as a frame sees them (copies: instantiate_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "probe.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Ref;
using enginetest::Drain;
using enginetest::Log;
using enginetest::Probe;
using enginetest::Step;

// Follows three probes on two objects from creation to destruction. Drain returns the log and
// empties it, so each check sees only what happened since the one before.
TEST(EntryPointsTest, WholeLifeInOrder) {
    Log log;
    Engine engine;
    Object* first = engine.CreateObject("first");
    Object* second = engine.CreateObject("second");
    // Update order follows when components were made, not where their objects sit.
    second->AddComponent<Probe>("b", &log);
    first->AddComponent<Probe>("a", &log);
    second->AddComponent<Probe>("c", &log);
    EXPECT_EQ(Drain(log), (Log{"b:created", "b:enabled", "a:created", "a:enabled", "c:created", "c:enabled"}));

    Step(engine);
    // All starts come before the first update, so an update can count on the other components
    // being started.
    EXPECT_EQ(Drain(log), (Log{"b:start", "a:start", "c:start", "b:update", "a:update", "c:update"}));
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"b:update", "a:update", "c:update"}));

    second->GetComponent<Probe>()->SetEnabled(false);
    EXPECT_EQ(Drain(log), (Log{"b:disabled"}));
    // Two updates remain after b was disabled; the others keep their order.
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"a:update", "c:update"}));

    engine.Destroy(first);
    engine.Destroy(second);
    // On one object the disabled calls come first and the destroyed calls after them. b was
    // disabled earlier, so it hears only destroyed.
    EXPECT_EQ(Drain(log), (Log{"a:disabled", "a:destroyed", "c:disabled", "b:destroyed", "c:destroyed"}));
}

TEST(EntryPointsTest, InactiveObjectWaitsForActivation) {
    struct Case {
        const char* name;
        bool inactiveParent;  // else the object itself is inactive
    };
    for (const Case& tc : {Case{"self", false}, Case{"parent", true}}) {
        SCOPED_TRACE(tc.name);
        Log log;
        Engine engine;
        Object* parent = engine.CreateObject("parent");
        Object* obj = engine.CreateObject("obj", parent);
        // The probe's own object is switched off in one case and its parent in the other; both
        // must hold it back in the same way.
        Object* switched = tc.inactiveParent ? parent : obj;
        switched->SetActive(false);
        obj->AddComponent<Probe>("p", &log);
        Step(engine, 2);
        // Not even created is reported while the object is inactive, although the component has
        // already been added.
        EXPECT_TRUE(log.empty());

        switched->SetActive(true);
        EXPECT_EQ(Drain(log), (Log{"p:created", "p:enabled"}));
        Step(engine);
        EXPECT_EQ(Drain(log), (Log{"p:start", "p:update"}));

        // A second activation is not a second creation or start.
        switched->SetActive(false);
        switched->SetActive(true);
        Step(engine);
        EXPECT_EQ(Drain(log), (Log{"p:disabled", "p:enabled", "p:update"}));
    }
}

// One that starts late (its object was off, as a pooled one is) still updates in creation order,
// before those made after it that started long ago.
TEST(EntryPointsTest, LateStartKeepsCreationOrderOfUpdates) {
    // The probes are made in the order a, b, c, d, but a and c sit on objects that are off and
    // miss the first two frames.
    Log log;
    Engine engine;
    Object* pooled = engine.CreateObject("pooled");
    pooled->SetActive(false);
    Object* live = engine.CreateObject("live");
    pooled->AddComponent<Probe>("a", &log);
    live->AddComponent<Probe>("b", &log);
    Object* later = engine.CreateObject("later");
    later->SetActive(false);
    later->AddComponent<Probe>("c", &log);
    live->AddComponent<Probe>("d", &log);
    Step(engine, 2);
    Drain(log);

    // c is switched on before a, yet the starts below run a, c: creation order decides, not the
    // order of activation.
    later->SetActive(true);
    pooled->SetActive(true);
    Drain(log);
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"a:start", "c:start", "a:update", "b:update", "c:update", "d:update"}));
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"a:update", "b:update", "c:update", "d:update"}));
}

TEST(EntryPointsTest, ComponentMadeInsideAnEntryPoint) {
    struct Case {
        const char* hook;
        Log activation, frame1, frame2;
    };
    const Case cases[] = {
        {"created", {"a:created", "n:created", "n:enabled", "a:enabled"}, {"a:start", "n:start", "a:update", "n:update"}, {"a:update", "n:update"}},
        {"start", {"a:created", "a:enabled"}, {"a:start", "n:created", "n:enabled", "n:start", "a:update", "n:update"}, {"a:update", "n:update"}},
        // Made during the updates: it waits for the next frame, and starts before it updates.
        {"update", {"a:created", "a:enabled"}, {"a:start", "a:update", "n:created", "n:enabled"}, {"n:start", "a:update", "n:update"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.hook);
        Log log;
        Engine engine;
        Object* obj = engine.CreateObject("obj");
        obj->SetActive(false);
        auto* a = obj->AddComponent<Probe>("a", &log);
        const std::string hook = tc.hook;
        (hook == "created" ? a->onCreated : hook == "start" ? a->onStart
                                                            : a->onUpdate) =
            [&log, made = false](Probe& self) mutable {
                if (made) return;
                made = true;
                self.object()->AddComponent<Probe>("n", &log);
            };
        obj->SetActive(true);
        EXPECT_EQ(Drain(log), tc.activation);
        Step(engine);
        EXPECT_EQ(Drain(log), tc.frame1);
        Step(engine);
        EXPECT_EQ(Drain(log), tc.frame2);
    }
}

// Counts once when it starts and once for each frame it is resumed, so the number tells how long
// it has been running.
engine::Routine CountFrames(int* count) {
    for (;;) {
        ++*count;
        co_await engine::NextFrame{};
    }
}

TEST(ActivationTest, DeactivatingParentStopsChildUpdatesAndRoutines) {
    Log log;
    Engine engine;
    Object* parent = engine.CreateObject("parent");
    Object* child = engine.CreateObject("child", parent);
    auto* probe = child->AddComponent<Probe>("c", &log);
    int resumed = 0;
    // Started in onStart, so the first count falls in the first frame: three steps give 3 updates
    // and 3 counts.
    probe->onStart = [&resumed](Probe& self) { self.StartRoutine(CountFrames(&resumed)); };
    Step(engine, 3);
    ASSERT_EQ(probe->updates, 3);
    ASSERT_EQ(resumed, 3);
    Drain(log);

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays on. It is the parent that makes it inactive, which is why
    // switching the parent back on is enough to revive it.
    EXPECT_TRUE(child->activeSelf());
    // The routine is ended, not paused, which is why resumed stays at 3 for the rest of the test.
    EXPECT_EQ(engine.runningRoutineCount(), 0u);
    Step(engine, 3);
    EXPECT_EQ(probe->updates, 3);
    EXPECT_EQ(resumed, 3);
    EXPECT_EQ(Drain(log), (Log{"c:disabled"}));

    // Coming back resumes updates but not the stopped routine.
    parent->SetActive(true);
    Step(engine, 2);
    // The 3 from before plus 2 new ones, so updates go on from where they were.
    EXPECT_EQ(probe->updates, 5);
    EXPECT_EQ(resumed, 3);
    EXPECT_EQ(Drain(log), (Log{"c:enabled", "c:update", "c:update"}));
}

TEST(DestroyTest, WaitsForTheEndOfTheFrame) {
    Log log;
    Engine engine;
    Object* killer = engine.CreateObject("killer");
    Object* victim = engine.CreateObject("victim");
    Object* victimChild = engine.CreateObject("victim child", victim);
    auto* k = killer->AddComponent<Probe>("k", &log);
    victim->AddComponent<Probe>("v", &log);
    victimChild->AddComponent<Probe>("vc", &log);
    const Ref<Object> ref(victim);
    const Ref<Probe> childProbe(victimChild->GetComponent<Probe>());
    // Counts objects, not components. The victim and its child go, so 2 fewer are expected at the
    // end.
    const std::size_t liveBefore = engine.liveObjectCount();
    Step(engine);
    Drain(log);

    bool foundAfterDestroy = false, refAfterDestroy = false;
    // Destroys once only. The variables record what the engine says directly after the call, while
    // the frame is still running.
    k->onUpdate = [&, fired = false](Probe&) mutable {
        if (fired) return;
        fired = true;
        engine::Destroy(victim);
        // During the rest of the frame the victim can still be found by name and through a Ref, so
        // code that runs later in the same frame may go on using it.
        foundAfterDestroy = engine.FindObject("victim") == victim;
        refAfterDestroy = ref.get() == victim;
    };
    Step(engine);
    EXPECT_TRUE(foundAfterDestroy);
    EXPECT_TRUE(refAfterDestroy);
    // The victim still updates in the frame it was destroyed; children go first at the end.
    EXPECT_EQ(Drain(log), (Log{"k:update", "v:update", "vc:update", "vc:disabled", "vc:destroyed", "v:disabled",
                               "v:destroyed"}));
    EXPECT_EQ(ref.get(), nullptr);
    // The Ref to the child's component empties as well, though only the parent was named in
    // Destroy.
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(engine.FindObject("victim"), nullptr);
    EXPECT_EQ(engine.liveObjectCount(), liveBefore - 2);
    ASSERT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(engine.roots()[0], killer);

    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"k:update"}));
}

// The delay runs on the scaled clock. With the scale at 0 the object outlasts 200 frames, and it
// goes only when game time gets to 0.25.
TEST(DestroyTest, DelayCountsGameTime) {
    Log log;
    Engine engine;
    Object* obj = engine.CreateObject("obj");
    obj->AddComponent<Probe>("p", &log);
    const Ref<Object> ref(obj);
    constexpr float kDelay = 0.25f;
    engine.Destroy(obj, kDelay);
    EXPECT_TRUE(ref);

    Step(engine, 5);
    engine.SetTimeScale(0);
    Step(engine, 200);
    EXPECT_TRUE(ref) << "a stopped clock holds the destruction";
    engine.SetTimeScale(1);
    for (int i = 0; i < 60; ++i) {
        Step(engine);
        // Checked after each frame: the object lives exactly as long as the game time is below the
        // delay, so it may go neither a frame early nor a frame late.
        ASSERT_EQ(static_cast<bool>(ref), engine.time().time < kDelay) << "at " << engine.time().time;
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.back(), "p:destroyed");
}

TEST(DestroyTest, ComponentOnItsOwn) {
    Log log;
    Engine engine;
    Object* obj = engine.CreateObject("obj");
    auto* a = obj->AddComponent<Probe>("a", &log);
    obj->AddComponent<Probe>("b", &log);
    const Ref<Probe> ref(a);
    Step(engine);
    Drain(log);
    // Destroys the component, not the object. It is removed at the frame's end, and b still
    // updates in between.
    a->onUpdate = [](Probe& self) { engine::Destroy(&self); };
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"a:update", "b:update", "a:disabled", "a:destroyed"}));
    EXPECT_FALSE(ref);
    ASSERT_EQ(obj->components().size(), 1u);
    EXPECT_EQ(obj->GetComponent<Probe>()->tag, "b");
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"b:update"}));
}

// Destruction can start further destruction from inside a notification. b is already being
// destroyed with its object when a asks for it again, and must still hear disabled and destroyed
// once each.
TEST(DestroyTest, DestroyedFromAnotherDestroyedNotification) {
    // a's destruction takes down its sibling component b and an unrelated object; each hears it once.
    for (bool inFrame : {true, false}) {
        SCOPED_TRACE(inFrame ? "in a frame" : "between frames");
        Log log;
        Engine engine;
        Object* obj = engine.CreateObject("obj");
        auto* a = obj->AddComponent<Probe>("a", &log);
        auto* b = obj->AddComponent<Probe>("b", &log);
        Object* other = engine.CreateObject("other");
        other->AddComponent<Probe>("o", &log);
        a->onDestroyed = [b, other](Probe&) {
            engine::Destroy(b);
            engine::Destroy(other);
        };
        Step(engine);
        Drain(log);
        if (inFrame) {
            a->onUpdate = [obj](Probe&) { engine::Destroy(obj); };
            Step(engine);
        } else {
            // Between frames the destruction runs at once, without a step, and has to give the
            // same order as the deferred one.
            engine.Destroy(obj);
        }
        Log got = Drain(log);
        // Only the run in a frame has update lines in its log. With those removed, one expected
        // list fits both.
        std::erase_if(got, [](const std::string& line) { return line.ends_with(":update"); });
        EXPECT_EQ(got, (Log{"a:disabled", "b:disabled", "a:destroyed", "b:destroyed", "o:disabled", "o:destroyed"}));
        EXPECT_EQ(engine.liveObjectCount(), 0u);
        // One more frame shows that nothing is left queued to be destroyed a second time.
        Step(engine);
        EXPECT_TRUE(log.empty());
    }
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.RegisterScene(0, "menu", [this](Engine& e) {
            Object* root = e.CreateObject("menu root");
            // The child's probe is made before the root's, so mc comes ahead of m in the logs
            // below.
            e.CreateObject("menu child", root)->AddComponent<Probe>("mc", &log);
            root->AddComponent<Probe>("m", &log);
        });
        engine.RegisterScene(1, "game", [this](Engine& e) { e.CreateObject("game root")->AddComponent<Probe>("g", &log); });
    }
    Log log;  // outlives the engine, which still reports to it while it goes
    Engine engine;
};

TEST_F(SceneTest, SwitchWaitsForTheEndOfTheFrame) {
    engine.Start(0);
    EXPECT_EQ(engine.activeSceneName(), "menu");
    // Made after the scene was built, yet it belongs to the running scene and is removed together
    // with it.
    Object* later = engine.CreateObject("later");
    later->AddComponent<Probe>("l", &log);
    Step(engine);
    Drain(log);

    // Asks for the load in the middle of a frame. The old scene must still be the active one right
    // after the call, with the load only pending.
    engine.FindObject("menu root")->GetComponent<Probe>()->onUpdate = [this](Probe&) {
        engine::SceneManager::LoadScene(1);
        EXPECT_TRUE(engine.sceneLoadPending());
        EXPECT_EQ(engine.activeSceneIndex(), 0);
    };
    Step(engine);
    // The frame's updates finish first, then the old scene is torn down, and only then is the new
    // one built. g is created in this frame and starts in the next.
    EXPECT_EQ(Drain(log), (Log{"mc:update", "m:update", "l:update", "mc:disabled", "mc:destroyed", "m:disabled",
                               "m:destroyed", "l:disabled", "l:destroyed", "g:created", "g:enabled"}));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.activeSceneName(), "game");
    EXPECT_FALSE(engine.sceneLoadPending());
    EXPECT_EQ(engine.FindObject("menu root"), nullptr);
    EXPECT_EQ(engine.liveObjectCount(), 1u);
    Step(engine);
    EXPECT_EQ(Drain(log), (Log{"g:start", "g:update"}));
}

// Without a frame running the request still only waits, and the old scene remains in place until a
// frame has ended.
TEST_F(SceneTest, RequestBetweenFramesWaitsForTheNextFrame) {
    engine.Start(0);
    engine.LoadScene("game");
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_NE(engine.FindObject("menu root"), nullptr);
    Drain(log);
    Step(engine);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    // The menu gets one full frame before it goes, so its start is the first entry and not its
    // end.
    EXPECT_EQ(Drain(log).front(), "mc:start");
}

TEST_F(SceneTest, PersistentObjectsSurviveALoad) {
    engine.Start(0);
    Object* keeper = engine.CreateObject("keeper");
    Object* keeperChild = engine.CreateObject("keeper child", keeper);
    keeper->AddComponent<Probe>("k", &log);
    keeperChild->AddComponent<Probe>("kc", &log);
    // Given for the root only; the child becomes persistent with it.
    engine.MarkPersistent(keeper);
    EXPECT_TRUE(keeperChild->persistent());
    const Ref<Object> keeperRef(keeper), childRef(keeperChild), menuRef(engine.FindObject("menu root"));
    Step(engine);
    Drain(log);

    engine.LoadScene(1);
    Step(engine);
    // k and kc are neither disabled nor destroyed nor created again: the load passes them by.
    EXPECT_EQ(Drain(log), (Log{"mc:update", "m:update", "k:update", "kc:update", "mc:disabled", "mc:destroyed",
                               "m:disabled", "m:destroyed", "g:created", "g:enabled"}));
    EXPECT_EQ(keeperRef.get(), keeper);
    EXPECT_EQ(childRef.get(), keeperChild);
    EXPECT_EQ(keeperChild->parent(), keeper);
    EXPECT_FALSE(menuRef);

    // The kept ones go on without a second start.
    Step(engine);
    // Updates go by creation, and the kept probes are older than g. They are updated ahead of the
    // new scene's and get no second start.
    EXPECT_EQ(Drain(log), (Log{"g:start", "k:update", "kc:update", "g:update"}));
}

// A second copy of something that must be unique removes itself as soon as it is made.
class OnlyOne : public engine::Component {
    ENGINE_COMPONENT(OnlyOne)
public:
    explicit OnlyOne(Log* log) : log(log) {}
    Log* log;
    void OnCreated() override {
        log->push_back("created");
        // Looks the unique one up by name. The first finds itself and stays; the object called dup
        // finds the other and destroys itself.
        if (object()->engine().FindObject("only") != object()) engine::Destroy(object());
    }
    void OnEnabled() override { log->push_back("enabled"); }
    void OnDestroyed() override { log->push_back("destroyed"); }
};

// The duplicate removes itself inside AddComponent, while the builder still holds its pointer.
// What the builder then does with it must neither crash nor bring it back to life.
TEST(DestroyTest, OwnObjectFromOnCreatedWhileASceneIsBuilt) {
    Log log;
    Engine engine;
    std::size_t liveAfterBuild = 0;
    engine.RegisterScene(0, "s", [&](Engine& e) {
        e.CreateObject("only")->AddComponent<OnlyOne>(&log);
        Object* dup = e.CreateObject("dup");
        dup->AddComponent<OnlyOne>(&log);
        dup->SetName("renamed");  // the builder may still hold its pointer
        // Added to an object that is already destroyed: the component must not run any entry
        // point, which the size of the log confirms at the end.
        dup->AddComponent<Probe>("late", &log);
        liveAfterBuild = e.liveObjectCount();
    });
    ::testing::internal::CaptureStderr();
    engine.Start(0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Counts the line ends in the captured output: the whole build may report one line and no
    // more.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The second copy goes from created straight to destroyed; it is never enabled.
    EXPECT_EQ(log, (Log{"created", "enabled", "created", "destroyed"}));
    // The duplicate is off the live count before the builder returns, not only at the end of a
    // frame.
    EXPECT_EQ(liveAfterBuild, 1u);
    Step(engine, 2);
    EXPECT_EQ(engine.liveObjectCount(), 1u);
    EXPECT_EQ(engine.FindObject("renamed"), nullptr);
    EXPECT_EQ(log.size(), 4u) << "the late component never runs";
}

}  // namespace
