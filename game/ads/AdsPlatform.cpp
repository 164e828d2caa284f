/*
 * Passes the question to MyApp and keeps no state.
 */
#include "game/ads/AdsPlatform.h"

#include "game/app/MyApp.h"

namespace Torvane::Main::App::AdsPlatform {

bool IsAppActive() {
    return MyApp::IsActive();
}

} // namespace Torvane::Main::App::AdsPlatform
