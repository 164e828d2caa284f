/*
 * Forwards events to the current engine's sink and keeps one warning flag per engine for events
 * sent without a sink.
 */
#include "platform/analytics/Analytics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace platform {
namespace {

struct Warning {
    bool warned = false;
};

} // namespace

void Analytics::CustomEvent(std::string_view event, const AnalyticsParams& params) {
    if (AnalyticsSink* sink = Current()) {
        sink->Send(event, params);
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    // The flag lives in the engine's state, so with no engine current the event is dropped
    // silently.
    if (engine && !engine->FacadeState<Warning>().warned) {
        engine->FacadeState<Warning>().warned = true;
        engine::Log::Warning("Analytics: no sink set; event \"" + std::string(event) +
                             "\" and later ones are dropped");
    }
}

void Analytics::SetCurrent(AnalyticsSink* sink) {
    // Clearing with nullptr takes the same path, so it can re-arm the warning too.
    if (engine::SetCurrentService(sink, "Analytics") && engine::Engine::Current())
        engine::Engine::Current()->FacadeState<Warning>().warned = false;
}

AnalyticsSink* Analytics::Current() {
    return engine::CurrentService<AnalyticsSink>();
}

} // namespace platform
