/*
 * Drives the sandbox ad network inside a real engine, frame by frame, with no real ads behind it.
 * A test makes an ad, asks for a load and steps frames of 1/60 s until the latency has passed;
 * events come out of those frames and are recorded with their time. The full-screen and banner
 * tests also look at the objects under "AdSandbox" and send pointer presses through the engine's
 * input. The last tests cover the settings read from the environment and the installer that makes
 * the network current.
 */
#include "platform/ads/SandboxAdNetwork.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace platform::ads;

namespace {

// Holds one engine and at most one network per test. The virtual time moves only when a test steps
// frames, so latencies are exact to a frame and do not depend on the machine's speed.
class SandboxTest : public ::testing::Test {
protected:
    explicit SandboxTest(int w = 540, int h = 960) : engine(Config(w, h)) {}
    static EngineConfig Config(int w, int h) {
        EngineConfig c;
        c.screenWidth = w;
        c.screenHeight = h;
        return c;
    }
    // Creates the network on the first call and returns the same one afterwards. A config passed
    // to a later call is ignored, so a test must give its settings the first time; after that it
    // may use `network` directly.
    SandboxAdNetwork& Net(SandboxConfig config = {}) {
        if (!network) {
            network = std::make_unique<SandboxAdNetwork>(engine, config);
            network->Initialize("app");
        }
        return *network;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.StepFrame(1.0 / 60);
    }
    /// Records the interstitial's events as they arrive, with the frame they came in.
    void Watch(InterstitialAd& ad) {
        ad.OnAdLoaded.Subscribe([this](void*, const AdEventArgs&) { Note("loaded"); });
        ad.OnAdFailedToLoad.Subscribe(
            [this](void*, const AdFailedToLoadEventArgs& e) { Note("failed:" + e.Message); });
        ad.OnAdOpening.Subscribe([this](void*, const AdEventArgs&) { Note("opening"); });
        ad.OnAdClosed.Subscribe([this](void*, const AdEventArgs&) { Note("closed"); });
    }
    // Checks the delivery rule for every watched event: it has to come from within a frame, not
    // straight out of LoadAd, Show or CloseAd.
    void Note(std::string what) {
        events.push_back(what);
        eventTimes.push_back(engine.RunningTime());
        EXPECT_TRUE(engine.InFrame()) << what << " arrived outside the engine's frame";
    }
    // Needs the sandbox's objects to exist already, since the lookups are not checked for null.
    // The position is turned from canvas units into screen pixels because pointer input is given
    // in pixels.
    Vec2 CloseButtonOnScreen() {
        Object* root = engine.FindObject("AdSandbox");
        Object* close = root->FindChild("Close");
        return root->GetComponent<Canvas>()->CanvasToScreen(close->Position().XY());
    }
    // Press and release go into separate frames so that the UI sees both states; the extra frame
    // lets the events that follow arrive. A tap therefore takes 3 frames, or 0.05 s.
    void Tap(Vec2 at) {
        engine.GetInput().QueuePointerDown(at);
        Frames(1);
        engine.GetInput().QueuePointerUp(at);
        Frames(2);
    }

