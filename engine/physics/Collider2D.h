#pragma once
// A 2D shape on an object. With an active Rigidbody2D on the same object the shape moves with
// that body; without one it is static, at the object's world placement. Sizes are in the
// object's local units: the object's lossy scale (assumed uniform) applies to them.
#include "engine/core/Component.h"
#include "engine/physics/BodyLink.h"

#include <cstdint>

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
public:
    /// The shape's centre in the object's local space.
    Vec2 Offset() const { return _offset; }
    void SetOffset(Vec2 offset);
    /// Mass per area, used by a Rigidbody2D with UseAutoMass.
    float Density() const { return _density; }
    void SetDensity(float density); // default 1
    float Friction() const { return _friction; }
    void SetFriction(float friction); // default 0.4
    float Restitution() const { return _restitution; }
    void SetRestitution(float restitution); // default 0
    /// A sensor is found by OverlapPoint but pushes nothing and raises no collision events.
    bool IsSensor() const { return _sensor; }
    void SetSensor(bool sensor);
    /// The shape's collision layer: two shapes push each other and raise events only when the
    /// world lets their layers collide (PhysicsWorld::SetLayersCollide). Point queries see every
    /// layer.
    static constexpr int kLayerCount = 16;
    int Layer() const { return _layer; }
    void SetLayer(int layer); // 0 to kLayerCount - 1; default 0

    /// The Rigidbody2D whose body carries the shape, or nullptr when the shape is static or not
    /// in the simulation.
    Rigidbody2D* AttachedRigidbody() const;
    /// Whether the shape is in the simulation now.
    bool HasShape() const { return _fixture != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// The geometry changed: the shape is rebuilt at the next step or query.
    void ShapeChanged();
    /// Adds the shape to the body (body-local = object-local scaled by `scale`).
    virtual b2Fixture* AddShape(b2Body& body, const b2FixtureDef& def, Vec2 scale) const = 0;

private:
    friend class PhysicsWorld;

    Vec2 _offset;
    float _density = 1;
    float _friction = 0.4f;
    float _restitution = 0;
    bool _sensor = false;
    int _layer = 0;
    b2Fixture* _fixture = nullptr;
    BodyLink _ownBody; // the static body of a shape without a Rigidbody2D
    Vec2 _builtScale;
    std::uint64_t _serial = 0; // when the shape was built: ties of OverlapPoint
    bool _live = false;        // between OnEnable and OnDisable
    bool _shapeDirty = false;
};

} // namespace engine
