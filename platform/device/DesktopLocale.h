#pragma once
// The system language of the desktop the game runs on.
#include "engine/core/SystemLanguage.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

/// From the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty (the POSIX order),
/// else from the user's preferred locales as SDL reports them (the first one); Unknown when
/// none says.
engine::SystemLanguage DesktopSystemLanguage();

/// The same choice over given sources, for tests: `preferred` as SDL reports them ("de_DE",
/// "en"), `environment` reads a variable (nullptr when unset).
engine::SystemLanguage
ChooseSystemLanguage(const std::vector<std::string>& preferred,
                     const std::function<const char*(const char*)>& environment);

} // namespace platform
