#pragma once
// Keeps X errors from ending the program. Xlib's default handler prints the error and exits;
// this one logs it and counts it, so that the renderer can give up a way of presenting that the
// X server refused and go on.
#include <cstdint>

namespace engine {

class XErrorWatch {
public:
    /// Installs the handler once (with SDL's X11 video driver only; libX11 is then loaded).
    /// Returns whether it is installed.
    static bool Install();
    /// X errors seen since the handler was installed.
    static std::uint64_t Count();
};

} // namespace engine
