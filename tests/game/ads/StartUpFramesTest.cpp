// The whole game's start-up against country services that never answer, with the real HTTP
// client: the menu keeps running at full speed while the lookups time out, and the ads manager
// then goes on offline (consent given, the adapter initialised).
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "game/ads/MyAds.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ThreadClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using Torvane::Main::App::MyAds;

/// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(StartUpFrames, NoFrameWaitsWhileTheCountryServicesStaySilent) {
    LoopbackServer server(LoopbackServer::Silent());
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("glimmet-startup-frames-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        ScopedEnv one("GLIMMET_LOCATION_SERVICE_1", server.Base());
        ScopedEnv two("GLIMMET_LOCATION_SERVICE_2", server.Base());
        ScopedEnv connect("GLIMMET_HTTP_CONNECT_TIMEOUT_MS", "250");
        ScopedEnv total("GLIMMET_HTTP_TIMEOUT_MS", "500");

        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {engine::InstallPhysics(), engine::InstallSilentAudio(),
                             InstallGameServices(dir), platform::ads::InstallSandboxAds()};
        engine::HeadlessRunner runner(config);
        BuildStartScene(runner.GetEngine(), nullptr);

        testsupport::LongestCall longest;
        const auto start = std::chrono::steady_clock::now();
        long frames = 0;
        while (!(MyAds::Instance && MyAds::Instance->IsInitialized()) &&
               std::chrono::steady_clock::now() - start < 60s) {
            // Measured from the first request on: the frames before it build the scene and the
            // level list, which is not what this test is about.
            if (server.RequestCount() > 0) {
                longest.Measure([&] { return runner.Step(); });
                ++frames;
            } else {
                runner.Step();
            }
            std::this_thread::sleep_for(500us);
        }
        ASSERT_TRUE(MyAds::Instance && MyAds::Instance->IsInitialized());
        EXPECT_EQ(MyAds::Instance->NoticeStatus(), MyAds::trackingStatuses::EnabledSystem);
        EXPECT_EQ(server.RequestCount(), 6); // three attempts at each of the two services
        EXPECT_LT(longest.cpu, 20ms); // wall time is the machine's load: bench_network_frames
        std::printf("[ figures  ] start-up, silent services: longest frame %lld us (CPU %lld us), "
                    "%ld frames, %lld ms\n",
                    static_cast<long long>(longest.wall.count()),
                    static_cast<long long>(longest.cpu.count()), frames,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count()));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
