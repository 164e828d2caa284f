#pragma once
// The game as the engine knows it.
#include "engine/core/AppIdentity.h"

/// The data folder holds the players' progress ($XDG_DATA_HOME/glimmet): it never changes.
inline engine::AppIdentity GlimmetIdentity() {
    return {.name = "glimmet", .dataFolder = "glimmet", .windowTitle = "Glimmet"};
}
