#include "engine/render/XErrorWatch.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <atomic>
#include <string>
#include <string_view>

namespace engine {

namespace {

std::atomic<std::uint64_t> g_errors{0};
std::atomic<bool> g_installed{false};

// Called by Xlib when an error reply arrives, which may be some requests after the one that
// failed. It must not call Xlib itself.
int OnXError(Display*, XErrorEvent* e) {
    ++g_errors;
    Log::Warning("X error " + std::to_string(int(e->error_code)) + " of request " +
                 std::to_string(int(e->request_code)) + "." + std::to_string(int(e->minor_code)) +
                 " (serial " + std::to_string(e->serial) + "): ignored");
    return 0;
}

} // namespace

bool XErrorWatch::Install() {
    if (g_installed) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return false;
    // SDL loads libX11 at run time; the program does not link it.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return false;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(x11, "XSetErrorHandler"));
    if (!set) {
        SDL_UnloadObject(x11);
        return false;
    }
    set(&OnXError); // libX11 stays loaded: the handler is kept for the rest of the run
    g_installed = true;
    return true;
}

std::uint64_t XErrorWatch::Count() {
    return g_errors;
}

} // namespace engine
