// A lookup against a hostile server, with the real HTTP client, while the engine runs headless:
// every run ends within the client's time-outs and no frame waits for the network.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/ads/LocationService.h"
#include "game/app/MyApp.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "platform/http/CurlHttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ThreadClock.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using Torvane::Main::App::LocationService;
using Torvane::Main::App::LocationServiceSettings;

/// Owns a lookup and starts it on its first frame, as the ads manager does.
class LookupHost : public engine::Component {
public:
    explicit LookupHost(std::string base)
        : service(
              std::make_unique<LocationService>(LocationServiceSettings{base, base, base, ""})) {}
    std::unique_ptr<LocationService> service;
    engine::RoutineId run;

protected:
    void OnFirstFrame() override { run = StartRoutine(service->GetIpCountry(1, 3)); }
};

struct Figures {
    testsupport::LongestCall longestFrame;
    std::chrono::milliseconds wall{0};
    long frames = 0;
};

/// Steps frames back to back (a short nap between them, the rest of a 60 Hz frame being free)
/// until the lookup has ended.
Figures Measure(const std::string& base, const platform::HttpLimits& limits,
                platform::AnalyticsSink& events) {
    engine::HeadlessConfig config;
    config.withRenderer = false;
    engine::HeadlessRunner runner(config);
    platform::CurlHttpClient http(limits);
    runner.GetEngine().SetService<platform::HttpClient>(&http);
    runner.GetEngine().SetService<platform::AnalyticsSink>(&events);
    runner.GetEngine().CreateObject("MyApp")->AddComponent<Torvane::Main::App::MyApp>();
    runner.Step(); // the app is active from its first frame on
    auto* host = runner.GetEngine().CreateObject("ads")->AddComponent<LookupHost>(base);

    Figures f;
    const auto start = std::chrono::steady_clock::now();
    runner.Step(); // the first frame starts the lookup
    while (host->IsRoutineRunning(host->run) && std::chrono::steady_clock::now() - start < 30s) {
        f.longestFrame.Measure([&] { return runner.Step(); });
        ++f.frames;
        std::this_thread::sleep_for(500us);
    }
    f.wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    EXPECT_FALSE(host->IsRoutineRunning(host->run));
    EXPECT_FALSE(host->service->IsWorking());
    runner.GetEngine().SetService<platform::HttpClient>(nullptr);
    return f;
}

TEST(LocationFrames, NoFrameWaitsForAHostileServer) {
    platform::HttpLimits limits;
    limits.connectTimeout = 250ms;
    limits.totalTimeout = 500ms;
    limits.maxBodyBytes = 4096;
    struct Case {
        const char* name;
        LoopbackServer::Behaviour behaviour;
    };
    const Case cases[] = {
        {"silent", LoopbackServer::Silent()},
        {"one byte a second", LoopbackServer::Trickle(1000)},
        {"endless body", LoopbackServer::Endless()},
        {"early close", LoopbackServer::EarlyClose()},
        {"redirect loop", LoopbackServer::Redirect("/")},
        {"HTTP 500", LoopbackServer::Reply(500, "ip<br>DE<br>")},
        {"refused connection", nullptr},
    };
    engine::LogCapture quiet;
    platform::RecordingAnalytics events;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoopbackServer> server;
        if (c.behaviour) server = std::make_unique<LoopbackServer>(c.behaviour);
        const Figures f =
            Measure(server ? server->Base()
                           : "http://127.0.0.1:" + std::to_string(testsupport::RefusedPort()),
                    limits, events);
        // A frame that waited for one of these servers would spend the connect time-out in it;
        // its CPU time stays small whatever the load (wall time: bench_network_frames).
        EXPECT_LT(f.longestFrame.cpu, 20ms);
        if (server) {
            EXPECT_GE(server->RequestCount(), 3);
        }
        std::printf("[ figures  ] %-18s longest frame %6lld us (CPU %6lld us), %6ld frames, "
                    "%5lld ms\n",
                    c.name, static_cast<long long>(f.longestFrame.wall.count()),
                    static_cast<long long>(f.longestFrame.cpu.count()), f.frames,
                    static_cast<long long>(f.wall.count()));
    }
    EXPECT_EQ(events.Count(LocationService::Tag), 7);
}

} // namespace
