#pragma once
// A window seen and moved from outside the game, on a connection of its own to the X server, as
// a window manager or a player's tool does. (Apart from the tests, which Xlib's macros would
// break.)
#include "engine/render/Image.h"

#include <string>

struct SDL_Window;

class XOutside {
public:
    explicit XOutside(const std::string& display);
    ~XOutside();
    XOutside(const XOutside&) = delete;
    XOutside& operator=(const XOutside&) = delete;
    bool Connected() const { return _display != nullptr; }

    void Move(unsigned long window, int x, int y);
    void Resize(unsigned long window, int w, int h);
    /// The window's pixels as the X server has them (empty if it cannot give them).
    engine::Image Grab(unsigned long window);
    /// The X window of an SDL window and SDL's connection; false if it is not on X.
    static bool Native(SDL_Window* sdl, unsigned long& window, void*& display);
    /// Sends `display` (another connection) a request the server refuses, and waits for the
    /// error to come back there.
    static void Refused(void* display);
    /// Waits until the X server has done what was sent on `display` (another connection).
    static void Sync(void* display);

private:
    void* _display = nullptr;
};
