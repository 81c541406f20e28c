#include <benchmark/benchmark.h>

#include "audio/synth.hpp"

// What the window pays at start to make every clip (the music is most of it).
static void BM_SynthAllClips(benchmark::State& state) {
    for (auto _ : state)
        for (auto name : platform::kClipNames) benchmark::DoNotOptimize(platform::synth_clip(name, 48000));
}
BENCHMARK(BM_SynthAllClips)->Unit(benchmark::kMillisecond);

static void BM_SynthMusic(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::synth_clip("music", 48000));
}
BENCHMARK(BM_SynthMusic)->Unit(benchmark::kMillisecond);
