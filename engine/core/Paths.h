#pragma once
// Where the game keeps its files.
#include <filesystem>

namespace engine {

/// The persistent data directory: the override if one is set, else $XDG_DATA_HOME/glimmet
/// (~/.local/share/glimmet). Not created here; callers create what they write into.
std::filesystem::path PersistentDataPath();
/// Sets (or, with an empty path, clears) the override, e.g. from --data-dir or a test.
void SetPersistentDataPath(const std::filesystem::path& path);

/// The project's assets folder (terms file, ...): $GLIMMET_ASSETS, else the source tree's.
std::filesystem::path AssetsPath();

} // namespace engine
