// bench-links: game_art
// Start-up cost of drawing every picture of the game, and of its heaviest parts.
#include "game/art/BackgroundArt.h"
#include "game/art/ItemArt.h"
#include "game/art/SpriteSheet.h"

#include <benchmark/benchmark.h>

namespace {

// Arg: threads (0: one per core, as the game does; 1: the calling thread only).
void BM_BuildAllArt(benchmark::State& state) {
    std::size_t pixels = 0;
    for (auto _ : state) {
        const art::SpriteSheet sheet = art::BuildAllArt(int(state.range(0)));
        pixels = 0;
        for (const auto& [name, image] : sheet.images)
            pixels += image.pixels.size();
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pixels"] = double(pixels);
}
BENCHMARK(BM_BuildAllArt)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawItems(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < art::kItemCount; ++i)
            benchmark::DoNotOptimize(art::DrawItem(i));
}
BENCHMARK(BM_DrawItems)->Unit(benchmark::kMillisecond);

void BM_DrawBackgrounds(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i < art::kBackgroundCount; ++i)
            benchmark::DoNotOptimize(art::DrawBackground(i));
}
BENCHMARK(BM_DrawBackgrounds)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
