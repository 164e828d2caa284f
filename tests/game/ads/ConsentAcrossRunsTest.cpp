// The consent question across real runs of the program, with the country service on loopback:
// the first run looks the country up and asks nobody; the player is asked at the first
// interstitial request past the pacing threshold; the next run asks nothing.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiElement.h"
#include "game/ads/MyAds.h"
#include "game/app/MySource.h"
#include "game/levels/GodScript.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "tests/support/LoopbackServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace engine;
using Torvane::Main::App::MyAds;
using TorvaneSave::MySource;

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ConsentAcrossRuns : public ::testing::Test {
protected:
    ConsentAcrossRuns()
        : server(testsupport::LoopbackServer::Reply(200, "192.0.2.10<br>IT<br>")),
          dir(std::filesystem::temp_directory_path() /
              ("glimmet-consent-runs-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setenv("GLIMMET_LOCATION_SERVICE_1", server.Base().c_str(), 1);
        // The runs race through their frames: the lookup must not depend on how busy the
        // machine is, so a request takes no game time.
        setenv("GLIMMET_HTTP_POLL_WAIT_MS", "10000", 1);
    }
    ~ConsentAcrossRuns() override {
        unsetenv("GLIMMET_HTTP_POLL_WAIT_MS");
        setenv("GLIMMET_LOCATION_SERVICE_1", "http://127.0.0.1:9", 1);
        std::filesystem::remove_all(dir);
        std::filesystem::remove(dir.parent_path() / (dir.filename().string() + ".log"));
    }
    /// Runs the program headless for `frames`; returns its log.
    std::string RunProgram(int frames) {
        const auto log = dir.parent_path() / (dir.filename().string() + ".log");
        const std::string command = "'" GLIMMET_BINARY_DIR "/glimmet' --headless --log --frames " +
                                    std::to_string(frames) + " --data-dir '" + dir.string() +
                                    "' 2>'" + log.string() + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return Read(log);
    }
    std::string Analytics() { return Read(dir / "analytics.jsonl"); }

    testsupport::LoopbackServer server;
    std::filesystem::path dir;
};

TEST_F(ConsentAcrossRuns, AskedOnceAtTheFirstInterstitialPastThePacingThenRemembered) {
    const std::string tag = "{Torvane.Main.App.MyAds}";
    // First run: the lookup finds a listed country; nobody is asked during start-up.
    std::string log = RunProgram(900);
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(Count(Analytics(), "{Torvane.Main.App.LocationService}"), 1);
    EXPECT_NE(Analytics().find("\"Country1\": \"IT\""), std::string::npos) << Analytics();
    EXPECT_NE(log.find(tag + " Need to get user answer via UI..."), std::string::npos);
    EXPECT_EQ(log.find(tag + " Recieving user answer on UI..."), std::string::npos);
    EXPECT_FALSE(PreferenceStore(dir).HasKey(MySource::TrackingKey));

    {
        // Second run, played: past the start count and the pacing threshold, the next level
        // start from a result window asks first, and the level waits for the answer.
        {
            PreferenceStore prefs(dir);
            prefs.SetInt("gui493", 6);
            prefs.SetInt(MySource::CntInterst, 4);
            ASSERT_TRUE(prefs.Save());
        }
        HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallPhysics(), InstallSilentAudio(), InstallGameServices(dir),
                             platform::ads::InstallSandboxAds()};
        HeadlessRunner runner(config);
        BuildStartScene(runner.GetEngine(), nullptr);
        MyAds& ads = *MyAds::Instance;
        for (int i = 0; i < 3600 && ads.NoticeStatus() != MyAds::trackingStatuses::FetchingUI;
             ++i) {
            runner.Step();
            if (i % 8 == 0) ::usleep(200);
        }
        ASSERT_EQ(ads.NoticeStatus(), MyAds::trackingStatuses::FetchingUI);
        runner.Run(60);
        Object* window = ads.GDPRWindow.Get();
        EXPECT_FALSE(window->ActiveInHierarchy());

        GodScript& god = *GodScript::Instance;
        god.PlayLevel(god.GetLevel(1), true);
        runner.Run(2);
        ASSERT_TRUE(window->ActiveInHierarchy());
        EXPECT_FALSE(god.Game->ActiveInHierarchy()); // the level waits
        runner.Run(60);
        EXPECT_FALSE(god.Game->ActiveInHierarchy());

        Object* no = window->FindChild("No");
        auto* element = no->GetComponent<UiElement>();
        const Canvas* canvas = Canvas::Of(*element);
        const Vec2 at =
            canvas->CanvasToScreen(canvas->Owner().InverseTransformPoint(no->Position().XY()));
        runner.PointerDown(at);
        runner.Step();
        runner.PointerUp(at);
        runner.Run(3);
        EXPECT_FALSE(window->ActiveInHierarchy());
        EXPECT_TRUE(god.Game->ActiveInHierarchy()); // the deferred level start ran
        EXPECT_TRUE(ads.IsInitialized());
    }
    EXPECT_EQ(PreferenceStore(dir).GetInt(MySource::TrackingKey), MySource::TrackingValueDisabled);

    // Third run: the stored answer decides; no lookup, no question.
    const int lookups = Count(Analytics(), "{Torvane.Main.App.LocationService}");
    const int requests = server.RequestCount(); // the played run looked it up again
    log = RunProgram(120);
    EXPECT_EQ(server.RequestCount(), requests);
    EXPECT_EQ(Count(Analytics(), "{Torvane.Main.App.LocationService}"), lookups);
    EXPECT_NE(log.find(tag + " Initialized, hasConsent = False"), std::string::npos) << log;
    EXPECT_EQ(log.find(tag + " Need to get user answer via UI..."), std::string::npos);
}

} // namespace