    // Declared before the network, which refers to it: members go in reverse order, so the network
    // is destroyed while the engine still exists.
    Engine engine;
    std::unique_ptr<SandboxAdNetwork> network;
    std::vector<std::string> events;
    std::vector<double> eventTimes;
};

TEST_F(SandboxTest, LoadsTakeTheirLatencyAndFailWithoutFill) {
    SandboxConfig config;
    config.latencyMs = 300;
    config.fill = 0;
    auto ad = Net(config).CreateInterstitial("unit");
    Watch(*ad);
    ad->LoadAd({});
    EXPECT_TRUE(events.empty()); // never inside the call
    Frames(12);                  // 0.2 s
    EXPECT_TRUE(events.empty());
    Frames(12);
    ASSERT_EQ(events, std::vector<std::string>{"failed:No fill"});
    // No frame had run when the load was asked for, so the running time of the event is the
    // latency itself. The small allowance covers rounding in the summed frame steps.
    EXPECT_GE(eventTimes[0], 0.3 - 1e-9);
    EXPECT_FALSE(ad->IsLoaded());

    network->SetFill(1);
    ad->LoadAd({});
    ad->LoadAd({}); // a second load while loading is ignored: one event, one request
    Frames(24);
    EXPECT_EQ(events, (std::vector<std::string>{"failed:No fill", "loaded"}));
    EXPECT_TRUE(ad->IsLoaded());
    // Three calls to LoadAd made two requests: the one without fill and the first of the pair
    // after SetFill.
    EXPECT_EQ(network->Requests().size(), 2u);
}

TEST_F(SandboxTest, PartialFillFillsAboutThatShareOfLoads) {
    SandboxConfig config;
    config.fill = 0.5;
    config.latencyMs = 0;
    Net(config);
    auto ad = network->CreateInterstitial("unit");
    int loaded = 0, failed = 0;
    ad->OnAdLoaded.Subscribe([&](void*, const AdEventArgs&) { ++loaded; });
    ad->OnAdFailedToLoad.Subscribe([&](void*, const AdFailedToLoadEventArgs&) { ++failed; });
    // A new ad for every round keeps the loads independent. With no latency one frame is enough
    // for its single event, which is why the two counts must add up to 200.
    for (int i = 0; i < 200; ++i) {
        ad->Destroy();
        ad = network->CreateInterstitial("unit");
        ad->OnAdLoaded.Subscribe([&](void*, const AdEventArgs&) { ++loaded; });
        ad->OnAdFailedToLoad.Subscribe([&](void*, const AdFailedToLoadEventArgs&) { ++failed; });
        ad->LoadAd({});
        Frames(1);
    }
    EXPECT_EQ(loaded + failed, 200);
    // At a fill of 0.5 about 100 of 200 loads succeed, with a standard deviation near 7. A bound
    // of 60 lies more than 5 deviations away, so chance alone hardly ever breaks it.
    EXPECT_GT(loaded, 60);
    EXPECT_GT(failed, 60);
}

TEST_F(SandboxTest, ShownInterstitialCoversTheScreenUntilItsCloseButtonIsPressed) {
    SandboxConfig config;
    config.latencyMs = 0;
    auto ad = Net(config).CreateInterstitial("unit-7");
    Watch(*ad);
    // A game button under the ad must not get the press that closes it.
    Object* gameCanvas = engine.CreateObject("GameUI");
    gameCanvas->AddComponent<Canvas>();
    int gamePresses = 0;
    Object* full = engine.CreateObject("Everywhere", gameCanvas);
    auto* under = full->AddComponent<Button>();
    under->size = {1080, 1920};
    under->AddListener([&] { ++gamePresses; });

    ad->Show(); // not loaded yet: nothing
    Frames(2);
    EXPECT_FALSE(network->FullScreenAdShowing());
    ad->LoadAd({});
    Frames(2);
    ad->Show();
    Frames(2);
    EXPECT_TRUE(network->FullScreenAdShowing());
    EXPECT_FALSE(ad->IsLoaded()); // on show, not ready for another show
    EXPECT_TRUE(engine.FindObject("AdSandbox")->FindChild("FullScreenAd")->ActiveInHierarchy());

    Tap(CloseButtonOnScreen()); // at once: a tap meant for the game does not close it
    EXPECT_TRUE(network->FullScreenAdShowing());
    Frames(21); // Close takes presses once the ad has been up 0.35 s
    // By now the ad has been up for 2 + 3 + 21 = 26 frames, about 0.43 s, which is past the 0.35
    // s.
    Tap(CloseButtonOnScreen());
    EXPECT_FALSE(network->FullScreenAdShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(gamePresses, 0);
    Tap(CloseButtonOnScreen()); // the ad is gone: the game gets presses again
    EXPECT_EQ(gamePresses, 1);
}

TEST_F(SandboxTest, AnAdDestroyedByItsOwnHandlerOrBeforeItsEventsGetsNoMore) {
    SandboxConfig config;
    config.latencyMs = 100;
    Net(config);
    auto first = network->CreateInterstitial("a");
    Watch(*first);
    // Destroyed with its load still pending; 20 frames are 0.33 s, well past the 100 ms at which
    // the event would have come.
    first->LoadAd({});
    first->Destroy();
    Frames(20);
    EXPECT_TRUE(events.empty());

    // As an adapter does: the closed handler destroys the ad and makes the next one.
    std::unique_ptr<InterstitialAd> current = network->CreateInterstitial("b");
    int made = 1;
    // A lambda cannot name itself, so it is handed itself as an argument; that lets each new ad
    // get the same closed handler.
    auto subscribe = [&](auto& self) -> void {
        current->OnAdClosed.Subscribe([&](void*, const AdEventArgs&) {
            current->Destroy();
            // Frees the ad whose closed event is being handled at this moment. The network must
            // not touch that ad again once the handler returns.
            current = network->CreateInterstitial("b");
            ++made;
            self(self);
            current->LoadAd({});
        });
    };
    subscribe(subscribe);
    current->LoadAd({});
    Frames(10);
    current->Show();
    Frames(2);
    network->CloseAd();
    // Covers the closed event and the 100 ms load of the replacement, 6 frames or so. A `made`
    // above 2 would mean that the closed event had come more than once.
    Frames(10);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(current->IsLoaded());
}

struct Shape {
    int w, h;
};

// Runs the banner checks on a portrait and a landscape screen. The size has to go through the base
// constructor, because the engine is built there.
class SandboxBannerTest : public SandboxTest, public ::testing::WithParamInterface<Shape> {
protected:
    SandboxBannerTest() : SandboxTest(GetParam().w, GetParam().h) {}
};

TEST_P(SandboxBannerTest, BannerIsAFullWidthStripAtTheBottomWithinTheRoomItIsGiven) {
    const auto [w, h] = GetParam();
    auto banner = Net().CreateBanner("b", AdSize::SmartBanner(), AdPosition::Bottom);
    banner->LoadAd({});
    banner->Hide();
    // Half a second, longer than the default latency of 300 ms, so the banner is loaded and stays
    // unseen only because of Hide.
    Frames(30);
    EXPECT_FALSE(network->BannerVisible()); // loaded but hidden
    banner->Show();
    Frames(1);
    const RectF r = network->BannerRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.w, static_cast<float>(w));
    EXPECT_GT(r.h, 0);
    EXPECT_LT(r.h, h * 0.1f);
    EXPECT_EQ(r.y + r.h, static_cast<float>(h)); // on the bottom edge
    EXPECT_TRUE(engine.FindObject("AdSandbox")->FindChild("Banner")->ActiveInHierarchy());

    // The callback gets the screen size and returns the height the banner may take, in pixels:
    // 19.2 of 960 or 14.4 of 720. BannerRect follows at once, without a frame.
    network->SetBannerRoom([](int, int screenH) { return screenH * 0.02f; });
    EXPECT_LE(network->BannerRect().h, h * 0.02f);
    // No room at all hides the banner. The network's answer changes immediately, the scene object
    // only with the next frame.
    network->SetBannerRoom([](int, int) { return 0.0f; });
    EXPECT_FALSE(network->BannerVisible());
    Frames(1);
    EXPECT_FALSE(engine.FindObject("AdSandbox")->FindChild("Banner")->ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Shapes, SandboxBannerTest,
                         ::testing::Values(Shape{540, 960}, Shape{1280, 720}));

TEST_F(SandboxTest, BannerWithoutFillTriesAgainLater) {
    SandboxConfig config;
    config.fill = 0;
    auto banner = Net(config).CreateBanner("b", AdSize::SmartBanner(), AdPosition::Bottom);
    banner->Show();
    banner->LoadAd({});
    Frames(60);
    EXPECT_FALSE(network->BannerVisible());
    network->SetFill(1);
    // 31 s without another LoadAd: the network has to retry by itself within that time. The count
    // of two requests also shows that it neither hammered an empty network in the first second nor
    // reloaded once filled.
    Frames(60 * 31);
    EXPECT_TRUE(network->BannerVisible());
    EXPECT_EQ(network->Requests().size(), 2u);
}

TEST(SandboxConfigTest, EnvironmentOverridesOnlyWithValidValues) {
    struct Case {
        const char* fill;
        const char* latency;
        double expectFill;
        int expectLatency;
    };
    // A null pointer means that the variable is unset. Fill must lie between 0 and 1 and latency
    // must be a whole number that is not negative; 2, -5, abc, 12.5 and the empty text each leave
    // the default of 1.0 or 300 in place.
    const Case cases[] = {
        {nullptr, nullptr, 1.0, 300}, {"0.25", "0", 0.25, 0},    {"0", "1500", 0.0, 1500},
        {"2", "-5", 1.0, 300},        {"abc", "12.5", 1.0, 300}, {"", "", 1.0, 300},
    };
    for (const Case& c : cases) {
        if (c.fill)
            setenv("GLIMMET_ADS_FILL", c.fill, 1);
        else
            unsetenv("GLIMMET_ADS_FILL");
        if (c.latency)
            setenv("GLIMMET_ADS_LATENCY_MS", c.latency, 1);
        else
            unsetenv("GLIMMET_ADS_LATENCY_MS");
        const SandboxConfig config = SandboxConfig::FromEnvironment();
        EXPECT_EQ(config.fill, c.expectFill) << (c.fill ? c.fill : "unset");
        EXPECT_EQ(config.latencyMs, c.expectLatency) << (c.latency ? c.latency : "unset");
    }
    // The environment belongs to the whole process, so leftovers would change the settings of
    // tests that run later.
    unsetenv("GLIMMET_ADS_FILL");
    unsetenv("GLIMMET_ADS_LATENCY_MS");
}

} // namespace

namespace {

TEST(SandboxInstallTest, TheInstalledNetworkIsCurrentForTheRunOnly) {
    {
        engine::HeadlessConfig config;
        config.withRenderer = false;
        config.installers = {InstallSandboxAds()};
        engine::HeadlessRunner runner(config);
        // The cast proves that the current network is the sandbox one and not just some network;
        // it also gives null when there is none.
        EXPECT_NE(dynamic_cast<SandboxAdNetwork*>(AdNetwork::Current()), nullptr);
    }
    EXPECT_EQ(AdNetwork::Current(), nullptr);
}

} // namespace
