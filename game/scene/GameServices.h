#pragma once
// The device services the game reads statically, for a run of the game: the preference store
// in the data directory, the localization package with the game's terms, the analytics
// events file there, the HTTP client and the desktop's (absent) advertising identifier.
#include "engine/backend/HeadlessRunner.h"

#include <filesystem>

/// Sets the data directory (when `dataDir` is not empty), opens the preference store there and
/// loads the terms; everything is taken down again when the runner frees what it returns.
engine::Installer InstallGameServices(std::filesystem::path dataDir = {});
