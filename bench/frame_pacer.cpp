// bench-links: engine_backend
// The window runner's frame pacing at 60 frames per second with an idle frame: how close the
// frames come to 1/60 s and how much CPU the waiting itself costs (share of one core).
#include "engine/backend/FramePacer.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace engine;

namespace {

void BM_PacedSecond(benchmark::State& state) {
    double worstError = 0, cpuShare = 0;
    for (auto _ : state) {
        FramePacer pacer;
        pacer.SetTargetRate(60);
        pacer.BeginFrame();
        for (int frame = 0; frame < 60; ++frame) {
            pacer.WaitForNextFrame();
            const double dt = pacer.BeginFrame();
            worstError = std::fmax(worstError, std::fabs(dt - 1.0 / 60));
        }
        cpuShare = pacer.WaitCpuSeconds() / pacer.WaitWallSeconds();
    }
    state.counters["waitCpuShare"] = cpuShare;
    state.counters["worstFrameErrorMs"] = worstError * 1000;
}
BENCHMARK(BM_PacedSecond)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
