#pragma once
// The tie between a Box2D body and the component that owns it; the body's user data points here.
#include "engine/core/Math.h"

#include <cstdint>

class b2Body;

namespace engine {

class Object;

struct BodyLink {
    b2Body* body = nullptr;
    Object* object = nullptr;
    /// The object's world placement when the body last matched it; a difference before a step
    /// means code moved the object.
    Vec2 syncedPosition;
    float syncedRotation = 0;
    /// The body's speed is cut back to this after every step; 0 for no limit.
    float maxSpeed = 0;
    /// Early sleep: seconds the body has moved slower than the world's early-sleep speed while
    /// awake, where it was after the last step, and the pass that last put it in a group.
    float restTime = 0;
    Vec2 lastPosition;
    std::uint32_t groupMark = 0;
};

} // namespace engine
