#pragma once
// Whether the operating system allows ad tracking on this device, read once a run through the
// engine service platform::AdvertisingId (none installed: the request cannot be served).
#include "engine/routine/Routine.h"
#include "game/ads/TrackingEnabledStatuses.h"

#include <memory>
#include <optional>
#include <string>

namespace Torvane::Main::App {

class SystemAdsSettingsService {
public:
    static const std::string Tag; // "{Torvane.Main.App.SystemAdsSettingsService}"

    SystemAdsSettingsService();
    ~SystemAdsSettingsService();
    SystemAdsSettingsService(const SystemAdsSettingsService&) = delete;
    SystemAdsSettingsService& operator=(const SystemAdsSettingsService&) = delete;

    /// A request is outstanding.
    bool IsWorking() const;
    TrackingEnabledStatuses ParamSystemTrackingEnabled() const;

    /// Asks the platform and waits up to about 3 to 4 s for its answer; the caller awaits it and
    /// then reads ParamSystemTrackingEnabled. Always ends with a log line and an analytics event.
    engine::Routine GetSystemAdsSettings();

private:
    struct State; // what the platform's callback writes; it may outlive this object
    struct Run;   // one run's error text, shared with that run's callback

    /// The request is out and neither an answer nor the time limit has come.
    bool Waiting(const Run& run) const;

    const std::string _systemSettingsERRORcantRecieve = "*CantReceive*";
    const std::string _systemSettingsERRORinitalValue = "*InitialValue*";
    const std::string _systemSettingsERRORisEmpty = "*ErrorIsEmpty*";
    const std::string _systemSettingsERRORisNull = "*ErrorIsNull*";
    const std::string _systemSettingsERRORRnoCallBack = "*NoCallBack*";
    const std::string _systemSettingsERRORRtimeExceed = "*TimeExceed*";
    std::shared_ptr<State> _state;
};

} // namespace Torvane::Main::App
