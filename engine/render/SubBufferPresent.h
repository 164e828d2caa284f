#pragma once
// Shows rectangles of a GL window's back buffer without swapping buffers (GLX's
// GLX_MESA_copy_sub_buffer): the back buffer keeps the whole picture from frame to frame, so a
// frame draws into it only where it changed and only that is copied to the window.
#include "engine/render/Sprite.h"

#include <memory>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class SubBufferPresent {
public:
    /// The GLX calls it makes.
    struct Glx {
        void (*copySubBuffer)(void* display, unsigned long drawable, int x, int y, int w,
                              int h) = nullptr;
        void* (*currentDisplay)() = nullptr;
        unsigned long (*currentDrawable)() = nullptr;
    };

    /// Ready for a GL renderer of an X11 window whose GLX has the extension; nullptr otherwise.
    static std::unique_ptr<SubBufferPresent> For(SDL_Window* window, SDL_Renderer* renderer);
    /// Over the given calls (all set), for a back buffer of width x height pixels.
    SubBufferPresent(Glx glx, int width, int height);
    /// Whether a GLX extension list (names apart by spaces) holds `name` itself.
    static bool Lists(std::string_view extensions, std::string_view name);

    /// Before a frame of the output's size is drawn: whether it must be drawn whole (for a few
    /// frames after a change of size).
    bool MustDrawWhole(int width, int height);
    /// A rectangle drawn into the back buffer (window pixels, y down), shown by the next present.
    void Drawn(RectI rect);
    /// Copies the rectangles drawn since the last present to the window, cut to the window, and
    /// returns true; or, while the GL driver is still to take a new size, drops them and returns
    /// false: this frame is to be shown by a swap.
    bool ShowDrawn();

private:
    Glx _glx;
    int _width, _height;
    int _settleFrames = 0;
    std::vector<RectI> _drawn;
};

} // namespace engine
