// The ads manager's display side: interstitial pacing, the banner, the rewarded-video entry, the
// privacy notice and the consent window's showing and hiding.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdAdapterBase.h"
#include "game/ads/MyAds.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "platform/localization/LocalizationManager.h"

#include <limits>
#include <string>

using TorvaneSave::MySource;

namespace Torvane::Main::App {

// The stored count is read once, on first use; after that the member is the working copy and the
// setter keeps both in step.
int MyAds::CntInterstitial() {
    if (!_cntInterstitialLoaded) {
        _cntInterstitial = engine::Prefs::GetInt(MySource::CntInterst, 0);
        _cntInterstitialLoaded = true;
    }
    engine::Log::Warning(Tag + " _cntInterstitial GET= " + std::to_string(_cntInterstitial));
    return _cntInterstitial;
}

void MyAds::CntInterstitial(int value) {
    // Compares with the copy in memory, so the getter must have run first; otherwise the value is
    // checked against the initial 0, not the stored count. An unchanged value causes no write.
    if (value == _cntInterstitial) return;
    _cntInterstitial = value;
    engine::Prefs::SetInt(MySource::CntInterst, value);
    engine::Prefs::Save();
    engine::Log::Warning(Tag + " _cntInterstitial SET= " + std::to_string(value));
}

// The current request is counted before the threshold is tested. With the threshold at five, a
// stored count of 4 becomes 5 and this request already qualifies. Below it, only the callback
// runs.
void MyAds::ShowInterstitial(AdsDelegate callback) {
    const int count = CntInterstitial();
    // It only grows: past the largest int it stays there instead of turning negative.
    if (count < std::numeric_limits<int>::max()) CntInterstitial(count + 1);
    if (CntInterstitial() >= MySource::CntInterstMinValue) {
        if (!_isInitialized) {
            // The callback has been moved away, so the function must return here and not fall
            // through to the call at the end.
            CheckStatusAndInitIfNeed(std::move(callback)); // it runs the callback
            return;
        }
        // An inactive application or an absent adapter only skips the advertisement; the callback
        // below still runs, so the game's flow continues.
        if (MyApp::IsActiveForce())
            if (AdAdapterBase* adapter = adAdapter.Get()) adapter->ShowInterstitial();
    }
    if (callback) callback();
}

void MyAds::ShowBanner() {
    if (!_isInitialized) {
        engine::Log::Warning(Tag + " Befor show banner you should initiazize ADs by showing "
                                   "interstitial or rewarded video");
        return;
    }
    // Leaves `_isBannerShown` false, so a later call can still show the banner.
    if (!MyApp::IsActiveForce()) return;
    if (!_isBannerShown) {
        if (AdAdapterBase* adapter = adAdapter.Get()) adapter->ShowBanner();
        // Set even when no adapter is present: the flag records what was asked for, and repeated
        // calls do nothing until HideBanner clears it.
        _isBannerShown = true;
    }
}

void MyAds::HideBanner() {
    if (!_isBannerShown) return;
    if (AdAdapterBase* adapter = adAdapter.Get()) adapter->HideBanner();
    _isBannerShown = false;
}

// Before initialisation this is another way into the consent flow, with no request count involved.
void MyAds::ShowRewardedVideo(AdsDelegate callback) {
    if (!_isInitialized) {
        CheckStatusAndInitIfNeed(std::move(callback));
        return;
    }
    // The rewarded video is switched off (IsRewardedVideoIntegrated): nothing is shown.
    if (callback) callback();
}

std::string MyAds::NoticeText(trackingStatuses status) {
    using platform::LocalizationManager;
    // Terms are translated on each call, so a notice built after a language change uses the new
    // language. Two-part notices join the state and a hint with ". ".
    const auto term = [](const char* name) { return LocalizationManager::Translate(name); };
    switch (status) {
    case trackingStatuses::Fetching:
    case trackingStatuses::FetchingUI:
        return term("(privacy) FetchingSettings");
    case trackingStatuses::Enabled:
        return term("(privacy) Enabled");
    case trackingStatuses::Disabled:
        return term("(privacy) Disabled");
    case trackingStatuses::EnabledSystem:
        return term("(privacy) Enabled") + ". " + term("(privacy) ChangeSystem");
    case trackingStatuses::DisabledSystem:
        return term("(privacy) Disabled") + ". " + term("(privacy) ChangeSystem");
    case trackingStatuses::EnabledRestart:
        return term("(privacy) Enabled") + ". " + term("(privacy) Restart");
    case trackingStatuses::DisabledRestart:
        return term("(privacy) Disabled") + ". " + term("(privacy) Restart");
    }
    // Reached only by a number cast to the enum that matches none of its values.
    return "";
}

// The system states are closed because the choice is made in the system settings. FetchingUI shows
// the same text as Fetching but leaves the button usable.
bool MyAds::ChangeOpen(trackingStatuses status) {
    return status != trackingStatuses::Fetching && status != trackingStatuses::EnabledSystem &&
           status != trackingStatuses::DisabledSystem;
}

void MyAds::UpdateUI() {
    if (!_isUIintegrated) return;
    if (engine::Button* button = TrackingSettingsUIButton.Get())
        button->interactable = ChangeOpen(_thisAppTrackingNoticeStatus);
    if (engine::Text* text = TrackingStatusNotice.Get())
        text->SetText(NoticeText(_thisAppTrackingNoticeStatus));
}

void MyAds::ButtounShowGDPRWindow() {
    // Only an initialised manager with its own window opens it directly; otherwise the status
    // check runs, with no continuation to call.
    if (_isUIintegrated && _isInitialized)
        GDPRWindowSetActive(true);
    else
        CheckStatusAndInitIfNeed(nullptr);
}

void MyAds::GDPRWindowSetActive(bool isActive) {
    if (isActive) {
        // Must come before HideBanner, which clears the flag read here. With a banner up, opening
        // remembers and hides it, and closing shows it again. A second opening finds no banner but
        // keeps the earlier note.
        if (_isBannerShown) _isBannerNeedToShowAfterGDPRWindow = true;
        HideBanner();
        if (engine::Object* window = GDPRWindow.Get()) window->SetActive(true);
    } else {
        if (_isBannerNeedToShowAfterGDPRWindow) ShowBanner();
        _isBannerNeedToShowAfterGDPRWindow = false;
        if (engine::Object* window = GDPRWindow.Get()) window->SetActive(false);
    }
}

} // namespace Torvane::Main::App
