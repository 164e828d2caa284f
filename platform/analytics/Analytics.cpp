/*
 * Holds the one process-wide sink and passes custom events straight to it on the caller's thread;
 * nothing is locked or queued here.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/Log.h"

namespace platform {
namespace {

struct State {
    AnalyticsSink* current = nullptr;
    bool warned = false;
};

// Built on first use, so calls made during static initialisation elsewhere find it ready.
State& Get() {
    static State state;
    return state;
}

} // namespace

void Analytics::CustomEvent(std::string_view event, const AnalyticsParams& params) {
    State& state = Get();
    if (state.current) {
        state.current->Send(event, params);
    } else if (!state.warned) {
        state.warned = true;
        engine::Log::Warning("Analytics: no sink set; event \"" + std::string(event) +
                             "\" and later ones are dropped");
    }
}

void Analytics::SetCurrent(AnalyticsSink* sink) {
    Get().current = sink;
    Get().warned = false;
}

AnalyticsSink* Analytics::Current() {
    return Get().current;
}

} // namespace platform
