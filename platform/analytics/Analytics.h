#pragma once
// Analytics custom events: an event name and a map of named values. Game code sends them
// through the static `Analytics::CustomEvent`; the application (or a test) sets where they go.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

/// A parameter's value: text, a whole number, a real number or a flag.
using AnalyticsValue = std::variant<std::string, std::int64_t, double, bool>;
using AnalyticsParams = std::map<std::string, AnalyticsValue, std::less<>>;

/// Where events go (a file sink on the desktop, a recording double in tests).
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    /// Called on the main thread; must return quickly (no waiting on a disk or a network).
    virtual void Send(std::string_view event, const AnalyticsParams& params) = 0;
};

class Analytics {
public:
    /// Sends to the current sink; without one the event is dropped and the first such drop logs
    /// one warning.
    static void CustomEvent(std::string_view event, const AnalyticsParams& params = {});

    /// The current engine's sink (not owned; nullptr clears). Setting one re-arms the no-sink
    /// warning.
    static void SetCurrent(AnalyticsSink* sink);
    static AnalyticsSink* Current();
};

} // namespace platform
