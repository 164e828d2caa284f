// bench-links: game_sound
// Synthesizing the game's audio at start-up: every effect clip, every music track, and both
// together (the start-up cost; budget 30 ms).
#include "game/sound/MusicBank.h"
#include "game/sound/SoundBank.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SoundBank(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sound::SoundBank::Build());
}
BENCHMARK(BM_SoundBank)->Unit(benchmark::kMillisecond);

void BM_MusicBank(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sound::MusicBank::Build());
}
BENCHMARK(BM_MusicBank)->Unit(benchmark::kMillisecond);

void BM_AllSounds(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(sound::SoundBank::Build());
        benchmark::DoNotOptimize(sound::MusicBank::Build());
    }
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
