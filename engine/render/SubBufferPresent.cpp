#include "engine/render/SubBufferPresent.h"

#include "engine/render/FramePlan.h"

#include <SDL.h>

namespace engine {

namespace {
// Swaps after a change of the window's size before rectangles of the back buffer are shown.
constexpr int kSettleSwaps = 2;
} // namespace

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
    Glx glx;
    glx.currentDisplay = reinterpret_cast<decltype(glx.currentDisplay)>(
        SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    glx.currentDrawable = reinterpret_cast<decltype(glx.currentDrawable)>(
        SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    glx.copySubBuffer = reinterpret_cast<decltype(glx.copySubBuffer)>(
        SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!query || !glx.currentDisplay || !glx.currentDrawable || !glx.copySubBuffer) return nullptr;
    void* display = glx.currentDisplay();
    if (!display || !glx.currentDrawable()) return nullptr;
    // A function pointer can be had for any name; the extension list says whether it works.
    const char* extensions = query(display, 0);
    if (!extensions || !Lists(extensions, "GLX_MESA_copy_sub_buffer")) return nullptr;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return std::make_unique<SubBufferPresent>(glx, w, h);
}

SubBufferPresent::SubBufferPresent(Glx glx, int width, int height)
    : _glx(glx), _width(width), _height(height) {}

bool SubBufferPresent::Lists(std::string_view extensions, std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t at = extensions.find(name); at != std::string_view::npos;
         at = extensions.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || extensions[at - 1] == ' ') &&
            (end == extensions.size() || extensions[end] == ' '))
            return true;
    }
    return false;
}

bool SubBufferPresent::MustDrawWhole(int width, int height) {
    // Mesa's software GL learns a window's new size only when buffers are swapped: a copy of
    // rectangles before that reads the old buffer (a stale picture) or outside it (the server
    // refuses it). So a frame or two are drawn whole and swapped first, and the next drawn whole
    // again, as a swap leaves the back buffer undefined.
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        _settleFrames = kSettleSwaps + 1;
    }
    return _settleFrames > 0;
}

void SubBufferPresent::Drawn(RectI rect) {
    _drawn.push_back(rect);
}

bool SubBufferPresent::ShowDrawn() {
    if (_settleFrames > 1) {
        --_settleFrames;
        _drawn.clear();
        return false;
    }
    if (_settleFrames > 0) --_settleFrames;
    void* display = _glx.currentDisplay();
    const unsigned long drawable = _glx.currentDrawable();
    for (const RectI& drawn : _drawn) {
        const RectI r = Intersect(drawn, RectI{0, 0, _width, _height});
        // GLX counts rows from the bottom.
        if (display && drawable && !r.Empty())
            _glx.copySubBuffer(display, drawable, r.x, _height - r.y - r.h, r.w, r.h);
    }
    _drawn.clear();
    return true;
}

} // namespace engine
