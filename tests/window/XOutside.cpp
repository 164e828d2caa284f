/*
 * Drives a window over a separate X connection, and reaches into SDL's own connection where a test
 * needs that. Move, Resize and Grab use the connection opened here; Refused and Sync work on the
 * one handed out by Native. The server keeps no order between two connections, so a caller syncs
 * the game's before grabbing.
 */
#include "tests/window/XOutside.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
Display* D(void* d) {
    return static_cast<Display*>(d);
}
} // namespace

XOutside::XOutside(const std::string& display) : _display(XOpenDisplay(display.c_str())) {}

XOutside::~XOutside() {
    if (_display) XCloseDisplay(D(_display));
}

void XOutside::Move(unsigned long window, int x, int y) {
    XMoveWindow(D(_display), window, x, y);
    XSync(D(_display), False);
}

void XOutside::Resize(unsigned long window, int w, int h) {
    XResizeWindow(D(_display), window, unsigned(w), unsigned(h));
    XSync(D(_display), False);
}

bool XOutside::Native(SDL_Window* sdl, unsigned long& window, void*& display) {
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    window = info.info.x11.window;
    display = info.info.x11.display;
    return true;
}

void XOutside::Refused(void* display) {
    if (!display) return;
    XUnmapWindow(D(display), 0x7ffffff0); // no such window: BadWindow
    // The round trip makes Xlib read the error and call its handler before this returns.
    XSync(D(display), False);
}

void XOutside::Sync(void* display) {
    if (display) XSync(D(display), False);
}

engine::Image XOutside::Grab(unsigned long window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(D(_display), window, &a) || a.width <= 0 || a.height <= 0) return {};
    XImage* x = XGetImage(D(_display), window, 0, 0, unsigned(a.width), unsigned(a.height),
                          AllPlanes, ZPixmap);
    if (!x) return {};
    // Counts the zero bits below a channel's mask: 0xff00 gives 8. Testing mask first ends the
    // loop for an empty mask.
    auto shift = [](unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1))
            mask >>= 1, ++s;
        return s;
    };
    const int rs = shift(x->red_mask), gs = shift(x->green_mask), bs = shift(x->blue_mask);
    engine::Image img(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
        for (int xx = 0; xx < a.width; ++xx) {
            // The narrowing cast drops the channels above: with a red shift of 16 and green of 8,
            // 0x123456 gives red 0x12 and green 0x34. This relies on channels 8 bits wide.
            const unsigned long p = XGetPixel(x, xx, y);
            img.Set(xx, y,
                    {std::uint8_t(p >> rs), std::uint8_t(p >> gs), std::uint8_t(p >> bs), 255});
        }
    XDestroyImage(x);
    return img;
}
