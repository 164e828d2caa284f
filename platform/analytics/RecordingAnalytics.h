#pragma once
// A sink that keeps every event it is sent, in order, for tests; made while an engine is
// current, it is that engine's sink while it lives.
#include "engine/core/Engine.h"
#include "platform/analytics/Analytics.h"

#include <string>
#include <vector>

namespace platform {

class RecordingAnalytics : public AnalyticsSink {
public:
    struct Event {
        std::string name;
        AnalyticsParams params;
    };

    RecordingAnalytics() : _previous(Analytics::Current()) {
        if (engine::Engine::Current()) Analytics::SetCurrent(this);
    }
    ~RecordingAnalytics() override {
        if (Analytics::Current() == this) Analytics::SetCurrent(_previous);
    }
    RecordingAnalytics(const RecordingAnalytics&) = delete;
    RecordingAnalytics& operator=(const RecordingAnalytics&) = delete;

    void Send(std::string_view event, const AnalyticsParams& params) override {
        _events.push_back({std::string(event), params});
    }

    const std::vector<Event>& Events() const { return _events; }
    /// Events sent under this name.
    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& e : _events)
            if (e.name == name) ++n;
        return n;
    }
    void Clear() { _events.clear(); }

private:
    AnalyticsSink* _previous;
    std::vector<Event> _events;
};

} // namespace platform
