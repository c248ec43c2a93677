// One game frame on the widest board, and the heap traffic of frames without a landing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/app_services.h"
#include "backends/headless/headless_backend.h"
#include "content/board_sizes.h"
#include "content/game_scene.h"
#include "engine/random.h"
#include "gameplay/game_controller.h"
#include "services/memory_settings_store.h"

#include "alloc_count.h"

using bench::Allocations;

namespace {

// Member order matters: the installed services point at the store, and the engine and backend are
// made after both. Destruction runs the other way, so the backend goes before the engine it refers
// to, and the store goes last.
struct Game {
    services::MemorySettingsStore store;
    ScopedAppServices installed{AppServices{.settings = &store}};
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<backends::headless::HeadlessBackend> backend;
    explicit Game(int boardType) {
        // Seeded before the engine and scene exist, so that each repetition draws the same random
        // sequence.
        engine::Random::InitState(1);
        engine = std::make_unique<engine::Engine>();
        backend = std::make_unique<backends::headless::HeadlessBackend>(*engine);
        engine->SetAssetsRoot(BLOCKFALL_ASSETS_DIR);
        content::RegisterGameScenes(*engine);
        engine->Start(content::GameSceneIndex(boardType));
        // Frames for the scene to come up; gc() dereferences the controller's instance and must
        // not be called earlier.
        backend->Step(2);
    }
    GameController& gc() { return *GameController::instance.get(); }
    // Keeps the piece in the air so that no frame lands.
    void Lift() {
        // Acts once the piece has passed row 3 and puts the same type back, so most iterations
        // leave the piece alone.
        if (gc().currentRow() > 3) gc().SetCurrentBlockForTest(gc().currentBlock()->type, 0, 4);
    }
};

void BM_GameFrame14x28(benchmark::State& state) {
    Game g(5);
    long long allocs = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g.Lift();
        g.backend->Step(1);  // warm: the lift may have made a new piece
        const std::uint64_t before = Allocations();
        state.ResumeTiming();
        g.backend->Step(1);
        state.PauseTiming();
        allocs += Allocations() - before;
        ++frames;
        state.ResumeTiming();
    }
    // The fallback to 1 avoids dividing by zero.
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_GameFrame14x28)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("median", [](const std::vector<double>& v) {
    std::vector<double> s(v);
    std::sort(s.begin(), s.end());
    // The middle of the sorted copy: index 2 of the five repetitions.
    return s[s.size() / 2];
});

}  // namespace

BENCHMARK_MAIN();
