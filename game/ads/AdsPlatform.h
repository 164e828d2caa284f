#pragma once
// Whether the application is active, as the country lookup and the system-setting read ask
// before any request.
//
// Temporary: answers from the hook below until the application object is in; then it forwards
// to that and the hook goes.
#include <functional>

namespace Torvane::Main::App::AdsPlatform {

/// Without a hook: true while an engine is running.
bool IsAppActive();
void SetAppActiveQuery(std::function<bool()> query);

} // namespace Torvane::Main::App::AdsPlatform
