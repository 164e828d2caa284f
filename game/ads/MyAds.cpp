/*
 * Settles ad consent through a set of flags shared by several routines. OnFirstFrame creates the
 * two services and starts PreInitCourutine, which, once its conditions hold, ends either in Init
 * or with _isUserAnswerNeedToGet set. In the second case CheckStatusAndInitIfNeed starts
 * UICourutine, which waits until SetUserAnswerOnTracking clears _isUserAnswerUIRecieving and then
 * calls Init. Init refuses to run unless _isPreInitialized is set and both answer flags are clear,
 * so the order in which a path changes flags before calling it matters.
 */
#include "game/ads/MyAds.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdAdapterBase.h"
#include "game/ads/LocationService.h"
#include "game/ads/SystemAdsSettingsService.h"
#include "game/app/MyApp.h"
#include "game/app/MySource.h"
#include "platform/analytics/Analytics.h"

using TorvaneSave::MySource;

namespace Torvane::Main::App {

namespace {
const char* Flag(bool b) {
    return b ? "True" : "False";
}
std::string Name(TrackingEnabledStatuses s) {
    return std::string(ToString(s));
}
} // namespace

engine::Ref<MyAds> MyAds::Instance;
const std::string MyAds::Tag = "{Torvane.Main.App.MyAds}";

// Defined here rather than in the header because the unique_ptr members point to types the header
// only forward-declares; destroying them needs the complete types included above.
MyAds::MyAds() = default;
MyAds::~MyAds() = default;

AdAdapterBase* MyAds::AdAdapter() const {
    return adAdapter.Get();
}

// The first object to call this keeps Instance; a later one gets an error line and false, but is
// not disabled here. Calling it again from the holder changes nothing, so both OnCreate and
// OnEnable can do so.
bool MyAds::ClaimInstance() {
    if (!Instance) Instance = this;
    if (Instance.Get() != this) {
        engine::Log::Error(Tag + " several instances!");
        return false;
    }
    return true;
}

void MyAds::OnCreate() {
    engine::Log::Info(Tag + " === Awake ===");
    ClaimInstance();
    if (!adAdapter) engine::Log::Error(Tag + " You need to Add adAdapter!");
}

void MyAds::OnEnable() {
    engine::Log::Info(Tag + " === OnEnable ===");
    ClaimInstance();
    UpdateUI();
}

void MyAds::OnFirstFrame() {
    engine::Log::Info(Tag + " === Start ===");
    // Both services must exist before the routine starts: LocationIdle and SystemIdle are false
    // for a null service, and IsCanToPreInit would then refuse.
    _locationService = std::make_unique<LocationService>();
    _systemAdsSettingsService = std::make_unique<SystemAdsSettingsService>();
    StartRoutine(PreInitCourutine());
}

bool MyAds::LocationIdle() const {
    return _locationService && !_locationService->IsWorking();
}
bool MyAds::SystemIdle() const {
    return _systemAdsSettingsService && !_systemAdsSettingsService->IsWorking();
}

// True only between a finished pre-initialisation that found an answer is required and the moment
// the question starts. The _isUserAnswerUIRecieving test keeps a second request from starting
// another UICourutine while the player is still deciding.
bool MyAds::_isUserAnswerUIcanToGet() const {
    return _isPreInitialized && _isUserAnswerNeedToGet &&
           _paramUserAnswerTrackingEnabled == TrackingEnabledStatuses::unknown && !_isInitialized &&
           !_isPreInitCourutine && LocationIdle() && SystemIdle() && !_isUserAnswerUIRecieving;
}

bool MyAds::IsUserAnswerUICanRecieve() const {
    return _paramUserAnswerTrackingEnabled == TrackingEnabledStatuses::unknown && MyApp::IsActive();
}

// Leaves out _isPreInitCourutine on purpose of use: PreInitCourutine calls this while its own flag
// is already set, and testing the flag here would make it refuse itself.
bool MyAds::IsCanToPreInit() const {
    return _isNeedToPreInit() && LocationIdle() && SystemIdle() && !_isUserAnswerUIRecieving &&
           MyApp::IsActive();
}

bool MyAds::IsCanToInit() const {
    return !_isInitialized && _isPreInitialized && !_isUserAnswerUIRecieving &&
           !_isUserAnswerNeedToGet && MyApp::IsActive();
}

engine::Routine MyAds::PreInitCourutine() {
    if (_isPreInitCourutine) co_return;
    _thisAppTrackingNoticeStatus = trackingStatuses::Fetching;
    // Set before the first suspension, so a second start during the waits below returns at the
    // guard above.
    _isPreInitCourutine = true;
    UpdateUI();
    co_await engine::NextFrame{};
    co_await engine::WaitForSeconds{0.1f};

    engine::Log::Info(Tag + " PreInitCourutine");
    if (!IsCanToPreInit()) {
        engine::Log::Warning(Tag + (_isInitialized ? " Already initialized!"
                                                   : " Is not ready or no reason to initialize!"));
        // _isPreInitialized is still false here, so clearing this flag lets a later
        // CheckStatusAndInitIfNeed start the routine again.
        _isPreInitCourutine = false;
        co_return;
    }
    co_await _systemAdsSettingsService->GetSystemAdsSettings();

    // Only an explicit system refusal decides the matter. Both enabled and unknown, for example
    // after a timeout, go on to the stored answer.
    if (_systemAdsSettingsService->ParamSystemTrackingEnabled() ==
        TrackingEnabledStatuses::disabled) {
        _isPreInitCourutine = false;
        _thisAppTrackingNoticeStatus = trackingStatuses::DisabledSystem;
        // Must come before Init, which gives up with a warning while _isPreInitialized is false.
        _isPreInitialized = true;
        Init(TrackingEnabledStatuses::disabled);
        UpdateUI();
        co_return;
    }

    _paramUserAnswerTrackingEnabled = GetUserSavedAnswer();
    engine::Log::Info(Tag + " Recieving User Saved Answer...");
    if (_paramUserAnswerTrackingEnabled != TrackingEnabledStatuses::unknown) {
        _isPreInitCourutine = false;
        _isPreInitialized = true;
        _thisAppTrackingNoticeStatus =
            _paramUserAnswerTrackingEnabled == TrackingEnabledStatuses::enabled
                ? trackingStatuses::Enabled
                : trackingStatuses::Disabled;
        Init(_paramUserAnswerTrackingEnabled);
        UpdateUI();
        co_return;
    }

    // The two lookups are awaited in turn, since the service handles one run at a time; IsInEU
    // then judges whatever country they left.
    co_await _locationService->GetIpCountry(1, 3);
    co_await _locationService->GetIpCountry(2, 3); // does nothing when service 1 found it

    if (_locationService->IsInEU()) {
        engine::Log::Info(Tag + " Need to get user answer via UI...");
        _isPreInitialized = true;
        _isUserAnswerNeedToGet = true;
        // Cleared before the call below, because _isUserAnswerUIcanToGet is false while
        // pre-initialisation is marked as running. Without the window that call leads through
        // UICourutine to a "no" and on to Init(disabled).
        _isPreInitCourutine = false;
        _thisAppTrackingNoticeStatus = trackingStatuses::FetchingUI;
        UpdateUI();
        // With the window, the player is asked at the next CheckStatusAndInitIfNeed.
        if (!_isUIintegrated) CheckStatusAndInitIfNeed(nullptr);
    } else {
        _isPreInitialized = true;
        _thisAppTrackingNoticeStatus = trackingStatuses::EnabledSystem;
        _isPreInitCourutine = false;
        // Consent comes from the country here, not from the player:
        // _paramUserAnswerTrackingEnabled stays unknown and nothing is stored, so the next start
        // works it out again.
        Init(TrackingEnabledStatuses::enabled);
        UpdateUI();
    }
}

// A missing key and a marker that matches neither known value both give unknown, which sends
// pre-initialisation on to the country lookup.
TrackingEnabledStatuses MyAds::GetUserSavedAnswer() const {
    if (!engine::Prefs::HasKey(MySource::TrackingKey)) return TrackingEnabledStatuses::unknown;
    const int marker = engine::Prefs::GetInt(MySource::TrackingKey, -1);
    if (marker == MySource::TrackingValueDisabled) return TrackingEnabledStatuses::disabled;
    if (marker == MySource::TrackingValueEnabled) return TrackingEnabledStatuses::enabled;
    return TrackingEnabledStatuses::unknown;
}

void MyAds::Init(TrackingEnabledStatuses status) {
    if (!IsCanToInit()) {
        engine::Log::Warning(
            Tag + (_isInitialized ? " Is already initialized" : " No oppotunity to init."));
        return;
    }
    // From here on this records the consent given to the adapter in this run;
    // SetUserAnswerOnTracking compares later answers with it to decide whether a restart is
    // needed.
    _thisAppTrackingEnabled = status;
    const bool hasConsent = status == TrackingEnabledStatuses::enabled;
    platform::Analytics::CustomEvent(Tag, {{"TrackingEnabled", Name(status)}});
    _isBannerShown = false;
    if (AdAdapterBase* adapter = adAdapter.Get())
        adapter->Init(hasConsent);
    else
        engine::Log::Error(Tag + " no adAdapter to initialize");
    // Set even when there is no adapter, so the display methods stop asking for initialisation and
    // simply skip the adapter calls.
    _isInitialized = true;
    engine::Log::Info(Tag + " Initialized, hasConsent = " + Flag(hasConsent));
}

std::string MyAds::Dump() const {
    return std::string("===") +
           "\n IsRewardedVideoIntegrated = " + Flag(MySource::IsRewardedVideoIntegrated) +
           "\n _isPreInitialized = " + Flag(_isPreInitialized) +
           "\n _isUserAnswerNeedToGet = " + Flag(_isUserAnswerNeedToGet) +
           "\n _paramUserAnswerTrackingEnabled = " + Name(_paramUserAnswerTrackingEnabled) +
           "\n _isInitialized = " + Flag(_isInitialized) +
           "\n _isPreInitCourutine = " + Flag(_isPreInitCourutine) +
           "\n _isLocationDetecting = " + Flag(_locationService && _locationService->IsWorking()) +
           "\n _isSystemSettingsRecieving = " +
           Flag(_systemAdsSettingsService && _systemAdsSettingsService->IsWorking()) +
           "\n _isUserAnswerUIRecieving = " + Flag(_isUserAnswerUIRecieving);
}

// Tries the cases in order: already initialised, pre-initialisation possible, question possible,
// answer already known, nothing possible. The callback is handed to UICourutine in the question
// case and run before returning in the others, so a caller is not held up by pre-initialisation.
void MyAds::CheckStatusAndInitIfNeed(AdsDelegate callback) {
    if (_isInitialized) {
        engine::Log::Warning(Tag + " Already initialized");
        if (callback) callback();
        return;
    }
    if (IsCanToPreInit()) {
        engine::Log::Warning(Tag + " MyAds was not preInitialized yet");
        // If the routine is already in its opening wait, this new one returns at once at its
        // guard.
        StartRoutine(PreInitCourutine());
        if (callback) callback();
        return;
    }
    engine::Log::Info(Tag + " _isUserAnswerUIcanToGet = " + Flag(_isUserAnswerUIcanToGet()));
    engine::Log::Info(Dump());
    if (_isUserAnswerUIcanToGet()) {
        engine::Log::Info("MyAds: starting the routine that waits for the player's answer");
        StartRoutine(UICourutine(std::move(callback))); // it runs the callback when answered
        return;
    }
    // Reached when an answer exists but an earlier Init was refused, for example because
    // MyApp::IsActive() was false when the stored answer was read. This tries again with the same
    // answer.
    if (_paramUserAnswerTrackingEnabled != TrackingEnabledStatuses::unknown) {
        engine::Log::Warning(Tag + " Cant to get user answer. But we already have answer:" +
                             Name(_paramUserAnswerTrackingEnabled));
        Init(_paramUserAnswerTrackingEnabled);
        if (callback) callback();
        return;
    }
    engine::Log::Warning(Tag + " Cant to get user answer.");
    if (callback) callback();
}

engine::Routine MyAds::UICourutine(AdsDelegate callback) {
    if (_isUserAnswerUIRecieving) {
        engine::Log::Warning(Tag + " already UI answer receiving...");
        co_return;
    }
    _isUserAnswerUIRecieving = true;
    if (!_isUIintegrated) {
        engine::Log::Warning(Tag + " UI not integrated. User answer by default is FALSE");
        // Clears _isUserAnswerUIRecieving, so the loop below is skipped and the routine goes
        // straight on to Init.
        SetUserAnswerOnTracking(false);
    } else if (!IsUserAnswerUICanRecieve()) {
        engine::Log::Warning(Tag + " cant receive UI answer now");
    } else if (!GDPRWindow) {
        // Nobody could ever answer: the wait would hold the caller's callback for good.
        engine::Log::Error(Tag + " no consent window in the scene; the answer is no, not stored");
        // Kept in memory only, so the next start finds no stored answer from this and can ask
        // again.
        _paramUserAnswerTrackingEnabled = TrackingEnabledStatuses::disabled;
        _thisAppTrackingNoticeStatus = trackingStatuses::Disabled;
        _isUserAnswerUIRecieving = false;
        UpdateUI();
    } else {
        GDPRWindowSetActive(true);
    }
    // Checks once a frame; SetUserAnswerOnTracking ends the wait by clearing the flag.
    while (_isUserAnswerUIRecieving) {
        engine::Log::Info(Tag + " Recieving user answer on UI...");
        co_await engine::NextFrame{};
    }
    engine::Log::Info(Tag + " Stop waiting for the answer.");
    // IsCanToInit is false while an answer is still needed, so this has to be cleared before Init.
    _isUserAnswerNeedToGet = false;
    Init(_paramUserAnswerTrackingEnabled);
    if (callback) callback();
}

// Serves both the first question, where UICourutine is waiting, and a later change through the
// privacy button, where nothing waits and the new answer is only shown and stored.
void MyAds::SetUserAnswerOnTracking(bool enabled) {
    const TrackingEnabledStatuses answer =
        enabled ? TrackingEnabledStatuses::enabled : TrackingEnabledStatuses::disabled;
    _paramUserAnswerTrackingEnabled = answer;
    _thisAppTrackingNoticeStatus = enabled ? trackingStatuses::Enabled : trackingStatuses::Disabled;
    // With ads initialised as enabled, a "no" gives DisabledRestart; a following "yes" matches the
    // running consent again and gives plain Enabled. Before Init the running consent is unknown,
    // so no restart is mentioned.
    if (_thisAppTrackingEnabled != TrackingEnabledStatuses::unknown &&
        _thisAppTrackingEnabled != answer)
        // The adapter keeps its consent until the next start.
        _thisAppTrackingNoticeStatus =
            enabled ? trackingStatuses::EnabledRestart : trackingStatuses::DisabledRestart;
    UpdateUI();
    if (_isUIintegrated) {
        GDPRWindowSetActive(false);
        engine::Prefs::SetInt(MySource::TrackingKey, enabled ? MySource::TrackingValueEnabled
                                                             : MySource::TrackingValueDisabled);
        engine::Prefs::Save();
    }
    // Released after the answer is recorded, because UICourutine passes
    // _paramUserAnswerTrackingEnabled to Init once it sees this flag cleared.
    _isUserAnswerUIRecieving = false;
    platform::Analytics::CustomEvent(Tag, {{"UIanswer", enabled}});
}

} // namespace Torvane::Main::App
