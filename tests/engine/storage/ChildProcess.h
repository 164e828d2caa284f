#pragma once
// Runs a piece of a test in a forked child, for what must not touch the test process (resource
// limits, being killed).
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::testing {

/// The child's exit code, or -1 if it did not exit normally. The child leaves by _exit, so no
/// test-framework or sanitizer exit handlers run twice.
inline int RunInChild(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    if (pid < 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace engine::testing
