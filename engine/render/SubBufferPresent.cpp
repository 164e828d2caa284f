/*
 * Finds the GLX calls that copy part of the back buffer to the window, and makes that copy. For
 * looks the functions up once and gives an object only if the extension is there; Show then asks
 * for the current display and drawable on each call, so the window's GL context must be current.
 */
#include "engine/render/SubBufferPresent.h"

#include <SDL.h>
#include <cstring>
#include <string_view>

namespace engine {

std::unique_ptr<SubBufferPresent> SubBufferPresent::For(SDL_Window* window,
                                                        SDL_Renderer* renderer) {
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_RendererInfo info{};
    if (!window || !renderer || !driver || std::string_view(driver) != "x11" ||
        SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string_view(info.name) != "opengl")
        return nullptr;
    using QueryExtensions = const char* (*)(void* display, int screen);
    auto query =
        reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto self = std::make_unique<SubBufferPresent>();
    self->_display =
        reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    self->_drawable =
        reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    self->_copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!query || !self->_display || !self->_drawable || !self->_copy) return nullptr;
    void* display = self->_display();
    if (!display || !self->_drawable()) return nullptr;
    // A function pointer can be had for any name; the extension list says whether it works.
    const char* extensions = query(display, 0);
    if (!extensions) return nullptr;
    const std::string_view list(extensions), name("GLX_MESA_copy_sub_buffer");
    // Only a whole space-separated word counts: a longer extension name that merely begins with
    // this one is passed over and the search goes on.
    for (std::size_t at = list.find(name); at != std::string_view::npos;
         at = list.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' '))
            return self;
    }
    return nullptr;
}

void SubBufferPresent::Show(RectI rect, int windowHeight) const {
    if (rect.Empty()) return;
    void* display = _display();
    const unsigned long drawable = _drawable();
    // GLX counts rows from the bottom.
    if (display && drawable)
        _copy(display, drawable, rect.x, windowHeight - rect.y - rect.h, rect.w, rect.h);
}

} // namespace engine
