/*
 * Vets an address, starts a program on it without waiting, and collects the exit later. Open
 * records the child's pid and Reap drops it once the child has ended; Open reaps first, so
 * finished children do not pile up between calls.
 */
#include "platform/device/UrlOpener.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {
// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

} // namespace

bool IsOpenableUrl(std::string_view url) {
    if (url.size() > 4096) return false;
    const bool scheme = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
                        StartsWithNoCase(url, "mailto:");
    if (!scheme) return false;
    const std::size_t rest = StartsWithNoCase(url, "mailto:") ? 7 : url.find("//") + 2;
    if (rest >= url.size()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

bool UrlOpener::Open(const std::string& url) {
    Reap();
    if (!IsOpenableUrl(url)) {
        engine::Log::Warning("open url: refused \"" + url.substr(0, 200) + "\"");
        return false;
    }
    std::string program = _program;
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. Success means only that the program
    // started.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::Log::Warning("open url: " + program + " could not start: " + std::strerror(rc));
        return false;
    }
    _children.push_back(pid);
    return true;
}

void UrlOpener::Reap() {
    std::erase_if(_children, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A running child gives 0 and stays; ECHILD means there is nothing left to wait for, so
        // that pid goes too.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

} // namespace platform
