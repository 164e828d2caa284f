#pragma once
// What the ads manager needs of an ad network: initialise once with the consent, then show and
// hide ads. Every call before Init does nothing.
#include "engine/core/Component.h"

namespace Torvane::Main::App {

class AdAdapterBase : public engine::Component {
public:
    virtual bool MyFlagRewardedAdsIsReady() const = 0;
    virtual bool MyFlagInterstitialAdsIsReady() const = 0;
    virtual void Init(bool hasConsent) = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowRewardedVideo() = 0;

protected:
    AdAdapterBase() = default;
};

} // namespace Torvane::Main::App
