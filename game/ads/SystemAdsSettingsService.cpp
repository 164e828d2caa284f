/*
 * Asks the platform once for the system's ad tracking setting and turns its callback into a
 * routine that can be awaited. The callback writes to a State shared with the service and to a Run
 * belonging to the one call, while the routine polls both through Waiting until an answer or a
 * timeout. The caller reads the result from ParamSystemTrackingEnabled afterwards; it stays
 * unknown if no answer came.
 */
#include "game/ads/SystemAdsSettingsService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/app/MyApp.h"
#include "platform/adid/AdvertisingId.h"
#include "platform/analytics/Analytics.h"

namespace Torvane::Main::App {

struct SystemAdsSettingsService::State {
    bool isWorking = false;
    TrackingEnabledStatuses paramSystemTrackingEnabled = TrackingEnabledStatuses::unknown;
};

// Shared by the routine and the platform callback, so it outlives whichever finishes first. An
// empty optional means the platform reported no error.
struct SystemAdsSettingsService::Run {
    std::optional<std::string> _systemSettingsERROR;
    // The answer may come after the service is gone (its owner destroyed): it then changes
    // nothing.
    std::weak_ptr<State> owner;
};

const std::string SystemAdsSettingsService::Tag = "{Torvane.Main.App.SystemAdsSettingsService}";

SystemAdsSettingsService::SystemAdsSettingsService() : _state(std::make_shared<State>()) {}
SystemAdsSettingsService::~SystemAdsSettingsService() = default;

bool SystemAdsSettingsService::IsWorking() const {
    return _state->isWorking;
}

TrackingEnabledStatuses SystemAdsSettingsService::ParamSystemTrackingEnabled() const {
    return _state->paramSystemTrackingEnabled;
}

// Turns false as soon as the callback stores a setting or the timeout replaces the "no callback"
// marker.
bool SystemAdsSettingsService::Waiting(const Run& run) const {
    return _state->isWorking && run._systemSettingsERROR == _systemSettingsERRORRnoCallBack &&
           _state->paramSystemTrackingEnabled == TrackingEnabledStatuses::unknown;
}

engine::Routine SystemAdsSettingsService::GetSystemAdsSettings() {
    auto run = std::make_shared<Run>();
    run->_systemSettingsERROR = _systemSettingsERRORinitalValue;
    run->owner = _state;

    if (_state->paramSystemTrackingEnabled != TrackingEnabledStatuses::unknown ||
        _state->isWorking || !MyApp::IsActive()) {
        // With this marker Waiting is false, so the loop is skipped, but the outcome is still
        // logged and reported. A setting already known is kept and not requested again.
        run->_systemSettingsERROR = _systemSettingsERRORcantRecieve;
    } else {
        _state->isWorking = true;
        engine::Log::Info(Tag + " SystemSettingsRecieving");
        run->_systemSettingsERROR = _systemSettingsERRORRnoCallBack;
        engine::Engine* host = engine::Engine::Current();
        platform::AdvertisingId* adid = host ? host->Service<platform::AdvertisingId>() : nullptr;
        const bool accepted =
            adid &&
            adid->RequestAdvertisingIdentifier([run](const std::string& advertisingId,
                                                     bool trackingEnabled,
                                                     const std::optional<std::string>& error) {
                engine::Log::Info(Tag + " advertisingId " + advertisingId + " " +
                                  (trackingEnabled ? "True" : "False") + " " + error.value_or(""));
                run->_systemSettingsERROR = error;
                if (std::shared_ptr<State> state = run->owner.lock()) {
                    state->isWorking = false;
                    state->paramSystemTrackingEnabled = trackingEnabled
                                                            ? TrackingEnabledStatuses::enabled
                                                            : TrackingEnabledStatuses::disabled;
                }
            });
        // A missing service or a refused request ends the wait at once, leaving the "no callback"
        // marker to be reported. If the callback already ran inside the request, this may set the
        // flag again, but Waiting stays false because the setting is known.
        _state->isWorking = accepted;
    }

    const float startTime = engine::Time::RunningTime();
    while (Waiting(*run)) {
        engine::Log::Info(Tag + " Recieving system settings...");
        co_await engine::WaitForSeconds{1.0f};
        // Waiting is tested again because the answer may have come during the sleep, and its error
        // must not be overwritten. With one-second steps and a limit above 3.0, the timeout falls
        // at roughly the third or fourth check.
        if (Waiting(*run) && engine::Time::RunningTime() - startTime > 3.0f)
            run->_systemSettingsERROR = _systemSettingsERRORRtimeExceed;
    }
    // Also covers the timeout, where no callback cleared the flag; MyAds treats the service as
    // busy while it is set.
    _state->isWorking = false;

    // Gives "no error" and "empty error text" separate markers, and guarantees a value for the
    // dereferences below.
    if (!run->_systemSettingsERROR)
        run->_systemSettingsERROR = _systemSettingsERRORisNull;
    else if (run->_systemSettingsERROR->empty())
        run->_systemSettingsERROR = _systemSettingsERRORisEmpty;
    const std::string status(ToString(_state->paramSystemTrackingEnabled));
    engine::Log::Info(Tag + " SystemSettingsRecieved: " + status +
                      "; _systemSettingsERROR: " + *run->_systemSettingsERROR);
    platform::Analytics::CustomEvent(
        Tag, {{"SystemEnabled", status}, {"SystemError", *run->_systemSettingsERROR}});
}

} // namespace Torvane::Main::App
