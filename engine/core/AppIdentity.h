#pragma once
// Who the engine runs: the names it shows and the folders it keeps and finds files in. The
// engine knows no game; the application gives its own (the defaults name no app).
#include <string>

namespace engine {

struct AppIdentity {
    /// The program's name: the prefix of what the runners say on stderr, and the folder of an
    /// installed program's assets (<prefix>/share/<name>/assets).
    std::string name = "app";
    /// The data folder's name under $XDG_DATA_HOME (~/.local/share).
    std::string dataFolder = "app";
    std::string windowTitle = "App";
};

} // namespace engine
