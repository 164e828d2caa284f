/*
 * Checks when the ads manager passes a request on to the ad adapter: interstitials by a counter
 * that outlives the program, banners only on a change, and neither while the game is paused or
 * unfocused. The tests call `ads` and read the counters `adapter` keeps. Where a restart matters,
 * an earlier run takes place in a child process, so just what reached the data directory carries
 * over.
 */
#include "tests/game/ads/AdsFixture.h"

#include <sys/wait.h>

using namespace adstest;

namespace {

class PacingTest : public AdsRun {
protected:
    /// Starts offline and waits for the adapter (consent from the undetermined country).
    void LaunchInitialized() {
        Launch();
        ASSERT_TRUE(Initialized());
    }
    /// Runs `body` as a program of its own (a child process) on the same data directory;
    /// its exit status is what `body` returned.
    int RunAsProgram(const std::function<int()>& body) {
        // A fork copies only the calling thread, so this process's own run has to end first.
        // Failed expectations inside `body` stay in the child's memory; the exit status is the one
        // result that comes back.
        Stop();
        const pid_t pid = ::fork();
        // `_exit` keeps the child from returning into the test runner and skips destructors, so
        // `body` must call Stop itself.
        if (pid == 0) ::_exit(body());
        int status = -1;
        ::waitpid(pid, &status, 0);
        // 100 marks a child ended by a signal, apart from the 0 and 1 the bodies here return.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }
};

TEST_F(PacingTest, TheFirstFourRequestsEverShowNothingAndTheFifthShows) {
    LaunchInitialized();
    int calls = 0;
    for (int i = 1; i <= 5; ++i) {
        ads->ShowInterstitial([&] { ++calls; });
        EXPECT_EQ(calls, i) << "the callback runs at once";
        EXPECT_EQ(adapter->interstitials, i < 5 ? 0 : 1) << "request " << i;
    }
    EXPECT_EQ(engine::Prefs::GetInt(MySource::CntInterst), 5);
    ads->ShowInterstitial(nullptr);
    EXPECT_EQ(adapter->interstitials, 2);
}

TEST_F(PacingTest, TheCounterSurvivesARestartOfTheProgram) {
    const int status = RunAsProgram([this] {
        // No wait for initialisation: requests count from the launch on.
        Launch();
        int calls = 0;
        for (int i = 0; i < 4; ++i)
            ads->ShowInterstitial([&] { ++calls; });
        const bool ok = calls == 4 && adapter->interstitials == 0 &&
                        engine::Prefs::GetInt(MySource::CntInterst) == 4;
        Stop();
        return ok ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    LaunchInitialized();
    ads->ShowInterstitial(nullptr); // the fifth of the installation
    EXPECT_EQ(adapter->interstitials, 1);
}

TEST_F(PacingTest, AStoredAnswerFromAnEarlierProgramSkipsTheLookup) {
    const int status = RunAsProgram([this] {
        Launch();
        StoreAnswer(MySource::TrackingValueDisabled);
        Stop();
        return 0;
    });
    ASSERT_EQ(status, 0);
    Launch();
    Frames(1);
    // Offline, the lookups would wait 2 x (1 + 3 + 10) = 28 s, so staying under 0.5 s proves they
    // were skipped.
    const double start = E().RunningTime();
    ASSERT_TRUE(Initialized());
    EXPECT_LT(E().RunningTime() - start, 0.5);
    EXPECT_FALSE(adapter->hasConsent);
    EXPECT_EQ(Events("{Torvane.Main.App.LocationService}"), 0);
}

TEST_F(PacingTest, WithoutFocusOrPausedRequestsCountAndCallBackButShowNothing) {
    LaunchInitialized();
    // Puts the counter past the first four requests, so that only the lost focus or the pause can
    // hold an ad back.
    ads->CntInterstitial(10);
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "no focus");
        if (paused)
            E().SendPause(true);
        else
            E().SendFocus(false);
        const int before = ads->CntInterstitial();
        int calls = 0;
        ads->ShowInterstitial([&] { ++calls; });
        ads->ShowBanner();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ads->CntInterstitial(), before + 1);
        EXPECT_EQ(adapter->interstitials, 0);
        EXPECT_EQ(adapter->bannerShows, 0);
        E().SendPause(false);
        E().SendFocus(true);
    }
    // The 13th request (10, one per round, this one) shows exactly one ad: the two held back were
    // dropped, not queued.
    ads->ShowInterstitial(nullptr);
    EXPECT_EQ(adapter->interstitials, 1);
}

TEST_F(PacingTest, BannerCallsReachTheAdapterOnlyWhenTheyChangeSomething) {
    Launch();
    engine::LogCapture log;
    ads->ShowBanner(); // before Init
    EXPECT_TRUE(log.Contains(MyAds::Tag + " Befor show banner"));
    ads->HideBanner();
    EXPECT_EQ(adapter->bannerShows + adapter->bannerHides, 0);
    ASSERT_TRUE(Initialized());
    ads->ShowBanner();
    ads->ShowBanner();
    EXPECT_EQ(adapter->bannerShows, 1);
    ads->HideBanner();
    ads->HideBanner();
    EXPECT_EQ(adapter->bannerHides, 1);
}

TEST_F(PacingTest, TheConsentWindowHidesAShownBannerAndAnsweringBringsItBack) {
    LaunchInitialized();
    ads->ShowBanner();
    ads->ButtounShowGDPRWindow();
    EXPECT_TRUE(WindowShown());
    EXPECT_FALSE(ads->IsBannerShown());
    ads->SetUserAnswerOnTracking(false);
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(ads->IsBannerShown());
    // One show from the request, one from the answer.
    EXPECT_EQ(adapter->bannerShows, 2);

    ads->HideBanner();
    ads->ButtounShowGDPRWindow(); // no banner: none afterwards either
    ads->SetUserAnswerOnTracking(true);
    EXPECT_FALSE(ads->IsBannerShown());
    EXPECT_EQ(adapter->bannerShows, 2);
}

TEST_F(PacingTest, RewardedVideoShowsNothingAndRunsItsCallback) {
    LaunchInitialized();
    int calls = 0;
    ads->ShowRewardedVideo([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(adapter->rewarded, 0);
}

TEST_F(PacingTest, WithoutTheWindowUpdateUIChangesNothing) {
    Launch({ScriptedAdvertisingId::Mode::Refuse, true, false});
    // Set before initialisation, so a write by the start-up sequence would be noticed as well as
    // one by UpdateUI.
    ads->TrackingStatusNotice->SetText("untouched");
    ASSERT_TRUE(Initialized());
    ads->UpdateUI();
    EXPECT_EQ(Notice(), "untouched");
    EXPECT_TRUE(ButtonOpen());
}

} // namespace
