/*
 * Defines the log tag and logs each change of focus under it; the ready flags are not touched.
 */
#include "game/ads/AdAdapterAppodeal.h"

#include "engine/core/Log.h"

namespace Torvane::Main::App {

const std::string AdAdapterAppodeal::Tag = "{Torvane.Main.App.AdAdapterAppodeal}";

void AdAdapterAppodeal::OnFocus(bool hasFocus) {
    engine::Log::Info(Tag +
                      " === OnApplicationFocus === hasFocus=" + (hasFocus ? "True" : "False"));
}

} // namespace Torvane::Main::App
