// bench-links: game_art
// Start-up cost of drawing every picture of the game, and of its heaviest parts.
#include "game/art/BackgroundArt.h"
#include "game/art/ItemArt.h"
#include "game/art/SpriteSheet.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildAllArt(benchmark::State& state) {
    std::size_t pixels = 0;
    for (auto _ : state) {
        const art::SpriteSheet sheet = art::BuildAllArt();
        pixels = 0;
        for (const auto& [name, image] : sheet.images)
            pixels += image.pixels.size();
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["pixels"] = double(pixels);
}
BENCHMARK(BM_BuildAllArt)->Unit(benchmark::kMillisecond);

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
