// Frames per second of the headless game on an idle level screen: the driver's
// throughput for tests, bots and the simulator.
#include <benchmark/benchmark.h>

#include "bench_session.hpp"
#include "scenes/session.hpp"

static void BM_IdleLevelFrame(benchmark::State& state) {
    scenes::Session session(scenes::SessionOptions{.memory_prefs = true});
    if (!bench::boot_session(session, state)) return;
    platform::Engine& e = session.engine();
    bench::enter_levels(e, 10);
    for (auto _ : state) e.step();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleLevelFrame);

static void BM_LoadLevelScene(benchmark::State& state) {
    scenes::Session session(scenes::SessionOptions{.memory_prefs = true});
    if (!bench::boot_session(session, state)) return;
    platform::Engine& e = session.engine();
    bench::enter_levels(e, 1);
    for (auto _ : state) {
        e.load_scene(e.active_scene_index());
        e.step();  // the frame in which the load takes effect
    }
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMicrosecond);
