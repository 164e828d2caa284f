#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// An axis-aligned box in the object's local space (it turns with the object).
class BoxCollider2D : public Collider2D {
public:
    Vec2 Size() const { return _size; }
    void SetSize(Vec2 size); // default (1, 1); both sides must be above 0

protected:
    b2Fixture* AddShape(b2Body& body, const b2FixtureDef& def, Vec2 scale) const override;

private:
    Vec2 _size{1, 1};
};

} // namespace engine
