// Animation budget: 100 running transform animations cost under 20 microseconds a frame
// and allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "animation/transform_animation.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/sprite_renderer.h"

#include "alloc_count.h"

using bench::Allocations;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kAnimations = 100;

const engine::Sprite kCard{"card", "card.png", 64, 64, 128};

// A hundred animated sprites, a third each moving, turning and scaling, with the way back,
// inner repetitions and pauses, repeating for ever so every frame has all of them running.
void Build(engine::Engine& e, bool animated) {
    e.CreateObject("camera")->AddComponent<engine::Camera>()->orthographicSize = 5;
    for (int i = 0; i < kAnimations; ++i) {
        engine::Object* obj = e.CreateObject("card");
        obj->AddComponent<engine::SpriteRenderer>()->sprite = &kCard;
        if (!animated) continue;
        auto* a = obj->AddComponent<TransformAnimation>();
        const float f = static_cast<float>(i);
        a->type = static_cast<TransformAnimation::Type>(i % 3);
        a->insideAnimation = true;
        a->insideAnimationRepeatCount = 2;
        a->insideAnimationRepeatDelay = i % 2 ? 0.05f : 0;
        switch (a->type) {
            case TransformAnimation::Type::Position:
                a->StartAnimation({f * 0.01f, 0, 0}, {f * 0.01f, 2, 0}, 0.4f + f * 0.001f, 0, true, 0.3f, 0, true, 0.1f, false);
                break;
            case TransformAnimation::Type::Rotation:
                a->StartAnimation({0, 0, 10}, {20, 0, 80}, 0.5f, 0, true, 0.5f, 0.05f, true, 0, false);
                break;
            case TransformAnimation::Type::Scale:
                a->StartAnimation({0.5f, 0.5f, 1}, {1.2f, 1.2f, 1}, 0.25f, 0, true, 0.25f, 0, true, 0, false);
                break;
        }
        a->insideAnimation = true;  // the ten-argument start clears it
    }
}

// The same scene with and without the animations: the difference is what they cost.
void Frame(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    engine::Engine e;
    Build(e, animated);
    for (int i = 0; i < 120; ++i) e.Frame({}, kStep);
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = Allocations();
        e.Frame({}, kStep);
        allocations += Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(Frame)->Name("Frame/100_sprites_still")->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Frame)->Name("Frame/100_sprites_animated")->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The animations' own updates, without the rest of the frame.
void Updates(benchmark::State& state) {
    engine::Engine e;
    Build(e, true);
    for (int i = 0; i < 120; ++i) e.Frame({}, kStep);
    std::vector<TransformAnimation*> anims;
    for (engine::Object* obj : e.roots())
        if (auto* a = obj->GetComponent<TransformAnimation>()) anims.push_back(a);
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = Allocations();
        for (TransformAnimation* a : anims) a->OnUpdate();
        allocations += Allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    int running = 0;
    for (const TransformAnimation* a : anims) running += a->enabled() ? 1 : 0;
    state.counters["running"] = running;
}
BENCHMARK(Updates)->Name("TransformAnimation/100_updates")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
