/*
 * Declares the adapter that turns the calls of AdAdapterBase into SDK calls and holds the state
 * between them. Init comes first, since the Show and Hide methods do nothing until it has
 * succeeded. The Request methods start loads, and the Handle methods, called on SDK events, update
 * the flags that later calls read.
 */
#pragma once
// The adapter of the ad network's SDK: one banner, one interstitial and the shared rewarded
// video, each loaded ahead of time; without consent every request asks for non-personalised ads.
#include "game/ads/AdAdapterBase.h"
#include "platform/ads/AdNetwork.h"

#include <memory>

namespace Torvane::Main::App {

class AdAdapterAdmob : public AdAdapterBase {
public:
    // The last state reported by events, not a fresh question to the SDK.
    bool MyFlagRewardedAdsIsReady() const override { return _myFlagRewardedAdsIsReady; }
    bool MyFlagInterstitialAdsIsReady() const override { return _myFlagInterstitialAdsIsReady; }
    void Init(bool hasConsent) override;
    void ShowInterstitial() override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowRewardedVideo() override;

private:
    platform::ads::AdRequest GetRequest() const;
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    void HandleOnAdLoaded(void* sender, const platform::ads::AdEventArgs& args);
    void HandleInterstitialFailedToLoad(void* sender,
                                        const platform::ads::AdFailedToLoadEventArgs& args);
    void HandleInterstitialOpened(void* sender, const platform::ads::AdEventArgs& args);
    void HandleInterstitialClosed(void* sender, const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoLoaded(void* sender, const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(void* sender,
                                            const platform::ads::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(void* sender, const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoStarted(void* sender, const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(void* sender, const platform::ads::Reward& args);
    void HandleRewardBasedVideoClosed(void* sender, const platform::ads::AdEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(void* sender,
                                               const platform::ads::AdEventArgs& args);

    // Null until requested, and when there is no unit id or no network.
    std::unique_ptr<platform::ads::BannerView> _bannerView;
    bool _hasConsent = false;
    std::unique_ptr<platform::ads::InterstitialAd> _interstitial;
    // Makes the next ShowInterstitial request a new ad.
    bool _interstitialFailedToLoad = false;
    // Set at the end of Init, and only if a network was found.
    bool _isInited = false;
    // True from the loaded event until the ad opens or a new request starts.
    bool _myFlagInterstitialAdsIsReady = false;
    bool _myFlagRewardedAdsIsReady = false;
    bool _rewardedFailedToLoad = false;
    // Null before Init; must not be deleted here.
    platform::ads::RewardBasedVideoAd* rewardBasedVideo = nullptr; // owned by the SDK
};

} // namespace Torvane::Main::App
