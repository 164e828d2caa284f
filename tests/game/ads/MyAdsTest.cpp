#include "tests/game/ads/AdsFixture.h"
#include "tests/support/LoopbackServer.h"

using namespace adstest;
using Mode = ScriptedAdvertisingId::Mode;
using testsupport::LoopbackServer;

namespace {

/// A country service of the first shape: the country is the second "<br>" piece.
LoopbackServer::Behaviour Country(const std::string& code) {
    return LoopbackServer::Reply(200, "203.0.113.7<br>" + code + "<br>Somewhere");
}

class ConsentTest : public AdsRun {};

TEST_F(ConsentTest, OfflineTheSequenceEndsWithEnabledSystemAndInitialisesTheAdapter) {
    Launch();
    Frames(1);
    EXPECT_EQ(Notice(), Term("(privacy) FetchingSettings"));
    EXPECT_FALSE(ButtonOpen());
    const double start = E().RunningTime();
    ASSERT_TRUE(Initialized());
    // Two lookup runs of three failed attempts each, after waits of 1, 3 and 10 s.
    EXPECT_GE(E().RunningTime() - start, 28.0);
    EXPECT_EQ(adapter->inits, 1);
    EXPECT_TRUE(adapter->hasConsent);
    EXPECT_EQ(ads->NoticeStatus(), Status::EnabledSystem);
    EXPECT_EQ(Notice(), Term("(privacy) Enabled") + ". " + Term("(privacy) ChangeSystem"));
    EXPECT_FALSE(ButtonOpen()); // nothing for the player to choose
    EXPECT_EQ(Events("{Torvane.Main.App.LocationService}"), 2);
    EXPECT_EQ(EventValue(MyAds::Tag, "TrackingEnabled"), "enabled");
    EXPECT_FALSE(HasStoredAnswer());
    EXPECT_FALSE(WindowShown());
}

TEST_F(ConsentTest, SystemSettingThenStoredAnswerDecideWithoutAskingForTheCountry) {
    struct Case {
        const char* name;
        int stored; // 0: none
        Mode adid;
        bool systemTracking;
        Status notice;
        bool consent;
    };
    const Case cases[] = {
        {"stored yes", MySource::TrackingValueEnabled, Mode::Refuse, true, Status::Enabled, true},
        {"stored no", MySource::TrackingValueDisabled, Mode::AtOnce, true, Status::Disabled, false},
        {"system off beats stored no", MySource::TrackingValueDisabled, Mode::AtOnce, false,
         Status::DisabledSystem, false},
        {"system off, nothing stored", 0, Mode::AtOnce, false, Status::DisabledSystem, false},
    };
    LoopbackServer server(Country("DE")); // a lookup would make the player be asked
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch({c.adid, true, true, server.Base()});
        if (c.stored) StoreAnswer(c.stored);
        Stop();
        Launch({c.adid, c.systemTracking, true, server.Base()});
        Frames(1); // the first frame
        const double start = E().RunningTime();
        ASSERT_TRUE(Initialized());
        EXPECT_LT(E().RunningTime() - start, 0.5); // 0.1 s and the system check
        EXPECT_EQ(ads->NoticeStatus(), c.notice);
        EXPECT_EQ(adapter->hasConsent, c.consent);
        EXPECT_EQ(Events("{Torvane.Main.App.LocationService}"), 0);
        EXPECT_FALSE(WindowShown());
    }
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(ConsentTest, AStrayStoredValueIsNoAnswer) {
    Launch();
    StoreAnswer(1);
    Stop();
    Launch();
    ASSERT_TRUE(Initialized());
    EXPECT_EQ(ads->NoticeStatus(), Status::EnabledSystem); // the lookup decided
    EXPECT_EQ(Events("{Torvane.Main.App.LocationService}"), 2);
}

TEST_F(ConsentTest, InAListedCountryThePlayerIsAskedAtTheFifthInterstitialRequestNotBefore) {
    LoopbackServer server(Country("FR"));
    Launch({Mode::Refuse, true, true, server.Base()});
    ASSERT_TRUE(RunUntil([&] { return ads->NoticeStatus() == Status::FetchingUI; }));
    Frames(120);
    EXPECT_FALSE(WindowShown()); // not during start-up
    EXPECT_EQ(adapter->inits, 0);
    EXPECT_TRUE(ButtonOpen());
    EXPECT_EQ(Notice(), Term("(privacy) FetchingSettings"));

    int calls = 0;
    for (int i = 0; i < 4; ++i)
        ads->ShowInterstitial([&] { ++calls; });
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(WindowShown());
    engine::LogCapture dumpLog;
    ads->ShowInterstitial([&] { ++calls; }); // the fifth: the window instead of an ad
    EXPECT_TRUE(WindowShown());
    EXPECT_EQ(calls, 4); // deferred until the answer
    // The state as it was when the answer routine was started, in one message of ten lines.
    EXPECT_EQ(dumpLog.Count("==="
                            "\n IsRewardedVideoIntegrated = False"
                            "\n _isPreInitialized = True"
                            "\n _isUserAnswerNeedToGet = True"
                            "\n _paramUserAnswerTrackingEnabled = unknown"
                            "\n _isInitialized = False"
                            "\n _isPreInitCourutine = False"
                            "\n _isLocationDetecting = False"
                            "\n _isSystemSettingsRecieving = False"
                            "\n _isUserAnswerUIRecieving = False"),
              1);

    engine::LogCapture log;
    int rewardedCalls = 0;
    ads->ShowRewardedVideo([&] { ++rewardedCalls; }); // a second call while asking
    EXPECT_EQ(rewardedCalls, 1);
    EXPECT_TRUE(log.Contains(MyAds::Tag + " Cant to get user answer."));
    Frames(30);
    EXPECT_EQ(calls, 4); // the player takes their time

    ads->SetUserAnswerOnTracking(true);
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(StoredAnswer(), MySource::TrackingValueEnabled);
    Frames(2);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(adapter->inits, 1);
    EXPECT_TRUE(adapter->hasConsent);
    EXPECT_EQ(adapter->interstitials, 0); // no ad for the request that asked
    EXPECT_EQ(ads->NoticeStatus(), Status::Enabled);
    EXPECT_EQ(EventValue(MyAds::Tag, "UIanswer"), "true");

    ads->ShowInterstitial([&] { ++calls; }); // the sixth shows one
    EXPECT_EQ(adapter->interstitials, 1);
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(ConsentTest, WithoutTheWindowAListedCountryMeansNoConsentAndNothingStored) {
    LoopbackServer server(Country("DE"));
    Launch({Mode::Refuse, true, false, server.Base()});
    ASSERT_TRUE(Initialized());
    EXPECT_FALSE(adapter->hasConsent);
    EXPECT_EQ(ads->NoticeStatus(), Status::Disabled);
    EXPECT_FALSE(HasStoredAnswer());
    EXPECT_FALSE(WindowShown());
}

TEST_F(ConsentTest, ThePrivacyButtonAsksBeforeInitAndChangesTakeEffectAtTheNextStart) {
    LoopbackServer server(Country("GB"));
    Launch({Mode::Refuse, true, true, server.Base()});
    ASSERT_TRUE(RunUntil([&] { return ads->NoticeStatus() == Status::FetchingUI; }));
    ads->ButtounShowGDPRWindow();
    EXPECT_TRUE(WindowShown());
    ads->SetUserAnswerOnTracking(true);
    Frames(2);
    ASSERT_TRUE(ads->IsInitialized());

    // Answers after Init are stored but leave the adapter as it is.
    ads->ButtounShowGDPRWindow();
    EXPECT_TRUE(WindowShown());
    ads->SetUserAnswerOnTracking(false);
    EXPECT_EQ(ads->NoticeStatus(), Status::DisabledRestart);
    EXPECT_EQ(Notice(), Term("(privacy) Disabled") + ". " + Term("(privacy) Restart"));
    EXPECT_TRUE(ButtonOpen());
    EXPECT_EQ(StoredAnswer(), MySource::TrackingValueDisabled);
    ads->ButtounShowGDPRWindow();
    ads->SetUserAnswerOnTracking(true);
    EXPECT_EQ(ads->NoticeStatus(), Status::Enabled);
    ads->ButtounShowGDPRWindow();
    ads->SetUserAnswerOnTracking(false);
    EXPECT_EQ(adapter->inits, 1);
    EXPECT_TRUE(adapter->hasConsent);

    Launch({Mode::Refuse, true, true, server.Base()}); // the next start: the stored no
    ASSERT_TRUE(Initialized());
    EXPECT_FALSE(adapter->hasConsent);
    EXPECT_EQ(ads->NoticeStatus(), Status::Disabled);
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(server.RequestCount(), 1); // only the first start looked the country up
}

TEST_F(ConsentTest, AnInactiveAppStallsTheSequenceUntilTheNextRequestRestartsIt) {
    engine::LogCapture log;
    Options o;
    o.withApp = false; // the first look creates the application object, not started yet
    Launch(o);
    Frames(30);
    EXPECT_TRUE(log.Contains(MyAds::Tag + " Is not ready or no reason to initialize!"));
    EXPECT_EQ(ads->NoticeStatus(), Status::Fetching);
    Frames(600);
    EXPECT_FALSE(ads->IsInitialized());

    ads->CntInterstitial(4);
    int calls = 0;
    ads->ShowInterstitial([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains(MyAds::Tag + " MyAds was not preInitialized yet"));
    ASSERT_TRUE(Initialized());
    EXPECT_EQ(ads->NoticeStatus(), Status::EnabledSystem);
}

TEST_F(ConsentTest, InitRunsOnceAndWithoutConsentForAnUnknownAnswer) {
    Launch();
    ASSERT_TRUE(Initialized());
    engine::LogCapture log;
    ads->ButtounShowGDPRWindow(); // initialised: the window, no second Init
    ads->SetUserAnswerOnTracking(true);
    ads->ShowRewardedVideo(nullptr);
    Frames(5);
    EXPECT_EQ(adapter->inits, 1);
    EXPECT_EQ(Events(MyAds::Tag), 2); // TrackingEnabled once, UIanswer once
}

} // namespace
