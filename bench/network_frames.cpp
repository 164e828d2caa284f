// bench-links: game
// Frames while the country lookup talks to a hostile server over the real HTTP client: the
// longest frame's wall time (a frame that waited on the network would take the connect time-out)
// and the whole lookup's, on this machine as loaded as it is.
#include "engine/backend/HeadlessRunner.h"
#include "game/ads/LocationService.h"
#include "game/app/MyApp.h"
#include "platform/http/CurlHttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ThreadClock.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Torvane::Main::App::LocationService;
using Torvane::Main::App::LocationServiceSettings;

// Owns the service whose routine it runs, so the service must stay in place while that routine is
// active.
class LookupHost : public engine::Component {
public:
    explicit LookupHost(std::string base)
        : service(
              std::make_unique<LocationService>(LocationServiceSettings{base, base, base, ""})) {}
    std::unique_ptr<LocationService> service;
    engine::RoutineId run;

protected:
    // The run id is set here and not in the constructor, so it can be read only after a frame has
    // been stepped.
    void OnFirstFrame() override { run = StartRoutine(service->GetIpCountry(1, 3)); }
};

// Each iteration builds a new server, engine and client, then steps frames until the lookup
// routine ends. The longest frame is kept across all iterations, not averaged.
void Lookup(benchmark::State& state, testsupport::LoopbackServer::Behaviour behaviour) {
    platform::HttpLimits limits;
    limits.connectTimeout = 250ms;
    limits.totalTimeout = 500ms;
    limits.maxBodyBytes = 4096;
    std::chrono::microseconds longestWall{0}, longestCpu{0};
    double frames = 0;
    for (auto _ : state) {
        testsupport::LoopbackServer server(behaviour);
        engine::HeadlessConfig config;
        config.withRenderer = false;
        engine::HeadlessRunner runner(config);
        // Declared after the runner, so it is destroyed first; the service pointer must be cleared
        // before this scope ends.
        platform::CurlHttpClient http(limits);
        runner.GetEngine().SetService<platform::HttpClient>(&http);
        runner.GetEngine().CreateObject("MyApp")->AddComponent<Torvane::Main::App::MyApp>();
        // Gives MyApp a frame of its own before the lookup host exists.
        runner.Step();
        auto* host =
            runner.GetEngine().CreateObject("ads")->AddComponent<LookupHost>(server.Base());
        // Runs the host's first frame, which starts the routine; without it the loop below would
        // test an unset id.
        runner.Step();
        testsupport::LongestCall longest;
        const auto start = std::chrono::steady_clock::now();
        // The 60 s cap ends the loop even if the routine never finishes.
        while (host->IsRoutineRunning(host->run) &&
               std::chrono::steady_clock::now() - start < 60s) {
            // Only the step is measured; the sleep below adds to the iteration's time but not to
            // the longest frame.
            longest.Measure([&] { return runner.Step(); });
            ++frames;
            std::this_thread::sleep_for(500us); // the rest of a 60 Hz frame is free
        }
        longestWall = std::max(longestWall, longest.wall);
        longestCpu = std::max(longestCpu, longest.cpu);
        runner.GetEngine().SetService<platform::HttpClient>(nullptr);
    }
    // Microseconds to milliseconds: 1500 becomes 1.5.
    state.counters["longestFrameMs"] = static_cast<double>(longestWall.count()) / 1000.0;
    state.counters["longestFrameCpuMs"] = static_cast<double>(longestCpu.count()) / 1000.0;
    // Divided by the iterations: 900 frames over two give 450.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}

void BM_LookupSilentServer(benchmark::State& state) {
    Lookup(state, testsupport::LoopbackServer::Silent());
}
void BM_LookupTricklingServer(benchmark::State& state) {
    Lookup(state, testsupport::LoopbackServer::Trickle(1000));
}
// Real time is used because the loop mostly sleeps, which CPU time would leave out.
BENCHMARK(BM_LookupSilentServer)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookupTricklingServer)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
