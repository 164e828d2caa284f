#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

/// What a component hears when its object's collider starts touching another one.
struct Collision {
    Ref<Object> other;
    Vec2 point;
    Vec2 relativeVelocity;
};

} // namespace engine
