#pragma once
// A physics body for its object: the colliders on the same object are its shapes. While it is
// active the object's world position and rotation follow the body (dynamic, or kinematic with a
// velocity); moving the object by code teleports the body.
#include "engine/core/Component.h"
#include "engine/physics/BodyLink.h"

namespace engine {

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    BodyType Type() const { return _type; }
    void SetType(BodyType type);
    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale); // default 1
    /// The body's mass; with UseAutoMass it comes from the colliders' densities and areas (0 until
    /// the body is built).
    float Mass() const;
    void SetMass(float mass); // default 1; must be above 0
    bool UseAutoMass() const { return _useAutoMass; }
    void SetUseAutoMass(bool autoMass);
    float LinearDamping() const { return _linearDamping; }
    void SetLinearDamping(float damping); // default 0
    /// The fastest the body moves, in world units per second, cut back to after every step (a
    /// step may overshoot by one step of gravity); 0, the default, for no limit.
    float MaxSpeed() const { return _maxSpeed; }
    void SetMaxSpeed(float speed);
    float AngularDamping() const { return _angularDamping; }
    void SetAngularDamping(float damping); // default 0.05
    bool FixedRotation() const { return _fixedRotation; }
    void SetFixedRotation(bool fixed);

    /// World units per second. Set while the body is not built yet, it is its starting velocity.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    /// A resting body sleeps until something touches it or code wakes it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    bool SleepingAllowed() const { return _sleepingAllowed; }
    void SetSleepingAllowed(bool allowed); // default true

    /// Whether the body is in the simulation now (active, in an installed world, built).
    bool HasBody() const { return _link.body != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    void Changed(); // settings that need the body rebuilt or its mass reset

    BodyType _type = BodyType::Dynamic;
    float _gravityScale = 1;
    float _mass = 1;
    bool _useAutoMass = false;
    float _linearDamping = 0;
    float _maxSpeed = 0;
    float _angularDamping = 0.05f;
    bool _fixedRotation = false;
    bool _sleepingAllowed = true;
    Vec2 _startVelocity;
    float _startAngularVelocity = 0; // degrees per second
    BodyLink _link;
    bool _live = false; // between OnEnable and OnDisable
};

} // namespace engine
