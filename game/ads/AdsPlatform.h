#pragma once
// What the country lookup and the system-setting read need of the application: whether it is
// active (before any request) and where its analytics events go.
//
// Temporary: forwards to the hooks below until the application object and the analytics
// interface are in; then it forwards to those and the hooks go.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Torvane::Main::App {

using EventParams = std::vector<std::pair<std::string, std::string>>;

namespace AdsPlatform {

/// Without a hook: true while an engine is running.
bool IsAppActive();
/// Without a hook the event is dropped.
void SendEvent(std::string_view name, const EventParams& params);

void SetAppActiveQuery(std::function<bool()> query);
void SetEventSink(std::function<void(std::string_view, const EventParams&)> sink);

} // namespace AdsPlatform
} // namespace Torvane::Main::App
