/*
 * Checks the size of a box and builds its Box2D polygon when the physics world asks for the shape.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x <= 0 || size.y <= 0) {
        Log::Warning("BoxCollider2D: both sides of the size must be above 0; kept as it was");
        return;
    }
    _size = size;
    ShapeChanged();
}

b2Fixture* BoxCollider2D::AddShape(b2Body& body, const b2FixtureDef& def, Vec2 scale) const {
    b2PolygonShape shape;
    // A zero scale would make a degenerate polygon; keep a sliver instead.
    const float hx = std::max(0.5f * _size.x * std::fabs(scale.x), b2_linearSlop);
    // Half sides use the absolute scale while the offset keeps the sign: size 2 at scale -0.5
    // gives a half side of 0.5, with the centre mirrored.
    const float hy = std::max(0.5f * _size.y * std::fabs(scale.y), b2_linearSlop);
    shape.SetAsBox(hx, hy, b2Vec2(Offset().x * scale.x, Offset().y * scale.y), 0.0f);
    // `def` is shared and const, so the shape goes into a copy. Box2D clones the shape, so a local
    // one is enough.
    b2FixtureDef d = def;
    d.shape = &shape;
    return body.CreateFixture(&d);
}

} // namespace engine
