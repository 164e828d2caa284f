#pragma once
// Whether ad tracking (personalised ads) is allowed: the system setting, the player's answer and
// the consent state all use it.
#include <string_view>

namespace Torvane::Main::App {

enum class TrackingEnabledStatuses : int { unknown = 0, enabled = 1, disabled = 2 };

/// "unknown", "enabled" or "disabled", as the log lines print a status.
constexpr std::string_view ToString(TrackingEnabledStatuses status) {
    switch (status) {
    case TrackingEnabledStatuses::enabled:
        return "enabled";
    case TrackingEnabledStatuses::disabled:
        return "disabled";
    case TrackingEnabledStatuses::unknown:
        break;
    }
    return "unknown";
}

} // namespace Torvane::Main::App
