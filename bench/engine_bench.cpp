// Engine core budgets: a headless frame of a full scene (also with as many objects pooled and
// switched off), heap use of a steady frame, Ref resolution and Instantiate of a small template.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/event.h"
#include "engine/sprite_renderer.h"

#include "alloc_count.h"

using bench::Allocations;

namespace {

using engine::Engine;
using engine::Object;
using engine::Ref;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kObjects = 2000;

const engine::Sprite kBlock{"block", "block.png", 64, 64, 128};

// A trivial update: a small back-and-forth nudge.
class Spinner : public engine::Component {
    ENGINE_COMPONENT(Spinner)
public:
    float speed = 0.1f;
    int frames = 0;
    void OnUpdate() override {
        const float dx = speed * engine::Time::deltaTime();
        // Bit 5 of the counter picks the direction: counts 1 to 31 go one way, 32 to 63 the other,
        // and so on in turns of 32. At speed 0.1 and a step of 1/60 a turn covers about 0.05
        // units, so a block stays near the place BuildScene gave it.
        object()->Translate({(++frames & 32) ? dx : -dx, 0, 0});
    }
};

// Shared by the Busy components: one raises it, those with kind % 5 == 4 listen. It outlives the
// engine of a run, so FrameAllocations clears it at its end.
engine::Event<int> gTick;

// Routines, delayed calls and an event: everything a steady game frame does besides updates.
class Busy : public engine::Component {
    ENGINE_COMPONENT(Busy)
public:
    // Set by BuildScene after AddComponent has returned and read in OnStart, so the start has to
    // come later than the adding.
    int kind = 0;
    int heard = 0;
    bool flag = false;
    void OnStart() override {
        // BuildScene hands out kinds 0 to 499, so each case gets 100 components; kind 7, for
        // instance, gives 2 and waits for the flag.
        switch (kind % 5) {
            case 0: StartRoutine(EveryFrame(this)); break;
            case 1: StartRoutine(EverySoOften(this)); break;
            case 2: StartRoutine(UntilFlag(this)); break;
            case 3: Again(); break;
            case 4: gTick.Subscribe(this, &Busy::Hear); break;
        }
    }
    void OnUpdate() override {
        // Flips on each update, so the condition in UntilFlag holds on every second frame.
        flag = !flag;
        // Tests for kind 0 itself and not for a multiple of five, so a single component raises the
        // event once a frame for all 100 listeners.
        if (kind == 0) gTick.Raise(1);
    }
    void Hear(int v) { heard += v; }
    void Again() {
        // Each run books the next one, 0.1 seconds or about six frames later, so a steady frame
        // also meets delayed calls being made anew.
        Invoke([this] { Again(); }, 0.1f);
    }
    // The loop has no end, so the coroutine is created once in OnStart and later frames resume it;
    // a routine that returned and was started again would need a new coroutine frame each time.
    static engine::Routine EveryFrame(Busy* self) {
        for (;;) {
            ++self->heard;
            co_await engine::NextFrame{};
        }
    }
    static engine::Routine EverySoOften(Busy* self) {
        for (;;) {
            co_await engine::WaitSeconds{0.05f};
            ++self->heard;
        }
    }
    static engine::Routine UntilFlag(Busy* self) {
        for (;;) {
            co_await engine::WaitUntil{[self] { return self->flag; }};
            ++self->heard;
            // The flag keeps its value until the next OnUpdate, so without this wait the loop
            // could find the condition met again at once, within the same frame.
            co_await engine::NextFrame{};
        }
    }
};

// Objects laid out over the camera's view so every sprite lands in the draw list.
void BuildScene(Engine& engine, bool busy) {
    Object* cam = engine.CreateObject("camera");
    cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    for (int i = 0; i < kObjects; ++i) {
        Object* obj = engine.CreateObject("block");
        // Forty columns by fifty rows: x runs from -2.4 to 2.28 and y from -4.5 to 4.32. Object 85
        // is column 5, row 2, at (-1.8, -4.14).
        obj->SetLocalPosition({static_cast<float>(i % 40) * 0.12f - 2.4f, static_cast<float>(i / 40) * 0.18f - 4.5f, 0});
        obj->AddComponent<Spinner>()->speed = static_cast<float>(1 + i % 3) * 0.1f;
        obj->SetLocalEulerAngles({0, 0, static_cast<float>(i % 4) * 15.0f});
        auto* sprite = obj->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = &kBlock;
        // Neighbours in creation order get different sorting orders, so the draw list cannot
        // simply follow the order of the objects.
        sprite->sortingOrder = i % 3;
        if (busy && i % 4 == 0) obj->AddComponent<Busy>()->kind = i / 4;
    }
}

// As many again kept switched off, as a pool keeps them: a steady frame should not pay for them.
void BuildPool(Engine& engine) {
    Object* pool = engine.CreateObject("pool");
    // Switched off before the children are made, so they are added under a parent that is already
    // inactive.
    pool->SetActive(false);
    for (int i = 0; i < kObjects; ++i) {
        Object* obj = engine.CreateObject("pooled", pool);
        obj->AddComponent<Spinner>();
        obj->AddComponent<engine::SpriteRenderer>()->sprite = &kBlock;
    }
}

void Frames(benchmark::State& state, bool pooled) {
    Engine engine;
    BuildScene(engine, false);
    if (pooled) BuildPool(engine);
    // Untimed frames, so that first starts and growing lists stay out of the measurement.
    for (int i = 0; i < 10; ++i) engine.Frame({}, kStep);
    for (auto _ : state) engine.Frame({}, kStep);
    // The pool adds no visible sprite, so both variants should report the same number; a higher
    // one with the pool means switched-off objects are drawn.
    state.counters["draws"] = static_cast<double>(engine.drawList().commands.size());
}
void Frame(benchmark::State& state) { Frames(state, false); }
BENCHMARK(Frame)->Name("Frame/2000_objects")->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
void FramePooled(benchmark::State& state) { Frames(state, true); }
BENCHMARK(FramePooled)->Name("Frame/2000_objects_2000_pooled")->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

void FrameAllocations(benchmark::State& state) {
    Engine engine;
    BuildScene(engine, true);
    // A held key that goes up and down and a finger that keeps moving.
    std::vector<platform::InputEvent> even, odd;
    auto touch = [](platform::InputEventType type, float x) { return platform::TouchEvent(type, 1, x, 300); };
    platform::InputEvent down, up;
    down.type = platform::InputEventType::KeyDown;
    down.key = platform::Key::Left;
    up = down;
    up.type = platform::InputEventType::KeyUp;
    // Two events in each frame: the key changes state and finger 1 jumps between x 100 and 120, so
    // neither kind of input ever settles.
    even = {down, touch(platform::InputEventType::TouchMove, 100)};
    odd = {up, touch(platform::InputEventType::TouchMove, 120)};
    const std::vector<platform::InputEvent> first = {touch(platform::InputEventType::TouchDown, 100)};
    // The finger goes down first, so that the moves after it belong to a touch in progress; it is
    // not lifted again.
    engine.Frame(first, kStep);
    // Two seconds of game time, many rounds of the longest wait (0.1 s). The last warm frame is an
    // odd one, so the measured loop, which begins with even, keeps the alternation.
    for (int i = 0; i < 120; ++i) engine.Frame(i % 2 ? odd : even, kStep);

    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = Allocations();
        engine.Frame(frames % 2 ? odd : even, kStep);
        allocations += Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Kinds 0, 1 and 2 modulo 5 start a routine, 300 in all; a lower figure means some have ended
    // and the frame does less than intended.
    state.counters["routines"] = static_cast<double>(engine.runningRoutineCount());
    // Drops the subscriptions while their components still exist; the engine is destroyed on
    // return, and the benchmark may be run again.
    gTick.Clear();
}
BENCHMARK(FrameAllocations)->Name("Frame/steady_state_allocations")->Unit(benchmark::kMicrosecond);

void RefGet(benchmark::State& state) {
    Engine engine;
    constexpr std::size_t kRefs = 1024;  // a power of two
    std::vector<Ref<Spinner>> refs;
    for (std::size_t i = 0; i < kRefs; ++i) refs.emplace_back(engine.CreateObject("o")->AddComponent<Spinner>());
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask replaces a division and works because kRefs is a power of two: 1025 & 1023 is
        // 1, the second Ref again.
        Spinner* s = refs[i++ & (kRefs - 1)].get();
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(RefGet)->Name("Ref/get");

// A five-object piece: root, two arms, a hand on each; sprites and components holding Refs to each other.
class Joint : public engine::Component {
    ENGINE_COMPONENT(Joint)
public:
    Ref<Object> up, down, left, right;
    Ref<Joint> root;
    ENGINE_REFS(up, down, left, right, root)
};

void InstantiateFive(benchmark::State& state) {
    Engine engine;
    Object* tmpl = engine.CreateObject("piece");
    tmpl->SetActive(false);
    Object* armA = engine.CreateObject("arm a", tmpl);
    Object* armB = engine.CreateObject("arm b", tmpl);
    Object* handA = engine.CreateObject("hand", armA);
    Object* handB = engine.CreateObject("hand", armB);
    auto* rootJoint = tmpl->AddComponent<Joint>();
    rootJoint->left = armA;
    rootJoint->right = armB;
    rootJoint->down = handA;
    rootJoint->up = handB;
    rootJoint->root = rootJoint;
    for (Object* o : {tmpl, armA, armB, handA, handB}) {
        o->AddComponent<engine::SpriteRenderer>()->sprite = &kBlock;
        o->AddComponent<Spinner>();
        // The root got its Joint above, since the other joints need to point at it.
        if (o == tmpl) continue;
        auto* j = o->AddComponent<Joint>();
        j->up = o->parent();
        j->root = rootJoint;
        // True for the two arms; a hand has no child and its down stays empty.
        if (o->childCount() > 0) j->down = o->GetChild(0);
    }

    constexpr int kBatch = 256;
    std::vector<Object*> made;
    // Room for a whole batch, so that push_back does not reallocate within the timed part.
    made.reserve(kBatch);
    for (auto _ : state) {
        made.push_back(engine.Instantiate(tmpl));
        // Copies are cleared away in batches with the clock stopped. The frame after Destroy gives
        // the engine a chance to finish the removal; without clearing, the scene would grow with
        // the number of iterations.
        if (made.size() == kBatch) {
            state.PauseTiming();
            for (Object* o : made) engine.Destroy(o);
            made.clear();
            engine.Frame({}, kStep);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(InstantiateFive)->Name("Instantiate/five_objects")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
