#pragma once
// Shows a rectangle of a GL window's back buffer without swapping buffers (GLX's
// GLX_MESA_copy_sub_buffer): the back buffer keeps the whole picture from frame to frame, so a
// frame draws into it only where it changed and only that is copied to the window.
#include "engine/render/Sprite.h"

#include <memory>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SubBufferPresent {
public:
    /// Ready for a GL renderer of an X11 window whose GLX has the extension; nullptr otherwise.
    static std::unique_ptr<SubBufferPresent> For(SDL_Window* window, SDL_Renderer* renderer);
    /// Copies `rect` (window pixels, y down) of the back buffer to the window.
    void Show(RectI rect, int windowHeight) const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w,
                                   int h);
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    CopySubBuffer _copy = nullptr;
    CurrentDisplay _display = nullptr;
    CurrentDrawable _drawable = nullptr;
};

} // namespace engine
