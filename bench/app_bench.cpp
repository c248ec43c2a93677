// App-shell budgets: an executor frame with nothing pending takes no lock; an analytics
// report on the main thread costs under a microsecond and allocates nothing once warm.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "analytics/analytics.h"
#include "app/app_services.h"
#include "app/main_thread_executor.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "services/local_analytics.h"
#include "services/system_clock.h"

#include "alloc_count.h"

using bench::Allocations;

namespace {

void ExecutorIdleFrame(benchmark::State& state) {
    engine::Engine e;
    MainThreadExecutor* executor = e.CreateObject("Executor")->AddComponent<MainThreadExecutor>();
    MainThreadExecutor::ClearAll();
    const std::uint64_t locks = MainThreadExecutor::lockCount();
    const std::uint64_t allocations = Allocations();
    for (auto _ : state) executor->OnUpdate();
    const double allocs = static_cast<double>(Allocations() - allocations);  // read before the counters allocate
    state.counters["locks"] = static_cast<double>(MainThreadExecutor::lockCount() - locks);
    state.counters["allocs"] = allocs;
}
BENCHMARK(ExecutorIdleFrame)->Name("Executor/idle_drain");

// One action handed over and drained per frame: the busy case, for comparison.
void ExecutorOneAction(benchmark::State& state) {
    engine::Engine e;
    MainThreadExecutor* executor = e.CreateObject("Executor")->AddComponent<MainThreadExecutor>();
    int runs = 0;
    for (auto _ : state) {
        MainThreadExecutor::ExecuteInUpdate([&runs] { ++runs; });
        executor->OnUpdate();
    }
    benchmark::DoNotOptimize(runs);
}
BENCHMARK(ExecutorOneAction)->Name("Executor/one_action_per_frame");

// The facade over the real local services, writer thread running, general service ready.
class AnalyticsWorld {
public:
    AnalyticsWorld()
        : mDir(std::filesystem::temp_directory_path() / ("blockfall-bench-" + std::to_string(::getpid()))),
          mServices(services::MakeAnalyticsServices(services::AnalyticsMode::On, mDir, &mClock)) {
        mEngine.RegisterScene(4, "Game 10x18", [](engine::Engine&) {});
        mEngine.Start(4);
        mEngine.CreateObject("GameManager")->AddComponent<Analytics>();
        mServices.Flush();  // the check has answered
    }
    ~AnalyticsWorld() {
        mServices.Flush();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }
    std::uint64_t dropped() const { return mServices.writer->droppedCount(); }
    services::AnalyticsFileWriter& writer() { return *mServices.writer; }

private:
    std::filesystem::path mDir;
    services::SystemClock mClock;
    services::AnalyticsServices mServices;
    ScopedAppServices mInstalled{
        AppServices{.generalAnalytics = mServices.general.get(), .standardAnalytics = mServices.standard.get()}};
    engine::Engine mEngine;
};

// Keeps the writer thread parked in a folder check, so the caller's own cost shows without
// the writer contending for the ring (the ordinary case: reports come a few a second).
class WriterParked {
public:
    explicit WriterParked(services::AnalyticsFileWriter& writer) {
        writer.CheckFolder([this](bool) {
            std::unique_lock<std::mutex> lock(mLock);
            mParked = true;
            mCv.notify_all();
            mCv.wait(lock, [&] { return mReleased; });
        });
        std::unique_lock<std::mutex> lock(mLock);
        mCv.wait(lock, [&] { return mParked; });
    }
    ~WriterParked() {
        std::lock_guard<std::mutex> lock(mLock);
        mReleased = true;
        mCv.notify_all();
    }

private:
    std::mutex mLock;
    std::condition_variable mCv;
    bool mParked = false, mReleased = false;
};

// Arg 0: a flood, the writer draining at the same time; arg 1: the writer parked.
template <class Report>
void AnalyticsReport(benchmark::State& state, Report report) {
    AnalyticsWorld world;
    std::optional<WriterParked> parked;
    if (state.range(0) == 1) parked.emplace(world.writer());
    for (int i = 0; i < 2000; ++i) report();  // warm
    const std::uint64_t allocations = Allocations();
    for (auto _ : state) report();
    const double allocs = static_cast<double>(Allocations() - allocations);
    state.counters["allocs"] = allocs;
    state.counters["dropped"] = static_cast<double>(world.dropped());
}

void CustomEvent(benchmark::State& state) {
    AnalyticsReport(state, [] { Analytics::CustomEvent(Analytics::EVENT_OPTIONS, Analytics::OPTIONS_SOUND, "True"); });
}
BENCHMARK(CustomEvent)->Name("Analytics/custom_event")->ArgName("writer_parked")->Arg(0)->Arg(1);

void LevelStart(benchmark::State& state) {
    AnalyticsReport(state, [] { Analytics::LevelStart(); });  // both services
}
BENCHMARK(LevelStart)->Name("Analytics/level_start_both_services")->ArgName("writer_parked")->Arg(0)->Arg(1);

void ScreenVisit(benchmark::State& state) {
    AnalyticsReport(state, [] { Analytics::ScreenVisit("OptionsScreen"); });  // both services
}
BENCHMARK(ScreenVisit)->Name("Analytics/screen_visit_both_services")->ArgName("writer_parked")->Arg(0)->Arg(1);

// The ordinary case: a few reports at a time into a ring with room, the writer asleep when
// the first arrives (it wakes and writes while the rest come). The time shown is per report.
template <class Report>
void AnalyticsBurst(benchmark::State& state, Report report) {
    AnalyticsWorld world;
    const int burst = static_cast<int>(state.range(0));
    for (int i = 0; i < 2000; ++i) report();  // warm
    world.writer().Flush();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        world.writer().Flush();  // the disk's part, outside the time
        const std::uint64_t before = Allocations();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < burst; ++i) report();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        allocations += Allocations() - before;
        state.SetIterationTime(took.count() / burst);
    }
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["dropped"] = static_cast<double>(world.dropped());
}

void CustomEventBurst(benchmark::State& state) {
    AnalyticsBurst(state, [] { Analytics::CustomEvent(Analytics::EVENT_OPTIONS, Analytics::OPTIONS_SOUND, "True"); });
}
BENCHMARK(CustomEventBurst)->Name("Analytics/custom_event_in_a_burst")->ArgName("burst")->Arg(1)->Arg(16)->UseManualTime()->Iterations(20000);

void ScreenVisitBurst(benchmark::State& state) {
    AnalyticsBurst(state, [] { Analytics::ScreenVisit("OptionsScreen"); });
}
BENCHMARK(ScreenVisitBurst)->Name("Analytics/screen_visit_in_a_burst")->ArgName("burst")->Arg(1)->Arg(16)->UseManualTime()->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
