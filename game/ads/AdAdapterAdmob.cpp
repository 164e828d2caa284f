/*
 * Keeps ads loaded ahead of need by pairing each load request with handlers for the SDK's events.
 * Init stores the consent, requests the banner and the interstitial, and hooks up the shared
 * rewarded video before its first load. The handlers only record the outcome in flags, except that
 * closing a full-screen ad starts the next load. A failed load is not repeated at once: the next
 * Show call for that ad notices the flag and requests again. The Show methods ask the SDK itself
 * whether an ad is loaded; the ready flags are for outside callers.
 */
#include "game/ads/AdAdapterAdmob.h"

#include "engine/core/Log.h"
#include "game/app/MySource.h"

#include <string>

using TorvaneSave::MySource;
namespace ads = platform::ads;

namespace Torvane::Main::App {

namespace {

// Null when there is no network, which is logged on each call; callers check the result before
// use.
ads::AdNetwork* Sdk() {
    ads::AdNetwork* sdk = ads::AdNetwork::Current();
    if (!sdk) engine::Log::Error("AdAdapterAdmob: no ad network on this device");
    return sdk;
}

ads::AdPosition Position(TorvaneSave::BannerPosition p) {
    return p == TorvaneSave::BannerPosition::Top ? ads::AdPosition::Top : ads::AdPosition::Bottom;
}

// The SDK's objects may outlive the adapter (the shared rewarded video does): handlers reach it
// through a handle that goes null when it is destroyed.
template <class Args>
typename ads::AdEvent<Args>::Handler Bind(AdAdapterAdmob* self,
                                          void (AdAdapterAdmob::*handler)(void*, const Args&)) {
    return [ref = engine::Ref<AdAdapterAdmob>(self), handler](void* sender, const Args& args) {
        if (AdAdapterAdmob* a = ref.Get()) (a->*handler)(sender, args);
    };
}

} // namespace

void AdAdapterAdmob::Init(bool hasConsent) {
    // Comes before any request, because GetRequest reads it.
    _hasConsent = hasConsent;
    ads::AdNetwork* sdk = Sdk();
    // Leaves _isInited false, so every later Show or Hide call returns without effect.
    if (!sdk) return;
    sdk->Initialize(std::string(MySource::AdmobAppId));
    _myFlagInterstitialAdsIsReady = false;
    _myFlagRewardedAdsIsReady = false;
    RequestBanner();
    RequestInterstitial();
    rewardBasedVideo = &sdk->RewardBasedVideo();
    // The video object stays the same across loads, so its handlers are attached here and not in
    // RequestRewardBasedVideo, where each reload would add another set. For the same reason Init
    // is meant to run once.
    rewardBasedVideo->OnAdLoaded.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleRewardBasedVideoLoaded));
    rewardBasedVideo->OnAdFailedToLoad.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleRewardBasedVideoFailedToLoad));
    rewardBasedVideo->OnAdOpening.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleRewardBasedVideoOpened));
    rewardBasedVideo->OnAdStarted.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleRewardBasedVideoStarted));
    rewardBasedVideo->OnAdRewarded.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleRewardBasedVideoRewarded));
    rewardBasedVideo->OnAdClosed.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleRewardBasedVideoClosed));
    rewardBasedVideo->OnAdLeavingApplication.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleRewardBasedVideoLeftApplication));
    // Started after the subscriptions, so that no event of the first load is missed.
    RequestRewardBasedVideo();
    _isInited = true;
}

ads::AdRequest AdAdapterAdmob::GetRequest() const {
    ads::AdRequestBuilder builder;
    if (!_hasConsent) builder.AddExtra("npa", "1");
    return builder.Build();
}

// Replaces any earlier banner. With an empty unit id _bannerView stays null, and ShowBanner and
// HideBanner do nothing.
void AdAdapterAdmob::RequestBanner() {
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    if (MySource::AdUnitIdBanner.empty()) return;
    ads::AdNetwork* sdk = Sdk();
    if (!sdk) return;
    _bannerView =
        sdk->CreateBanner(std::string(MySource::AdUnitIdBanner), ads::AdSize::SmartBanner(),
                          Position(MySource::AdBannerPosition));
    _bannerView->LoadAd(GetRequest());
    _bannerView->Hide(); // hidden, loaded or loading, until ShowBanner
}

