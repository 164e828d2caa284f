#pragma once
// How much of the screen's bottom edge the ad banner may take: everything below the lowest
// shown button and below the board while it is in play, whatever the window's shape.
#include "engine/core/Handle.h"

namespace engine {
class Engine;
class Object;
} // namespace engine

/// Screen pixels free at the bottom of the current screen. The board counts while `board` (a
/// sprite's object, in the world) is shown; canvases at or above `aboveOrder` (the ad network's
/// own) do not count.
float BannerRoom(const engine::Engine& engine, const engine::Ref<engine::Object>& board,
                 int aboveOrder);
