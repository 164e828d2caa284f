#pragma once
// A stand-in for a second ad network: nothing is ever shown. Its listener callbacks are named
// after that network's events; nothing registers them, so they never run here.
#include "game/ads/AdAdapterBase.h"

#include <string>

namespace Torvane::Main::App {

class AdAdapterAppodeal : public AdAdapterBase {
public:
    static const std::string Tag;

    bool MyFlagRewardedAdsIsReady() const override { return _myFlagRewardedAdsIsReady; }
    bool MyFlagInterstitialAdsIsReady() const override { return _myFlagInterstitialAdsIsReady; }
    void Init(bool) override {}
    void ShowInterstitial() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowRewardedVideo() override {}

    void onInterstitialLoaded(bool) { _myFlagInterstitialAdsIsReady = true; }
    void onInterstitialFailedToLoad() { _myFlagInterstitialAdsIsReady = false; }
    void onInterstitialShown() {}
    void onInterstitialClosed() {}
    void onInterstitialClicked() {}
    void onInterstitialExpired() {}
    void onRewardedVideoLoaded(bool) { _myFlagRewardedAdsIsReady = true; }
    void onRewardedVideoFailedToLoad() { _myFlagRewardedAdsIsReady = false; }
    void onRewardedVideoShown() {}
    void onRewardedVideoFinished(double, std::string) {}
    void onRewardedVideoClosed(bool) {}
    void onRewardedVideoExpired() {}

protected:
    void OnFocus(bool hasFocus) override;

private:
    bool _myFlagInterstitialAdsIsReady = false;
    bool _myFlagRewardedAdsIsReady = false;
};

} // namespace Torvane::Main::App
