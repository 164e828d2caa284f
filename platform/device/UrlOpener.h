#pragma once
// Opening web addresses in the desktop's browser.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

/// Only http, https and mailto addresses, without spaces or control characters, are opened.
bool IsOpenableUrl(std::string_view url);

class UrlOpener {
public:
    UrlOpener() = default;
    ~UrlOpener() { Reap(); }
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    /// Starts `program` (xdg-open) with the address as its one argument, never through a shell.
    /// False, logged, if the address is refused or the program cannot start.
    bool Open(const std::string& url);
    /// Collects the exit of programs started earlier that have finished.
    void Reap();
    void SetProgram(std::string program) { _program = std::move(program); }
    std::size_t Running() const { return _children.size(); }

private:
    std::string _program = "xdg-open";
    std::vector<pid_t> _children;
};

} // namespace platform
