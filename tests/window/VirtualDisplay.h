#pragma once
// Xvfb on a display number it picks itself, for the whole test program; the environment is set
// for a game window on it (Mesa's software GL, no sound device).
#include <string>
#include <sys/types.h>

class VirtualDisplay {
public:
    static VirtualDisplay& Get();
    bool Running() const { return !_name.empty(); }
    const std::string& Name() const { return _name; }
    /// Points DISPLAY and the drivers at it; false (nothing set) if Xvfb did not start.
    bool Use() const;
    ~VirtualDisplay();

private:
    VirtualDisplay();
    pid_t _pid = -1;
    std::string _name;
};
