/*
 * Checks the radius of a circle and builds its Box2D shape when the physics world asks for it.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0) {
        Log::Warning("CircleCollider2D: radius must be above 0; kept as it was");
        return;
    }
    _radius = radius;
    ShapeChanged();
}

// A circle cannot stretch, so the larger scale axis sets the radius: 0.5 at scale (2, 1) becomes
// 1. The offset still scales per axis.
b2Fixture* CircleCollider2D::AddShape(b2Body& body, const b2FixtureDef& def, Vec2 scale) const {
    b2CircleShape shape;
    shape.m_p.Set(Offset().x * scale.x, Offset().y * scale.y);
    // A zero scale would make a degenerate shape; keep a sliver instead.
    shape.m_radius =
        std::max(_radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), b2_linearSlop);
    b2FixtureDef d = def;
    d.shape = &shape;
    return body.CreateFixture(&d);
}

} // namespace engine
