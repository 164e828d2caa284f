/*
 * Checks that the Appodeal adapter sends no ad requests and is never ready, even after Init with
 * consent, and that it logs each focus change once.
 */
#include "game/ads/AdAdapterAppodeal.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/ads/SandboxAdNetwork.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace platform::ads;
using Torvane::Main::App::AdAdapterAppodeal;

namespace {

TEST(AppodealAdapterTest, ShowsNothingAndOnlyLogsFocusChanges) {
    Engine engine;
    SandboxAdNetwork network(engine);
    AdNetwork::SetCurrent(&network);
    auto* adapter = engine.CreateObject("Ads")->AddComponent<AdAdapterAppodeal>();
    // Capture starts before Init, so the counts below cover the adapter's whole active time.
    LogCapture log;
    adapter->Init(true);
    adapter->ShowInterstitial();
    adapter->ShowBanner();
    adapter->ShowRewardedVideo();
    engine.StepFrame(1.0 / 60);
    engine.SendFocus(false);
    engine.SendFocus(true);
    EXPECT_TRUE(network.Requests().empty());
    EXPECT_FALSE(adapter->MyFlagInterstitialAdsIsReady());
    EXPECT_FALSE(adapter->MyFlagRewardedAdsIsReady());
    EXPECT_EQ(log.Count("{Torvane.Main.App.AdAdapterAppodeal} === OnApplicationFocus === "
                        "hasFocus=False"),
              1);
    EXPECT_EQ(log.Count("hasFocus=True"), 1);
    // The network is a local, so the current pointer must be cleared before the test returns.
    AdNetwork::SetCurrent(nullptr);
}

} // namespace
