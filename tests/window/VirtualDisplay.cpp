/*
 * Starts one Xvfb process for the whole program and learns from it which display it took. The
 * constructor forks it and reads the display number back through a pipe; Use() then exports that
 * name to the environment, and the static object's destructor stops the process and reaps it.
 */
#include "tests/window/VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

VirtualDisplay& VirtualDisplay::Get() {
    static VirtualDisplay display;
    return display;
}

VirtualDisplay::VirtualDisplay() {
    int fds[2];
    // On failure _pid stays -1 and _name empty, so Running() is false and the destructor signals
    // nothing.
    if (::pipe(fds) != 0) return;
    _pid = ::fork();
    if (_pid == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the server would reset when its last client goes, between two runs, and
        // refuse the next one meanwhile.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2400x2400x24",
                 "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    // Each byte gets up to 10 s. If exec fails, the child's exit closes the last write end and
    // read returns 0, leaving the number empty.
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (_pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (!number.empty()) _name = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
}

bool VirtualDisplay::Use() const {
    if (!Running()) return false;
    ::setenv("DISPLAY", _name.c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}
