#pragma once
// The ads manager: decides once a run whether ads may be personalised (system setting, then the
// player's stored answer, then the country), asks the player in the consent window when the
// rules say so, initialises the adapter with the decision, and paces what the game shows.
//
// Start-up and consent live in MyAds.cpp, display pacing and the privacy UI in MyAdsDisplay.cpp.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/ads/TrackingEnabledStatuses.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace Torvane::Main::App {

class AdAdapterBase;
class LocationService;
class SystemAdsSettingsService;

class MyAds : public engine::Component {
public:
    /// A caller's continuation; it may be empty.
    using AdsDelegate = std::function<void()>;
    /// What the privacy notice shows.
    enum class trackingStatuses : int {
        Fetching = 0,
        Enabled = 1,
        Disabled = 2,
        EnabledSystem = 3,
        DisabledSystem = 4,
        EnabledRestart = 5,
        DisabledRestart = 6,
        FetchingUI = 7,
    };

    /// The live ads manager: the first one created or enabled.
    static engine::Ref<MyAds> Instance;
    static const std::string Tag; // "{Torvane.Main.App.MyAds}"

    // Set in the scene.
    /// The consent window and the privacy notice are present; when false, nobody is asked, a
    /// required answer is no, and nothing is stored.
    bool _isUIintegrated = true;
    engine::Ref<engine::Object> GDPRWindow;
    engine::Ref<engine::Text> TrackingStatusNotice;
    engine::Ref<engine::Button> TrackingSettingsUIButton;
    engine::Ref<AdAdapterBase> adAdapter;

    MyAds();
    ~MyAds() override;

    AdAdapterBase* AdAdapter() const;

    /// The consent window's answer buttons: true for yes, false for no.
    void SetUserAnswerOnTracking(bool enabled);

    /// Counts the request; from the fifth ever on, shows an interstitial (or first settles the
    /// consent). The callback runs once: at once, or after the player has answered.
    void ShowInterstitial(AdsDelegate callback);
    void ShowBanner();
    void HideBanner();
    void ShowRewardedVideo(AdsDelegate callback);
    /// Refreshes the privacy notice and its button from the current status.
    void UpdateUI();
    /// What the privacy notice says in a status, in the current language.
    static std::string NoticeText(trackingStatuses status);
    /// Whether the privacy button may be pressed in a status.
    static bool ChangeOpen(trackingStatuses status);
    /// The privacy button.
    void ButtounShowGDPRWindow();

    /// The interstitial requests of the installation so far ("cntInt423").
    int CntInterstitial();
    void CntInterstitial(int value);

    // Views for the scene and tests.
    trackingStatuses NoticeStatus() const { return _thisAppTrackingNoticeStatus; }
    bool IsInitialized() const { return _isInitialized; }
    bool IsBannerShown() const { return _isBannerShown; }
    TrackingEnabledStatuses UserAnswer() const { return _paramUserAnswerTrackingEnabled; }
    /// The diagnostic dump: one message of ten lines.
    std::string Dump() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;

private:
    bool ClaimInstance();
    bool LocationIdle() const;
    bool SystemIdle() const;
    bool _isUserAnswerUIcanToGet() const;
    bool IsUserAnswerUICanRecieve() const;
    bool _isNeedToInit() const { return !_isInitialized; }
    bool _isNeedToPreInit() const { return !_isPreInitialized && !_isInitialized; }
    bool IsCanToPreInit() const;
    bool IsCanToInit() const;

    void CheckStatusAndInitIfNeed(AdsDelegate callback);
    engine::Routine PreInitCourutine();
    void Init(TrackingEnabledStatuses status);
    TrackingEnabledStatuses GetUserSavedAnswer() const;
    engine::Routine UICourutine(AdsDelegate callback);
    void GDPRWindowSetActive(bool isActive);

    std::unique_ptr<LocationService> _locationService;
    std::unique_ptr<SystemAdsSettingsService> _systemAdsSettingsService;
    TrackingEnabledStatuses _paramUserAnswerTrackingEnabled = TrackingEnabledStatuses::unknown;
    bool _isUserAnswerNeedToGet = false;
    bool _isUserAnswerUIRecieving = false;
    trackingStatuses _thisAppTrackingNoticeStatus = trackingStatuses::Fetching;
    TrackingEnabledStatuses _thisAppTrackingEnabled = TrackingEnabledStatuses::unknown;
    bool _isPreInitCourutine = false;
    bool _isInitialized = false;
    bool _isPreInitialized = false;
    bool _isBannerShown = false;
    bool _isBannerNeedToShowAfterGDPRWindow = false;
    bool _cntInterstitialLoaded = false;
    int _cntInterstitial = 0;
};

} // namespace Torvane::Main::App
