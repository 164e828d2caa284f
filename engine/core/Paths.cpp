/*
 * Builds the data and assets paths afresh on each call, so a changed override or environment
 * variable takes effect at the next one.
 */
#include "engine/core/Paths.h"

#include <cstdlib>

namespace engine {
namespace {
// Function-local, so it exists before its first use, even from another file's static initialiser.
std::filesystem::path& Override() {
    static std::filesystem::path path;
    return path;
}
} // namespace

std::filesystem::path PersistentDataPath() {
    if (!Override().empty()) return Override();
    // A variable set to an empty string counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "glimmet";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "glimmet";
    return std::filesystem::current_path() / "glimmet-data";
}

void SetPersistentDataPath(const std::filesystem::path& path) {
    Override() = path;
}

std::filesystem::path AssetsPath() {
    if (const char* env = std::getenv("GLIMMET_ASSETS"); env && *env) return env;
#ifdef GLIMMET_SOURCE_DIR
    return std::filesystem::path(GLIMMET_SOURCE_DIR) / "assets";
#else
    return std::filesystem::current_path() / "assets";
#endif
}

} // namespace engine
