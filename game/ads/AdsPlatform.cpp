#include "game/ads/AdsPlatform.h"

#include "engine/core/Engine.h"

namespace Torvane::Main::App::AdsPlatform {
namespace {
std::function<bool()>& ActiveQuery() {
    static std::function<bool()> query;
    return query;
}
std::function<void(std::string_view, const EventParams&)>& Sink() {
    static std::function<void(std::string_view, const EventParams&)> sink;
    return sink;
}
} // namespace

bool IsAppActive() {
    if (ActiveQuery()) return ActiveQuery()();
    return engine::Engine::Current() != nullptr;
}

void SendEvent(std::string_view name, const EventParams& params) {
    if (Sink()) Sink()(name, params);
}

void SetAppActiveQuery(std::function<bool()> query) {
    ActiveQuery() = std::move(query);
}
void SetEventSink(std::function<void(std::string_view, const EventParams&)> sink) {
    Sink() = std::move(sink);
}

} // namespace Torvane::Main::App::AdsPlatform
