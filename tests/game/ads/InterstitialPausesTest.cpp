// The sandbox's interstitial over the whole start scene behaves as a phone's ad screen does for
// the app: the game stands still and has no focus beneath it, and the back key closes it and
// reaches nothing else.
#include "engine/backend/HeadlessRunner.h"
#include "engine/backend/Installers.h"
#include "game/ads/AdAdapterBase.h"
#include "game/ads/MyAds.h"
#include "game/app/MyApp.h"
#include "game/app/Singleton.h"
#include "game/board/GlimmetScript.h"
#include "game/levels/GodScript.h"
#include "game/scene/GameServices.h"
#include "game/scene/StartScene.h"
#include "platform/ads/SandboxAdNetwork.h"
#include "tests/support/LoopbackServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

using namespace engine;
using platform::ads::SandboxAdNetwork;
using Torvane::Main::App::MyAds;
using Torvane::Main::App::MyApp;

namespace {

class InterstitialPausesTest : public ::testing::Test {
protected:
    InterstitialPausesTest()
        : server(testsupport::LoopbackServer::Reply(200, "198.51.100.4<br>US<br>")),
          dataDir(std::filesystem::temp_directory_path() /
                  ("glimmet-adpause-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dataDir);
        setenv("GLIMMET_LOCATION_SERVICE_1", server.Base().c_str(), 1);
        HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallPhysics(), InstallSilentAudio(), InstallGameServices(dataDir),
                             platform::ads::InstallSandboxAds()};
        runner = std::make_unique<HeadlessRunner>(config);
        BuildStartScene(runner->GetEngine(), nullptr);
        // Outside the consent countries nobody is asked: the network starts by itself, and the
        // first interstitial loads.
        for (int i = 0; i < 3600 && !Ready(); ++i) {
            runner->Step();
            if (i % 8 == 0) ::usleep(200);
        }
    }
    ~InterstitialPausesTest() override {
        runner.reset();
        setenv("GLIMMET_LOCATION_SERVICE_1", "http://127.0.0.1:9", 1);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    static bool Ready() {
        MyAds* ads = MyAds::Instance.Get();
        return ads && ads->IsInitialized() && ads->adAdapter &&
               ads->adAdapter->MyFlagInterstitialAdsIsReady();
    }
    SandboxAdNetwork& Network() {
        return *dynamic_cast<SandboxAdNetwork*>(platform::ads::AdNetwork::Current());
    }
    static bool Focused() { return Torvane::Utils::Singleton<MyApp>::Instance()->IsOnFocus(); }
    /// Past the pacing count: the next level start shows the interstitial first.
    void PastThePacingCount() {
        GodScript::Instance->StartCountValue = 10;
        MyAds::Instance->CntInterstitial(10);
    }

    testsupport::LoopbackServer server;
    std::filesystem::path dataDir;
    std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(InterstitialPausesTest, TheLevelWaitsUnderTheAdAndTheBackKeyOnlyClosesIt) {
    ASSERT_TRUE(Ready());
    PastThePacingCount();
    GodScript& god = *GodScript::Instance;
    Map* level = god.GetLevel(2); // level 1 would wait for its tutorial
    level->Locked = false;
    god.PlayLevel(level, true);
    runner->Run(2);
    ASSERT_TRUE(GlimmetScript::Instance); // the level is started beneath the ad
    GlimmetScript& board = *GlimmetScript::Instance;
    ASSERT_TRUE(Network().FullScreenAdShowing());
    EXPECT_FALSE(Focused());

    runner->Run(600); // ten seconds of looking at the ad
    EXPECT_TRUE(Network().FullScreenAdShowing());
    EXPECT_FALSE(board.LevelStarted());
    EXPECT_EQ(board.Countdown(), static_cast<float>(level->LimitTime));

    runner->KeyDown(Key::Escape);
    runner->Step();
    EXPECT_FALSE(Network().FullScreenAdShowing());
    runner->Run(90); // the one-second start delay, then half a second of play
    EXPECT_TRUE(Focused());
    EXPECT_TRUE(board.LevelStarted());
    EXPECT_FALSE(board.IsPaused());
    EXPECT_FALSE(board.PauseUI->ActiveSelf());
    EXPECT_LT(board.Countdown(), static_cast<float>(level->LimitTime));
    EXPECT_GT(board.Countdown(), static_cast<float>(level->LimitTime) - 1.0f);
}

TEST_F(InterstitialPausesTest, TheBackKeyOverTheMainMenuClosesTheAdWithoutQuitting) {
    ASSERT_TRUE(Ready());
    ASSERT_TRUE(GodScript::Instance->MenuMain->ActiveSelf());
    MyAds::Instance->CntInterstitial(10);
    MyAds::Instance->ShowInterstitial(nullptr);
    runner->Run(2);
    ASSERT_TRUE(Network().FullScreenAdShowing());

    runner->KeyDown(Key::Escape);
    runner->Run(3);
    EXPECT_FALSE(Network().FullScreenAdShowing());
    EXPECT_FALSE(runner->GetEngine().QuitRequested());
    EXPECT_TRUE(Focused());
}

} // namespace
