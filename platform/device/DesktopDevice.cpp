/*
 * Ties the browser and the clipboard to an engine for as long as the installed object lives: its
 * constructor sets both hooks and registers the system, and its destructor undoes all three.
 */
#include "platform/device/DesktopDevice.h"

#include "engine/core/Log.h"
#include "engine/core/System.h"
#include "platform/device/UrlOpener.h"

#include <SDL.h>
#include <memory>

namespace platform {
namespace {

// A system so that the browser launches that have ended are collected once a frame.
struct Device : engine::System {
    explicit Device(engine::Engine& e) : host(e) {
        host.SetUrlOpener([this](const std::string& url) { return opener.Open(url); });
        host.SetClipboardWriter([](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) != 0)
                engine::Log::Warning(std::string("clipboard not set: ") + SDL_GetError());
        });
        host.AddSystem(this);
    }
    // The address hook captures this, so it has to go before the opener member is destroyed.
    ~Device() override {
        host.RemoveSystem(this);
        host.SetUrlOpener(nullptr);
        host.SetClipboardWriter(nullptr);
    }
    void LateFrame() override { opener.Reap(); }

    engine::Engine& host;
    UrlOpener opener;
};

} // namespace

engine::Installer InstallDesktopDevice() {
    // The shared_ptr<void> remembers the real type, so dropping it runs ~Device.
    return [](engine::Engine& e) -> std::shared_ptr<void> { return std::make_shared<Device>(e); };
}

} // namespace platform
