#include "platform/ads/SandboxAds.h"

#include "engine/core/Engine.h"
#include "platform/ads/SandboxAdNetwork.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using namespace platform::ads;

namespace {

// At the end of a run the network may go before the ads the game still holds: they must then
// do nothing (and touch nothing of it) whatever is called on them.
TEST(SandboxAds, AdsThatOutliveTheirNetworkGoQuietly) {
    Engine engine;
    auto network = std::make_unique<SandboxAdNetwork>(engine);
    network->Initialize("app");
    auto banner = network->CreateBanner("b", AdSize::SmartBanner(), AdPosition::Bottom);
    auto interstitial = network->CreateInterstitial("i");
    int events = 0;
    interstitial->OnAdLoaded.Subscribe([&](void*, const AdEventArgs&) { ++events; });
    interstitial->OnAdFailedToLoad.Subscribe(
        [&](void*, const AdFailedToLoadEventArgs&) { ++events; });
    banner->LoadAd({});
    interstitial->LoadAd({});

    network.reset(); // their loads were still under way
    for (int i = 0; i < 60; ++i)
        engine.StepFrame(1.0 / 60);
    banner->LoadAd({});
    banner->Show();
    interstitial->LoadAd({});
    interstitial->Show();
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_EQ(events, 0);
    banner->Destroy();
    interstitial->Destroy();
    banner.reset();
    interstitial.reset();
}

} // namespace
