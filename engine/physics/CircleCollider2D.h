/*
 * Adds a radius to the common collider settings and supplies the circle that the physics world
 * attaches to a body.
 */
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius); // default 0.5; must be above 0

protected:
    b2Fixture* AddShape(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;

private:
    float _radius = 0.5f;
};

} // namespace engine