void AdAdapterAdmob::RequestInterstitial() {
    if (_interstitial) {
        _interstitial->Destroy();
        _interstitial.reset();
    }
    if (MySource::AdUnitIdInterstitial.empty()) return;
    ads::AdNetwork* sdk = Sdk();
    if (!sdk) return;
    // Neither failed nor ready means a load is under way; ShowInterstitial then neither shows nor
    // requests.
    _interstitialFailedToLoad = false;
    _myFlagInterstitialAdsIsReady = false;
    _interstitial = sdk->CreateInterstitial(std::string(MySource::AdUnitIdInterstitial));
    // Every load makes a new object, so its handlers must be attached each time, and before
    // LoadAd.
    _interstitial->OnAdLoaded.Subscribe(Bind(this, &AdAdapterAdmob::HandleOnAdLoaded));
    _interstitial->OnAdFailedToLoad.Subscribe(
        Bind(this, &AdAdapterAdmob::HandleInterstitialFailedToLoad));
    _interstitial->OnAdOpening.Subscribe(Bind(this, &AdAdapterAdmob::HandleInterstitialOpened));
    _interstitial->OnAdClosed.Subscribe(Bind(this, &AdAdapterAdmob::HandleInterstitialClosed));
    _interstitial->LoadAd(GetRequest());
}

// Reuses the shared object, which is why the unit id goes in with each load. The pointer is null
// until Init has found the SDK.
void AdAdapterAdmob::RequestRewardBasedVideo() {
    _myFlagRewardedAdsIsReady = false;
    _rewardedFailedToLoad = false;
    if (MySource::AdUnitIdRewarded.empty() || !rewardBasedVideo) return;
    rewardBasedVideo->LoadAd(GetRequest(), std::string(MySource::AdUnitIdRewarded));
}

void AdAdapterAdmob::ShowInterstitial() {
    if (!_isInited || !_interstitial) return;
    // Three cases: loaded is shown, failed is requested again, still loading is left alone.
    if (_interstitial->IsLoaded())
        _interstitial->Show();
    else if (_interstitialFailedToLoad)
        RequestInterstitial(); // a new load; nothing is shown this time
}

void AdAdapterAdmob::ShowBanner() {
    if (_isInited && _bannerView) _bannerView->Show();
}

void AdAdapterAdmob::HideBanner() {
    if (_isInited && _bannerView) _bannerView->Hide();
}

void AdAdapterAdmob::ShowRewardedVideo() {
    if (!_isInited || !rewardBasedVideo) return;
    // Same three cases as ShowInterstitial; a reload here keeps the object and its handlers.
    if (rewardBasedVideo->IsLoaded())
        rewardBasedVideo->Show();
    else if (_rewardedFailedToLoad)
        RequestRewardBasedVideo();
}

void AdAdapterAdmob::HandleOnAdLoaded(void*, const ads::AdEventArgs&) {
    _interstitialFailedToLoad = false;
    _myFlagInterstitialAdsIsReady = true;
}

// Only notes the failure; without a reload here, repeated failures cannot turn into a loop of
// requests.
void AdAdapterAdmob::HandleInterstitialFailedToLoad(void*, const ads::AdFailedToLoadEventArgs&) {
    _interstitialFailedToLoad = true;
    _myFlagInterstitialAdsIsReady = false;
}

// An opened ad is used up, so it stops counting as ready before it is closed.
void AdAdapterAdmob::HandleInterstitialOpened(void*, const ads::AdEventArgs&) {
    _interstitialFailedToLoad = false;
    _myFlagInterstitialAdsIsReady = false;
}

void AdAdapterAdmob::HandleInterstitialClosed(void*, const ads::AdEventArgs&) {
    RequestInterstitial(); // the shown one goes; the next starts loading
}

void AdAdapterAdmob::HandleRewardBasedVideoLoaded(void*, const ads::AdEventArgs&) {
    _myFlagRewardedAdsIsReady = true;
    _rewardedFailedToLoad = false;
}

void AdAdapterAdmob::HandleRewardBasedVideoFailedToLoad(void*,
                                                        const ads::AdFailedToLoadEventArgs&) {
    _myFlagRewardedAdsIsReady = false;
    _rewardedFailedToLoad = true;
}

// Clears both flags until the load begun on closing reports back.
void AdAdapterAdmob::HandleRewardBasedVideoOpened(void*, const ads::AdEventArgs&) {
    _myFlagRewardedAdsIsReady = false;
    _rewardedFailedToLoad = false;
}

void AdAdapterAdmob::HandleRewardBasedVideoStarted(void*, const ads::AdEventArgs&) {}

void AdAdapterAdmob::HandleRewardBasedVideoRewarded(void*, const ads::Reward&) {}

// Loads the next video into the same object; the subscriptions made in Init still serve it.
void AdAdapterAdmob::HandleRewardBasedVideoClosed(void*, const ads::AdEventArgs&) {
    RequestRewardBasedVideo();
}

void AdAdapterAdmob::HandleRewardBasedVideoLeftApplication(void*, const ads::AdEventArgs&) {}

} // namespace Torvane::Main::App
