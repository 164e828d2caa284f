/*
 * Finds the data and assets directories from the environment, the current engine and the program's
 * location. PersistentDataPath asks the engine and falls back on DefaultDataPath. AssetsPath
 * gathers the override, program folder and app name for FindAssets, which does the disk checks.
 * Nothing is cached, so each call looks again.
 */
#include "engine/core/Paths.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <array>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

std::filesystem::path DefaultDataPath(std::string_view folder) {
    // A variable set to nothing counts as unset; joined with folder, it would give a path relative
    // to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / folder;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / folder;
    return std::filesystem::current_path() / (std::string(folder) + "-data");
}

std::filesystem::path PersistentDataPath() {
    if (const Engine* e = Engine::Current()) return e->DataPath();
    const std::filesystem::path fallback = DefaultDataPath(AppIdentity{}.dataFolder);
    Log::Error("the data directory is asked for without an engine; using " + fallback.string());
    return fallback;
}

void SetPersistentDataPath(const std::filesystem::path& path) {
    // This comes before the engine check so that clearing without an engine returns quietly.
    if (!Engine::Current() && path.empty()) return; // nothing to clear
    if (!HasEngineFor("the data directory")) return;
    Engine::Current()->SetDataPath(path);
}

std::filesystem::path ProgramDir() {
    std::error_code ec;
    // With ec given, a failed read of the link sets the code instead of throwing, and the caller
    // gets an empty path.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

namespace {

// Where a program keeps its assets: beside it (a build tree), then an installed program's share
// folder. FindAssets looks there and AssetsPath's log line names the same places.
std::array<std::filesystem::path, 2> AssetPlaces(const std::filesystem::path& programDir,
                                                 std::string_view appName) {
    // For /opt/demo/bin and the name demo, the second place is /opt/demo/bin/../share/demo/assets,
    // which normalizes to /opt/demo/share/demo/assets.
    return {programDir / "assets", programDir / ".." / "share" / appName / "assets"};
}

} // namespace

std::filesystem::path FindAssets(std::string_view fromEnvironment,
                                 const std::filesystem::path& programDir,
                                 std::string_view appName) {
    if (!fromEnvironment.empty()) return std::filesystem::path(fromEnvironment);
    // An empty programDir would turn the candidates into relative paths and search from the
    // working directory.
    if (programDir.empty()) return {};
    std::error_code ec;
    // The order decides: a folder beside the program wins over the share folder. A candidate that
    // cannot be examined makes is_directory return false, and the search goes on.
    for (const std::filesystem::path& candidate : AssetPlaces(programDir, appName))
        if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
    return {};
}

std::filesystem::path AssetsPath() {
    const char* env = std::getenv("GLIMMET_ASSETS");
    const Engine* e = Engine::Current();
    const std::string name = e ? e->App().name : AppIdentity{}.name;
    const std::filesystem::path dir = ProgramDir();
    // getenv gives null for an unset variable, which a string_view must not be built from.
    const std::filesystem::path found = FindAssets(env ? env : "", dir, name);
    if (!found.empty()) return found;
    const auto places = AssetPlaces(dir, name);
    Log::Error("no assets folder found: none at " + places[0].string() + " or " +
               places[1].lexically_normal().string() + "; set GLIMMET_ASSETS to the folder");
    return places[0];
}

} // namespace engine
