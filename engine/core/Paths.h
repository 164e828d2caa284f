#pragma once
// Where the app keeps its files and finds its assets.
#include "engine/core/AppIdentity.h"

#include <filesystem>
#include <string_view>

namespace engine {

/// $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>, else ./<folder>-data.
std::filesystem::path DefaultDataPath(std::string_view folder);

/// The current engine's data directory (Engine::DataPath). Not created here; callers create
/// what they write into. Without an engine: logged, and the default of an unnamed app.
std::filesystem::path PersistentDataPath();
/// Sets (or, with an empty path, clears) the current engine's data directory, e.g. from
/// --data-dir or a test; refused, logged, without an engine.
void SetPersistentDataPath(const std::filesystem::path& path);

/// The folder of the running program, empty when the system does not tell.
std::filesystem::path ProgramDir();
/// The assets folder: `fromEnvironment` if not empty (as given: a folder asked for is not
/// second-guessed), else the first that exists of <programDir>/assets (a build tree) and
/// <programDir>/../share/<appName>/assets (an installed program). Empty when there is none.
std::filesystem::path FindAssets(std::string_view fromEnvironment,
                                 const std::filesystem::path& programDir, std::string_view appName);
/// The assets folder (terms file, ...): $GLIMMET_ASSETS, else beside the running program, for
/// the current engine's app. When none is found, says so in the log and answers
/// <program dir>/assets, so that what reads from it names where it looked.
std::filesystem::path AssetsPath();

} // namespace engine
