/*
 * Keeps a body's settings in fields and passes them to the Box2D body while one exists, so the
 * setters also work before it is built. Enabling and disabling mark the object dirty, and
 * PhysicsWorld builds the body later. Changes that affect mass go through Changed() to
 * PhysicsWorld::ApplyMass. Numbers that fail a check are logged and leave the old value in place.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#include <cmath>

namespace engine {

namespace {
// NaN and infinity fail as well. With `positive` a 0 fails too, so a mass of 0 is refused while a
// damping of 0 passes.
bool Valid(float v, bool positive, const char* what) {
    if (std::isfinite(v) && (positive ? v > 0 : v >= 0)) return true;
    Log::Warning(std::string("Rigidbody2D: ") + what + " must be " +
                 (positive ? "above 0" : "0 or more") + "; kept as it was");
    return false;
}
} // namespace

void Rigidbody2D::OnEnable() {
    _live = true;
    if (auto* w = PhysicsWorld::Of(Host())) w->MarkDirty(Owner());
}

void Rigidbody2D::OnDisable() {
    _live = false;
    if (auto* w = PhysicsWorld::Of(Host())) {
        // The body goes at once, while the rest of the object waits for the next safe point.
        w->DestroyBody(_link);
        w->MarkDirty(Owner()); // its colliders become static if they stay
    }
}

void Rigidbody2D::Changed() {
    if (!_link.body) return;
    if (auto* w = PhysicsWorld::Of(Host())) w->ApplyMass(*this);
}

void Rigidbody2D::SetType(BodyType type) {
    _type = type;
    if (!_link.body) return;
    _link.body->SetType(type == BodyType::Dynamic     ? b2_dynamicBody
                        : type == BodyType::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody);
    // Box2D recomputes the mass from the fixtures when the type changes, so the mass setting has
    // to be applied again.
    Changed();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Warning("Rigidbody2D: gravity scale must be finite; kept as it was");
        return;
    }
    _gravityScale = scale;
    if (_link.body) _link.body->SetGravityScale(scale);
}

float Rigidbody2D::Mass() const {
    // Box2D reports 0 for static and kinematic bodies, so these fall through to the setting: a
    // kinematic body with mass 3 and no auto mass answers 3.
    if (_link.body && _link.body->GetType() == b2_dynamicBody) return _link.body->GetMass();
    return _useAutoMass ? 0.0f : _mass;
}

void Rigidbody2D::SetMass(float mass) {
    if (!Valid(mass, true, "mass")) return;
    _mass = mass;
    Changed();
}

void Rigidbody2D::SetUseAutoMass(bool autoMass) {
    _useAutoMass = autoMass;
    Changed();
}

void Rigidbody2D::SetLinearDamping(float damping) {
    if (!Valid(damping, false, "linear damping")) return;
    _linearDamping = damping;
    if (_link.body) _link.body->SetLinearDamping(damping);
}

void Rigidbody2D::SetMaxSpeed(float speed) {
    if (!Valid(speed, false, "max speed")) return;
    _maxSpeed = speed;
    _link.maxSpeed = speed;
}

void Rigidbody2D::SetAngularDamping(float damping) {
    if (!Valid(damping, false, "angular damping")) return;
    _angularDamping = damping;
    if (_link.body) _link.body->SetAngularDamping(damping);
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
    _fixedRotation = fixed;
    if (!_link.body) return;
    _link.body->SetFixedRotation(fixed); // resets the mass data
    Changed();
}

Vec2 Rigidbody2D::Velocity() const {
    if (!_link.body) return _startVelocity;
    const b2Vec2 v = _link.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) {
        Log::Warning("Rigidbody2D: velocity must be finite; kept as it was");
        return;
    }
    // With a body the start velocity stays untouched. A non-zero velocity also wakes a sleeping
    // body.
    if (_link.body)
        _link.body->SetLinearVelocity({velocity.x, velocity.y});
    else
        _startVelocity = velocity;
}

float Rigidbody2D::AngularVelocity() const {
    // Box2D works in radians, about 3.14 for 180 degrees per second; the start value is already in
    // degrees.
    return _link.body ? _link.body->GetAngularVelocity() / kDegToRad : _startAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) {
        Log::Warning("Rigidbody2D: angular velocity must be finite; kept as it was");
        return;
    }
    if (_link.body)
        _link.body->SetAngularVelocity(degreesPerSecond * kDegToRad);
    else
        _startAngularVelocity = degreesPerSecond;
}

bool Rigidbody2D::IsSleeping() const {
    return _link.body && !_link.body->IsAwake();
}

void Rigidbody2D::Sleep() {
    // Box2D zeroes the velocities on the way to sleep, so WakeUp does not resume the old motion.
    if (_link.body) _link.body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (_link.body) _link.body->SetAwake(true);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    _sleepingAllowed = allowed;
    if (_link.body) _link.body->SetSleepingAllowed(allowed);
}

} // namespace engine
