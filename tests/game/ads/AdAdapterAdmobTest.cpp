/*
 * Drives the AdMob adapter against a sandbox ad network and checks what it requests, shows and
 * reports as ready. The fixture makes that network the current one before it adds the adapter.
 * Tests call the adapter, step the engine so that the network's delayed answers can arrive, then
 * read the network's request list and visible state. Requests take 300 ms to answer, so a wait of
 * 0.1 s looks at a load under way and one of 0.4 s or more at its outcome.
 */
#include "game/ads/AdAdapterAdmob.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/app/MySource.h"
#include "platform/ads/SandboxAdNetwork.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using namespace platform::ads;
using Torvane::Main::App::AdAdapterAdmob;
using TorvaneSave::MySource;

namespace {

class AdmobAdapterTest : public ::testing::Test {
protected:
    AdmobAdapterTest() {
        SandboxConfig config;
        config.latencyMs = 300;
        // The engine is declared before the network that refers to it, so it is also destroyed
        // after it.
        network = std::make_unique<SandboxAdNetwork>(engine, config);
        AdNetwork::SetCurrent(network.get());
        adapter = engine.CreateObject("Ads")->AddComponent<AdAdapterAdmob>();
    }
    // The current network is a plain pointer to a member, so it is cleared before that member
    // goes.
    ~AdmobAdapterTest() override { AdNetwork::SetCurrent(nullptr); }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so a product just below a whole number loses
        // none: 0.3 s is 18 frames and 0.1 s is 6.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i)
            engine.StepFrame(1.0 / 60);
    }
    int RequestsOf(const std::string& format) const {
        int n = 0;
        for (const auto& r : network->Requests())
            n += r.format == format;
        return n;
    }

    Engine engine;
    std::unique_ptr<SandboxAdNetwork> network;
    AdAdapterAdmob* adapter = nullptr;
};

TEST_F(AdmobAdapterTest, EveryRequestAfterInitCarriesTheConsentGivenToInit) {
    for (const bool consent : {false, true}) {
        SCOPED_TRACE(consent ? "with consent" : "without consent");
        // Each pass uses a fresh adapter, but the network and its request list are shared. The
        // second pass therefore starts at index 3, and only the requests from there on are checked
        // against its consent.
        adapter = engine.CreateObject("Ads")->AddComponent<AdAdapterAdmob>();
        const std::size_t before = network->Requests().size();
        adapter->Init(consent);
        Seconds(0.5);
        adapter->ShowInterstitial();
        Seconds(0.1);
        network->CloseAd(); // the closed ad's successor is requested with the same consent
        Seconds(0.5);
        const auto& requests = network->Requests();
        ASSERT_EQ(requests.size() - before, 3u); // banner, interstitial, its successor
        for (std::size_t i = before; i < requests.size(); ++i) {
            const auto& extras = requests[i].request.extras;
            // With consent no extras may be sent; without it each request must carry npa = 1. The
            // count comes first because at() throws on a missing key, which would end the test
            // without naming the format.
            if (consent)
                EXPECT_TRUE(extras.empty()) << requests[i].format;
            else
                EXPECT_EQ(extras.count("npa") ? extras.at("npa") : "", "1") << requests[i].format;
        }
        EXPECT_EQ(network->AppId(), MySource::AdmobAppId);
    }
}

TEST_F(AdmobAdapterTest, BannerStaysHiddenAfterInitUntilShown) {
    adapter->Init(true);
    Seconds(1);
    EXPECT_FALSE(network->BannerVisible()); // loaded, hidden
    adapter->ShowBanner();
    EXPECT_TRUE(network->BannerVisible());
    // The banner has to be the first request that Init makes, ahead of the interstitial.
    EXPECT_EQ(network->Requests().front().adUnitId, MySource::AdUnitIdBanner);
    adapter->HideBanner();
    EXPECT_FALSE(network->BannerVisible());
}

TEST_F(AdmobAdapterTest, InterstitialFollowsLoadingFailedReadyShowingAndReloadsAfterClose) {
    adapter->Init(true);
    adapter->ShowInterstitial(); // still loading: nothing, and no second load
    Seconds(0.1);
    EXPECT_FALSE(network->FullScreenAdShowing());
    EXPECT_EQ(RequestsOf("interstitial"), 1);
    // Now 0.4 s after Init, past the 300 ms latency.
    Seconds(0.3);
    EXPECT_TRUE(adapter->MyFlagInterstitialAdsIsReady());

    adapter->ShowInterstitial();
    Seconds(0.1);
    EXPECT_TRUE(network->FullScreenAdShowing());
    EXPECT_FALSE(adapter->MyFlagInterstitialAdsIsReady()); // opening clears it
    // No fill has to be set before the close, because closing sends the next request at once.
    network->SetFill(0);
    network->CloseAd();
    Seconds(0.1);
    EXPECT_EQ(RequestsOf("interstitial"), 2); // requested at once on close
    Seconds(0.4);
    EXPECT_FALSE(adapter->MyFlagInterstitialAdsIsReady()); // that load failed

    // Fill comes back before the call, since this show turns into the third request.
    network->SetFill(1);
    adapter->ShowInterstitial(); // failed: a new load instead of a show
    Seconds(0.1);
    EXPECT_FALSE(network->FullScreenAdShowing());
    EXPECT_EQ(RequestsOf("interstitial"), 3);
    Seconds(0.3);
    adapter->ShowInterstitial(); // that load has succeeded by now
    Seconds(0.1);
    EXPECT_TRUE(network->FullScreenAdShowing());
}

TEST_F(AdmobAdapterTest, NothingHappensBeforeInitAndTheEmptyRewardedUnitNeverLoads) {
    ASSERT_TRUE(MySource::AdUnitIdRewarded.empty());
    adapter->ShowInterstitial();
    adapter->ShowBanner();
    adapter->ShowRewardedVideo();
    // A full second passes so that a request sent late would be seen as well.
    Seconds(1);
    EXPECT_TRUE(network->Requests().empty());
    EXPECT_EQ(network->InitializeCount(), 0);

    adapter->Init(false);
    Seconds(1);
    adapter->ShowRewardedVideo();
    Seconds(1);
    EXPECT_EQ(RequestsOf("rewarded"), 0);
    EXPECT_FALSE(adapter->MyFlagRewardedAdsIsReady());
    EXPECT_FALSE(network->FullScreenAdShowing());
}

TEST_F(AdmobAdapterTest, WithoutAnAdNetworkInitLogsAndLaterCallsDoNothing) {
    // Undoes the constructor's choice. The network object itself lives on, so its empty request
    // list can show that no call reached it.
    AdNetwork::SetCurrent(nullptr);
    LogCapture log;
    adapter->Init(true);
    adapter->ShowInterstitial();
    adapter->ShowBanner();
    EXPECT_TRUE(log.Contains("no ad network"));
    EXPECT_TRUE(network->Requests().empty());
}

} // namespace
