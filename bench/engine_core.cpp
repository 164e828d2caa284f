// bench-links: engine_core
// One frame of the engine core with 1,000 active components and 200 waiting routines,
// and the cost of a handle check.
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    // Resumes on each frame, while Sleep's single wait of 1e9 seconds does not end during a run.
    Routine Loop() {
        for (;;)
            co_await NextFrame{};
    }
    Routine Sleep() { co_await WaitForSeconds{1e9f}; }

protected:
    void OnFrame() override { ++ticks; }
};

void BM_Frame(benchmark::State& state) {
    Engine engine;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 1000; ++i) {
        // Names repeat in tens: i = 10 to 19 all give "p1".
        Object* parent = engine.CreateObject("p" + std::to_string(i / 10));
        tickers.push_back(parent->AddComponent<Ticker>());
    }
    // Odd i starts a Loop and even i a Sleep, 100 of each. The routines are started on tickers 0
    // to 199, but their bodies all belong to tickers[0].
    for (int i = 0; i < 200; ++i)
        tickers[static_cast<std::size_t>(i)]->StartRoutine(i % 2 ? tickers[0]->Loop()
                                                                 : tickers[0]->Sleep());
    // One step before the timed loop keeps first-frame work out of the measurement.
    engine.StepFrame(1.0 / 60);
    for (auto _ : state)
        engine.StepFrame(1.0 / 60);
    state.counters["components"] = static_cast<double>(engine.ComponentCount());
    state.counters["routines"] = static_cast<double>(engine.Routines().Count());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

void BM_HandleCheck(benchmark::State& state) {
    Engine engine;
    std::vector<Ref<Object>> refs;
    for (int i = 0; i < 4096; ++i)
        refs.emplace_back(engine.CreateObject("o"));
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask works because 4096 is a power of two: i = 4096 wraps to 0.
        benchmark::DoNotOptimize(static_cast<bool>(refs[i & 4095]));
        ++i;
    }
}
BENCHMARK(BM_HandleCheck);

} // namespace

BENCHMARK_MAIN();
