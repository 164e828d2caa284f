#pragma once
// The board as the start scene holds it: the camera, the walls and floor that keep the items in
// their seven columns, the board component with its templates (item, decorations, explosions,
// connector line, score pop-ups) and its top-panel labels.
#include "game/scene/GameSprites.h"

namespace engine {
class Engine;
class Object;
} // namespace engine
class GlimmetScript;

struct BoardLayout {
    static constexpr float kItemSize = 0.62f; // square collider; columns are >= 0.64 apart
    // A full column's top stays below the lowest spawn point (row 0 spawns at 2): refills never
    // appear inside a stack whose destroyed items have not gone yet.
    static constexpr float kFloorLocalY = -2.7f;     // floor top, in the items' parent's space
    static constexpr float kParentY = 0.3f;          // world y of the items' parent
    static constexpr float kCameraSize = 5.0f;       // orthographic half-height
    static constexpr float kItemGravityScale = 3.5f; // long falls, still settled within a second
    // Just above the fastest fall from a spawn point (about 20.4 per second, row 6 onto a full
    // column): a refill raised above items still falling comes down no faster, so no landing
    // sinks an item through the one below it.
    static constexpr float kItemMaxFallSpeed = 21.0f;
    /// Where the item of row `row` rests, in the items' parent's space.
    static float RestLocalY(int row) {
        return kFloorLocalY + kItemSize * (0.5f + static_cast<float>(row));
    }
};

/// Builds the camera and the board under a new root object "Game"; the board's UI labels are
/// made under `panelTop` when given (else under the root). Returns the root.
engine::Object* BuildBoard(engine::Engine& engine, const GameSprites& sprites,
                           engine::Object* panelTop = nullptr);
